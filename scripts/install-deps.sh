#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the program and the
# tests need and this machine lacks. Safe to run again.
set -euo pipefail

PACKAGES=(
    cmake make g++ pkg-config
    qtbase5-dev qtbase5-dev-tools libqt5gui5 libqt5widgets5 libqt5printsupport5
    qttranslations5-l10n  # Qt's own texts in Chinese, which the program loads
    xvfb xauth openbox xdotool x11-utils
    fonts-wqy-microhei fontconfig
    poppler-utils
    dpkg-dev file desktop-file-utils  # the package and its test: shlibdeps, menu entry check
    lintian appstream man-db          # the package's test: Debian's checks, software centres' metadata, manual pages
    shared-mime-info                  # the package's test: the plan files' type built into a MIME database
    zlib1g-dev                        # a deflated DICOM dataset is inflated to be checked
    libgdcm-dev libgdcm-tools         # DICOM: the library, and the tools its CMake files name (gdcmconv makes test files)
    libopenjp2-7-dev libopenjp2-tools # JPEG 2000: OpenJPEG, and the tools its CMake files name (opj_compress makes test files)
    python3-pydicom python3-numpy python3-pil  # DICOM test files from elsewhere, and another reader's values for them
    clang libfuzzer-14-dev            # the DICOM loader's fuzz target
    valgrind                          # instruction counts of the benchmarks
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
