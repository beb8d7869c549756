#!/usr/bin/env bash
# Installs what is missing, builds Calivern and starts it. Without a display it
# starts a virtual X server, saves a screenshot once the window is shown, and
# ends the program.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"

bash "$ROOT/scripts/install-deps.sh"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target calivern calivern_screengrab

if [ -n "${DISPLAY:-}" ]; then
    exec "$BUILD/calivern"
fi

SHOT="${CALIVERN_SCREENSHOT:-$BUILD/calivern-screenshot.png}"
DISPLAY_NUM=":$((90 + RANDOM % 100))"
Xvfb "$DISPLAY_NUM" -screen 0 1920x1080x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
trap 'kill $APP_PID $WM_PID $XVFB_PID 2>/dev/null || true' EXIT
export DISPLAY="$DISPLAY_NUM"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
WM_PID=$!
"$BUILD/calivern" &
APP_PID=$!
# Wait until the main window is mapped, then give it a moment to paint.
xdotool search --sync --onlyvisible --name "Calivern" >/dev/null
sleep 1
"$BUILD/tests/calivern_screengrab" "$SHOT"
echo "Calivern started on a virtual display; screenshot saved to $SHOT"
