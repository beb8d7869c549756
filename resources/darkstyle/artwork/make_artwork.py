#!/usr/bin/env python3
"""Writes the SVG sources of the program's artwork and renders each to the PNG
that the style sheet names, at the size it is used at.

Run from anywhere: python3 make_artwork.py   (needs rsvg-convert, Debian's
librsvg2-bin). The PNGs are committed, so building the program needs neither.
"""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.dirname(HERE)

# Every drawing is made on a 24-unit grid (the logo on its own) and scaled.
def svg(body, view=24):
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 %d %d">%s</svg>\n'
            % (view, view, body))

WHITE = "#ffffff"

def stroke(color, width, extra=""):
    return ('fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
            'stroke-linejoin="round" %s' % (color, width, extra))

ART = {}

# The logo: a dark rounded tile, a bone-like radiograph silhouette, and a
# measured angle with its arc in the program's green and red.
ART["logo"] = (svg(
    '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
    '<stop offset="0" stop-color="#2c3e50"/><stop offset="1" stop-color="#101820"/></linearGradient></defs>'
    '<rect x="24" y="24" width="1024" height="1024" rx="200" fill="url(#g)"/>'
    '<rect x="24" y="24" width="1024" height="1024" rx="200" fill="none" stroke="#0072a8" stroke-width="24"/>'
    '<path d="M300 820 L536 300 L800 820" ' + stroke("#41cd52", 56) + '/>'
    '<path d="M430 535 A 260 260 0 0 0 642 535" ' + stroke("#d73727", 40) + '/>'
    '<circle cx="536" cy="300" r="60" fill="none" stroke="#ffffff" stroke-width="32"/>'
    '<circle cx="536" cy="300" r="14" fill="#ffffff"/>'
    '<circle cx="300" cy="820" r="26" fill="#ffffff"/>'
    '<circle cx="800" cy="820" r="26" fill="#ffffff"/>', 1072), 1072)

# Menu bar commands, 32 x 32.
ART["open"] = (svg(
    '<path d="M2 6.5 A1.5 1.5 0 0 1 3.5 5 H9 L11 7 H20.5 A1.5 1.5 0 0 1 22 8.5 V18.5 A1.5 1.5 0 0 1 20.5 20 H3.5 A1.5 1.5 0 0 1 2 18.5 Z" fill="#e0a526"/>'
    '<path d="M4.2 10 H22.8 A1 1 0 0 1 23.7 11.3 L21.6 19.1 A1.3 1.3 0 0 1 20.4 20 H3.3 A1 1 0 0 1 2.4 18.7 L3.2 10.8 A1 1 0 0 1 4.2 10 Z" fill="#f6c543"/>'), 32)
ART["icon_clear"] = (svg(
    '<rect x="4" y="5" width="16" height="2.2" rx="1" fill="#d8dde3"/>'
    '<path d="M9.5 5 V3.6 A0.8 0.8 0 0 1 10.3 2.8 H13.7 A0.8 0.8 0 0 1 14.5 3.6 V5" ' + stroke("#d8dde3", 1.4) + '/>'
    '<path d="M5.6 8.4 H18.4 L17.3 20.2 A1.6 1.6 0 0 1 15.7 21.6 H8.3 A1.6 1.6 0 0 1 6.7 20.2 Z" fill="#aeb6bf"/>'
    '<path d="M9.4 11 V19 M12 11 V19 M14.6 11 V19" ' + stroke("#5d6670", 1.3) + '/>'), 32)
# A diskette: the plan kept in a file.
ART["icon_save"] = (svg(
    '<path d="M3.5 3 H17 L21 7 V19.5 A1.5 1.5 0 0 1 19.5 21 H4.5 A1.5 1.5 0 0 1 3 19.5 V4.5 A1.5 1.5 0 0 1 4.5 3 Z" fill="#3d8fd6"/>'
    '<rect x="7" y="3" width="9" height="6" rx="0.6" fill="#d8dde3"/>'
    '<rect x="13" y="4.2" width="1.8" height="3.6" rx="0.4" fill="#3d8fd6"/>'
    '<rect x="6" y="12.5" width="12" height="8.5" rx="0.8" fill="#f2f4f6"/>'
    '<path d="M8.2 15.3 H15.8 M8.2 18 H15.8" ' + stroke("#9aa4ae", 1.1) + '/>'), 32)
ART["ico_about"] = (svg(
    '<circle cx="12" cy="12" r="10" fill="#1e88e5"/>'
    '<circle cx="12" cy="7.2" r="1.5" fill="#ffffff"/>'
    '<path d="M12 10.6 V17.4" ' + stroke("#ffffff", 2.6) + '/>'), 32)
ART["ico_help"] = (svg(
    '<circle cx="12" cy="12" r="10" fill="#e53935"/>'
    '<path d="M9 9.2 A3 3 0 1 1 13.2 12 C12.3 12.4 12 13 12 14" ' + stroke("#ffffff", 2.2) + '/>'
    '<circle cx="12" cy="17.3" r="1.35" fill="#ffffff"/>'), 32)

# Tool drawings, white, 128 x 128.
ART["icon_line"] = (svg('<path d="M4.5 19.5 L19.5 4.5" ' + stroke(WHITE, 2) + '/>'), 128)
ART["icon_circleline"] = (svg(
    '<circle cx="6" cy="18" r="3.2" ' + stroke(WHITE, 1.6) + '/>'
    '<circle cx="18" cy="6" r="3.2" ' + stroke(WHITE, 1.6) + '/>'
    '<path d="M8.3 15.7 L15.7 8.3" ' + stroke(WHITE, 1.6) + '/>'
    '<circle cx="6" cy="18" r="0.9" fill="#ffffff"/><circle cx="18" cy="6" r="0.9" fill="#ffffff"/>'), 128)
ART["icon_angle"] = (svg(
    '<path d="M20 19 H4 L14.5 4.5" ' + stroke(WHITE, 2) + '/>'
    '<path d="M10 19 A6 6 0 0 0 7.5 14.2" ' + stroke(WHITE, 1.4) + '/>'), 128)
ART["icon_scaleline"] = (svg(
    '<rect x="2.5" y="8" width="19" height="8" rx="1" ' + stroke(WHITE, 1.5) + '/>'
    '<path d="M5.5 8 V11.5 M8.5 8 V10.5 M11.5 8 V12.5 M14.5 8 V10.5 M17.5 8 V11.5" ' + stroke(WHITE, 1.2) + '/>'), 128)

# The planning tools: a circle through three points on its rim, a circle
# between two marks, the angle where two lines cross, and a wedge opened
# about a hinge.
ART["icon_threepoint"] = (svg(
    '<circle cx="12" cy="12" r="7.5" ' + stroke(WHITE, 1.4) + '/>'
    '<circle cx="12" cy="12" r="0.9" fill="#ffffff"/>'
    '<circle cx="4.5" cy="12" r="1.8" fill="#ffffff"/>'
    '<circle cx="16.5" cy="6" r="1.8" fill="#ffffff"/>'
    '<circle cx="15.5" cy="18.6" r="1.8" fill="#ffffff"/>'), 128)
ART["icon_midpoint"] = (svg(
    '<path d="M2.5 10.5 L5.5 13.5 M5.5 10.5 L2.5 13.5 M18.5 10.5 L21.5 13.5 M21.5 10.5 L18.5 13.5" ' + stroke(WHITE, 1.5) + '/>'
    '<path d="M4 12 H20" ' + stroke(WHITE, 1, 'stroke-dasharray="1 1.6"') + '/>'
    '<circle cx="12" cy="12" r="3.6" ' + stroke(WHITE, 1.5) + '/>'
    '<circle cx="12" cy="12" r="0.9" fill="#ffffff"/>'), 128)
ART["icon_linesangle"] = (svg(
    '<path d="M3 17 L21 11 M6 4 L15 21" ' + stroke(WHITE, 1.8) + '/>'
    '<path d="M16.5 12.5 A5 5 0 0 1 13.4 17.9" ' + stroke(WHITE, 1.3) + '/>'), 128)
ART["icon_osteotomy"] = (svg(
    '<path d="M4 10 L19 13" ' + stroke(WHITE, 1.8) + '/>'
    '<path d="M4 10 L19 13 L4.6 15.2 Z" fill="#ffffff" fill-opacity="0.45"/>'
    '<path d="M4.6 15.2 L19 13" ' + stroke(WHITE, 1.8) + '/>'
    '<circle cx="19" cy="13" r="1.9" fill="#ffffff"/>'
    '<path d="M12 2.5 V21.5" ' + stroke(WHITE, 1, 'stroke-dasharray="1.6 1.4"') + '/>'), 128)

# The guided leg analysis: a leg's mechanical axis from the hip's circle
# through the knee to the ankle, the weight-bearing line dashed beside it.
ART["icon_leganalysis"] = (svg(
    '<circle cx="9" cy="4.2" r="2.6" ' + stroke(WHITE, 1.4) + '/>'
    '<path d="M9 4.2 L11.2 12.4 L10.2 20.6" ' + stroke(WHITE, 1.8) + '/>'
    '<path d="M7.2 12.4 H15.2 M7.4 20.6 H13" ' + stroke(WHITE, 1.4) + '/>'
    '<circle cx="11.2" cy="12.4" r="1.5" fill="#ffffff"/>'
    '<path d="M9 4.2 L10.2 20.6" ' + stroke(WHITE, 1, 'stroke-dasharray="1.6 1.4"') + '/>'), 128)

# Hidden previous / next buttons: chevrons, 32 x 32.
for name, path in (("pre", "M14.5 6 L8.5 12 L14.5 18"), ("sub", "M9.5 6 L15.5 12 L9.5 18")):
    ART["icon_%s_normal" % name] = (svg('<path d="%s" %s/>' % (path, stroke("#c8ccd0", 2.4))), 32)
    ART["icon_%s_hover" % name] = (svg('<circle cx="12" cy="12" r="11" fill="#0072d9"/><path d="%s" %s/>'
                                       % (path, stroke(WHITE, 2.4))), 32)

# Title-bar buttons, 24 x 24: grey glyphs, white on a coloured disc on hover.
GLYPHS = {
    "mix": '<path d="M7 12.5 H17" %s/>',
    "max": '<rect x="7" y="7" width="10" height="10" rx="1" %s/>',
    "close": '<path d="M7.5 7.5 L16.5 16.5 M16.5 7.5 L7.5 16.5" %s/>',
}
for name, glyph in GLYPHS.items():
    ART["btn_%s_normal" % name] = (svg(glyph % stroke("#c8ccd0", 1.8)), 24)
    disc = "#e81123" if name == "close" else "#4a4f55"
    ART["btn_%s_hover" % name] = (svg('<rect x="1" y="1" width="22" height="22" rx="3" fill="%s"/>%s'
                                      % (disc, glyph % stroke(WHITE, 1.8))), 24)

# Check boxes and radio buttons: blue when on, grey outline when off;
# pressed a shade darker, disabled greyed out.
def checkbox(state, variant):
    border = {"normal": "#8a949e", "pressed": "#0072a8", "disabled": "#555a60"}[variant]
    fill = {"normal": "#0c66f1", "pressed": "#0a4fb8", "disabled": "#4a4f55"}[variant]
    mark = "#ffffff" if variant != "disabled" else "#8d8d8d"
    if state == "unchecked":
        back = "#2a2a2a" if variant != "pressed" else "#1c3550"
        return svg('<rect x="3" y="3" width="18" height="18" rx="3" fill="%s" stroke="%s" stroke-width="1.6"/>'
                   % (back, border))
    body = '<rect x="3" y="3" width="18" height="18" rx="3" fill="%s"/>' % fill
    if state == "checked":
        return svg(body + '<path d="M7 12.3 L10.5 15.8 L17 8.6" %s/>' % stroke(mark, 2.4))
    return svg(body + '<path d="M7.5 12 H16.5" %s/>' % stroke(mark, 2.4))

def radio(state, variant):
    border = {"normal": "#8a949e", "pressed": "#0072a8", "disabled": "#555a60"}[variant]
    fill = {"normal": "#0c66f1", "pressed": "#0a4fb8", "disabled": "#4a4f55"}[variant]
    dot = "#ffffff" if variant != "disabled" else "#8d8d8d"
    if state == "unchecked":
        back = "#2a2a2a" if variant != "pressed" else "#1c3550"
        return svg('<circle cx="12" cy="12" r="9" fill="%s" stroke="%s" stroke-width="1.6"/>' % (back, border))
    return svg('<circle cx="12" cy="12" r="9.8" fill="%s"/><circle cx="12" cy="12" r="4" fill="%s"/>'
               % (fill, dot))

for state in ("checked", "unchecked", "indeterminate"):
    ART["icon_checkbox_%s" % state] = (checkbox(state, "normal"), 20 if state == "checked" else 24)
    ART["icon_checkbox_%s_pressed" % state] = (checkbox(state, "pressed"), 24)
    ART["icon_checkbox_%s_disabled" % state] = (checkbox(state, "disabled"), 24)
for state in ("checked", "unchecked"):
    ART["icon_radiobutton_%s" % state] = (radio(state, "normal"), 20)
    ART["icon_radiobutton_%s_pressed" % state] = (radio(state, "pressed"), 24)
    ART["icon_radiobutton_%s_disabled" % state] = (radio(state, "disabled"), 24)

# Spin box step arrows (under scrollbar/).
for side, path in (("left", "M14 6.5 L8.5 12 L14 17.5"), ("right", "M10 6.5 L15.5 12 L10 17.5")):
    ART["scrollbar/%s_normal" % side] = (svg('<path d="%s" %s/>' % (path, stroke(WHITE, 2.4))), 20)
    ART["scrollbar/%s_pressed" % side] = (svg('<path d="%s" %s/>' % (path, stroke("#9fc3e8", 2.6))), 16)


def main():
    for name, (text, size) in sorted(ART.items()):
        source = os.path.join(HERE, name.replace("/", "_") + ".svg")
        with open(source, "w") as f:
            f.write(text)
        target = os.path.join(OUT, name + ".png")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.check_call(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", target, source])
        print("%-40s %d x %d" % (name + ".png", size, size))
        # Small pictures also get a double-size copy for high-DPI screens;
        # Qt picks "name@2x.png" by itself.
        if size < 64:
            hi = os.path.join(OUT, name + "@2x.png")
            subprocess.check_call(["rsvg-convert", "-w", str(2 * size), "-h", str(2 * size), "-o", hi, source])


# The desktop's menu entry and file manager take the logo from the hicolor
# icon theme, in the sizes they ask for most, plus the drawing itself.
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
ICONS = os.path.join(os.path.dirname(os.path.dirname(OUT)), "packaging", "icons", "hicolor")


def desktop_icons():
    source = os.path.join(HERE, "logo.svg")
    for size in ICON_SIZES:
        target = os.path.join(ICONS, "%dx%d" % (size, size), "apps", "calivern.png")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.check_call(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", target, source])
        print("%-40s %d x %d" % (os.path.relpath(target, ICONS), size, size))
    scalable = os.path.join(ICONS, "scalable", "apps", "calivern.svg")
    os.makedirs(os.path.dirname(scalable), exist_ok=True)
    with open(source) as f, open(scalable, "w") as o:
        o.write(f.read())


def windows_icon():
    """The executable's icon for Windows: the hicolor PNGs of 16 to 256 pixels
    packed into one .ico (PNG entries, which Windows reads since Vista)."""
    import struct
    sizes = (16, 24, 32, 48, 64, 128, 256)
    images = []
    for size in sizes:
        with open(os.path.join(ICONS, "%dx%d" % (size, size), "apps", "calivern.png"), "rb") as f:
            images.append(f.read())
    target = os.path.join(os.path.dirname(ICONS), os.pardir, "windows", "calivern.ico")
    os.makedirs(os.path.dirname(target), exist_ok=True)
    offset = 6 + 16 * len(sizes)
    with open(target, "wb") as o:
        o.write(struct.pack("<HHH", 0, 1, len(sizes)))
        for size, data in zip(sizes, images):
            side = 0 if size == 256 else size  # 0 stands for 256
            o.write(struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset))
            offset += len(data)
        for data in images:
            o.write(data)
    print("%-40s %s" % ("calivern.ico", ", ".join(str(s) for s in sizes)))


def write_qrc():
    files = []
    for root, _dirs, names in os.walk(OUT):
        if os.path.abspath(root).startswith(HERE):
            continue
        for n in names:
            if n.endswith(".png") or n.endswith(".css"):
                files.append(os.path.relpath(os.path.join(root, n), OUT))
    with open(os.path.join(OUT, "darkstyle.qrc"), "w") as o:
        o.write('<!DOCTYPE RCC><RCC version="1.0">\n<qresource prefix="/darkstyle">\n')
        for f in sorted(files):
            o.write("    <file>%s</file>\n" % f)
        o.write("</qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
    write_qrc()
    desktop_icons()
    windows_icon()
