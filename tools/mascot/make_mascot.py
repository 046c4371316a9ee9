#!/usr/bin/env python3
"""Draw the mascot ぷ～ぷ～ in her four poses, plus the window icon.

Every pose is the same girl: body, cap, hair and clothes are written once
below and only the face parts are swapped, so the poses can never drift
apart when one of them is touched up.  Output stays within what Qt Svg
renders (SVG Tiny 1.2: paths, shapes, gradients, groups), no filters,
masks, clip paths, CSS or text.

Run from anywhere:  python3 tools/mascot/make_mascot.py
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "pictures"))

# Palette.  The outline is a warm near-black: a pure black edge looks harsh
# on a child's drawing, and it still separates her from the dark green window.
INK = "#2e1a22"
SKIN = "#ffe3cf"
SKIN_SHADE = "#f6c9ad"
HAIR = "#7a4127"
HAIR_LIGHT = "#a0603a"
CAP = "#2f6fe0"
CAP_DARK = "#1f4fb0"
CAP_TOP = "#4a8cf5"
TASSEL = "#ffc62e"
SHIRT = "#ff8fb8"
BRACES = "#ff8a1e"
SKIRT = "#2f5fc8"
SOCK = "#ffffff"
SHOE = "#d8394a"
MOUTH = "#9c2a3c"
TONGUE = "#ff7d8e"
BLUSH = "#ff7a9a"
SWEAT = "#a8dcff"

LW = 2.2  # inner line width
OUTER = 5.0  # silhouette edge: thicker so she reads as one shape


def attrs(**kw):
    out = []
    for key, value in kw.items():
        if value is None:
            continue
        out.append('%s="%s"' % (key.rstrip("_").replace("_", "-"), value))
    return " ".join(out)


# Ink colour, line width and round joins are set once on the root group and
# inherited; elements only spell out what differs, which keeps the files small.
ROOT_STYLE = dict(stroke=INK, stroke_width=LW, stroke_linejoin="round", stroke_linecap="round")


def paint(fill, stroke, width):
    return dict(fill=fill,
                stroke=None if stroke == INK else stroke,
                stroke_width=None if stroke == "none" or width == LW else width)


def path(d, fill="none", stroke=INK, width=LW, **kw):
    return "<path %s/>" % attrs(d=d, **paint(fill, stroke, width), **kw)


def ellipse(cx, cy, rx, ry, fill, stroke=INK, width=LW, **kw):
    return "<ellipse %s/>" % attrs(cx=cx, cy=cy, rx=rx, ry=ry, **paint(fill, stroke, width), **kw)


def circle(cx, cy, r, fill, stroke="none", width=LW, **kw):
    return "<circle %s/>" % attrs(cx=cx, cy=cy, r=r, **paint(fill, stroke, width), **kw)


def group(parts, **kw):
    head = "<g %s>" % attrs(**kw) if kw else "<g>"
    return head + "\n" + "\n".join(parts) + "\n</g>"


# ---------------------------------------------------------------- shapes ---
# Outlines of the big pieces, kept as plain path data so the silhouette edge
# can be drawn from exactly the same geometry as the fills.

HAIR_BACK = ("M22,66 C22,38 40,26 60,26 C80,26 98,38 98,66 "
             "L100,94 Q102,104 106,106 Q96,110 88,104 L32,104 "
             "Q24,110 14,106 Q18,104 20,94 Z")
FACE = "M26,64 C26,40 42,32 60,32 C78,32 94,40 94,64 C94,86 80,98 60,98 C40,98 26,86 26,64 Z"
BANGS = ("M24,66 C22,42 40,30 60,30 C80,30 98,42 96,66 "
         "Q92,58 90,50 Q86,56 80,58 Q76,52 74,44 Q68,54 60,56 "
         "Q54,52 50,44 Q46,54 38,58 Q34,56 30,50 Q28,58 24,66 Z")
CAP_BAND = "M28,42 C34,30 86,30 92,42 L90,30 C82,22 38,22 30,30 Z"
BOARD = "M60,4 L110,18 L60,32 L10,18 Z"
BOARD_EDGE = "M10,18 L60,32 L110,18 L110,21 L60,35 L10,21 Z"

TORSO = "M40,104 Q60,98 80,104 Q84,106 84,112 L86,140 L34,140 L36,112 Q36,106 40,104 Z"
SKIRT_D = "M36,136 L84,136 L91,153 Q60,159 29,153 Z"
ARM_L = "M38,108 Q28,116 26,132 Q25,138 30,139 Q35,139 36,133 L40,116 Z"
ARM_R = "M82,108 Q92,116 94,132 Q95,138 90,139 Q85,139 84,133 L80,116 Z"
LEG_L = "M46,152 L46,170 L55,170 L55,152 Z"
LEG_R = "M65,152 L65,170 L74,170 L74,152 Z"
SHOE_L = "M42,168 L56,168 Q58,168 58,172 Q58,177 53,177 L42,177 Q38,177 38,173 Q38,168 42,168 Z"
SHOE_R = "M64,168 L78,168 Q82,168 82,173 Q82,177 78,177 L67,177 Q62,177 62,172 Q62,168 64,168 Z"
TASSEL_CORD = "M60,18 Q84,18 104,20 L104,42"
TASSEL_D = "M101,40 L107,40 L109,54 Q104,57 99,54 Z"

# The icon has no room for the flicked-out bob, so her hair stops at the chin.
ICON_HAIR = ("M22,66 C22,38 40,26 60,26 C80,26 98,38 98,66 "
             "L98,90 Q98,100 88,100 L32,100 Q22,100 22,90 Z")

SILHOUETTE = [HAIR_BACK, BOARD_EDGE, BOARD, TORSO, SKIRT_D, ARM_L, ARM_R,
              LEG_L, LEG_R, SHOE_L, SHOE_R, TASSEL_D]


def defs(extra=""):
    return ("<defs>" + extra
            + '<linearGradient id="eye" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#2a1530"/>'
            '<stop offset="1" stop-color="#7b4fa8"/></linearGradient>'
            '<radialGradient id="blush" cx="0.5" cy="0.5" r="0.5">'
            '<stop offset="0" stop-color="%s" stop-opacity="0.9"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>'
            "</defs>" % (BLUSH, BLUSH))


def silhouette_parts(shapes):
    # One thick ink stroke behind everything: a clean outer edge on any backdrop.
    return ([path(d, fill=INK, stroke=INK, width=OUTER) for d in shapes]
            + [path(TASSEL_CORD, stroke=INK, width=OUTER)])


def silhouette():
    return group(silhouette_parts(SILHOUETTE))


def hair_back(d=HAIR_BACK):
    return path(d, fill=HAIR)


def body():
    parts = [
        # legs and shoes
        path(LEG_L, fill=SKIN), path(LEG_R, fill=SKIN),
        path("M46,163 L55,163 L55,169 L46,169 Z", fill=SOCK),
        path("M65,163 L74,163 L74,169 L65,169 Z", fill=SOCK),
        path(SHOE_L, fill=SHOE), path(SHOE_R, fill=SHOE),
        # arms (skin) under the sleeves
        path(ARM_L, fill=SKIN), path(ARM_R, fill=SKIN),
        # shirt
        path(TORSO, fill=SHIRT),
        # puffy sleeves
        path("M40,104 Q30,106 29,116 Q32,122 40,120 Z", fill=SHIRT),
        path("M80,104 Q90,106 91,116 Q88,122 80,120 Z", fill=SHIRT),
        # skirt with a soft pleat
        path(SKIRT_D, fill=SKIRT),
        path("M50,140 L48.5,155 M70,140 L71.5,155", stroke="#234a9c", width=1.6),
        # braces: straps, then the buttons holding them on the skirt
        path("M47,138 L45,103", stroke=INK, width=7.2),
        path("M73,138 L75,103", stroke=INK, width=7.2),
        path("M47,138 L45,103", stroke=BRACES, width=4.4),
        path("M73,138 L75,103", stroke=BRACES, width=4.4),
        circle(47, 137, 2.6, "#ffe06a", stroke=INK, width=1.4),
        circle(73, 137, 2.6, "#ffe06a", stroke=INK, width=1.4),
        # neck and round white collar
        path("M54,96 L54,103 Q60,106 66,103 L66,96 Z", fill=SKIN_SHADE, stroke="none"),
        path("M60,103 Q52,100 47,102 Q47,110 55,110 Q60,109 60,103 Z", fill="#ffffff"),
        path("M60,103 Q68,100 73,102 Q73,110 65,110 Q60,109 60,103 Z", fill="#ffffff"),
    ]
    return group(parts)


def head():
    return group([
        path(FACE, fill=SKIN),
        path(BANGS, fill=HAIR),
        # a shine on the hair
        path("M40,40 Q50,34 60,34", stroke=HAIR_LIGHT, width=2.6),
    ])


def cap():
    return group([
        path(CAP_BAND, fill=CAP_DARK),
        path(BOARD_EDGE, fill=CAP_DARK),
        path(BOARD, fill=CAP),
        path("M60,8 L100,19 M60,8 L20,19", stroke=CAP_TOP, width=1.6),
        path(TASSEL_CORD, stroke=TASSEL, width=2),
        circle(60, 18, 3.2, TASSEL, stroke=INK, width=1.4),
        path(TASSEL_D, fill=TASSEL),
        path("M102,45 L101.5,54 M106,45 L106.5,54", stroke="#e0a020", width=1.2),
    ])


# ----------------------------------------------------------------- faces ---

def blush(strength):
    return group([ellipse(37, 80, 8, 5, "url(#blush)", stroke="none", opacity=strength),
                  ellipse(83, 80, 8, 5, "url(#blush)", stroke="none", opacity=strength)])


def open_eye(cx, cy):
    return group([
        ellipse(cx, cy, 6.5, 8.5, "url(#eye)", width=1.6),
        circle(cx + 2, cy - 3.5, 2.6, "#ffffff"),
        circle(cx - 2.4, cy + 3.4, 1.2, "#ffffff"),
    ])


def sparkle(cx, cy, r):
    # four-pointed star, the universal "yay" of picture books
    k = r * 0.28
    d = "M%g,%g Q%g,%g %g,%g Q%g,%g %g,%g Q%g,%g %g,%g Q%g,%g %g,%g Z" % (
        cx, cy - r, cx + k, cy - k, cx + r, cy, cx + k, cy + k, cx, cy + r,
        cx - k, cy + k, cx - r, cy, cx - k, cy - k, cx, cy - r)
    return path(d, fill=TASSEL, width=1.4)


def brows(left, right):
    return path(left + " " + right, stroke=HAIR, width=2.2)


def face_smile():
    return group([
        blush(0.7),
        brows("M40,57 Q46,54 52,56", "M68,56 Q74,54 80,57"),
        open_eye(46, 69), open_eye(74, 69),
        path("M54,83 Q60,89 66,83", width=2.2),
    ])


def face_talk():
    return group([
        blush(0.7),
        brows("M40,56 Q46,53 52,55", "M68,55 Q74,53 80,56"),
        open_eye(46, 69), open_eye(74, 69),
        path("M53,82 Q60,80 67,82 Q66,93 60,93 Q54,93 53,82 Z", fill=MOUTH, width=2),
        path("M56,90 Q60,86 64,90 Q60,93 56,90 Z", fill=TONGUE, stroke="none"),
    ])


def face_delight():
    return group([
        blush(1.0),
        brows("M40,55 Q46,51 52,54", "M68,54 Q74,51 80,55"),
        path("M39,71 Q46,61 53,71", width=3),
        path("M67,71 Q74,61 81,71", width=3),
        path("M50,79 Q60,82 70,79 Q69,96 60,96 Q51,96 50,79 Z", fill=MOUTH, width=2),
        path("M54,92 Q60,86 66,92 Q60,97 54,92 Z", fill=TONGUE, stroke="none"),
        sparkle(14, 44, 6), sparkle(108, 70, 5), sparkle(12, 80, 3.5),
    ])


def face_trouble():
    return group([
        blush(0.5),
        brows("M40,58 Q47,57 52,52", "M68,52 Q73,57 80,58"),
        open_eye(46, 70), open_eye(74, 70),
        path("M51,86 Q54,82 57,85 Q60,88 63,85 Q66,82 69,86", width=2.2),
        # sweat drop
        path("M90,48 Q96,57 93,61 Q90,64 87,61 Q84,57 90,48 Z", fill=SWEAT, width=1.6),
        circle(89, 58, 1.2, "#ffffff"),
    ])


FACES = [face_smile, face_talk, face_delight, face_trouble]


# --------------------------------------------------------------- compose ---

def svg(width, height, view, parts, extra_defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
            'width="%d" height="%d" viewBox="%s">\n%s\n%s\n</svg>\n'
            % (width, height, view, defs(extra_defs), group(parts, **ROOT_STYLE)))


def pose(n):
    return svg(120, 180, "0 0 120 180", [
        silhouette(), hair_back(), body(), head(), FACES[n](), cap(),
    ])


def icon():
    # Only the head and cap: at 16 px anything else turns into mush.  A small
    # yellow "×" badge hints at what the program is about.
    head_parts = silhouette_parts([ICON_HAIR, BOARD_EDGE, BOARD, TASSEL_D]) + [
        hair_back(ICON_HAIR), head(), face_smile(), cap(),
    ]
    return svg(64, 64, "0 0 64 64", [
        '<rect x="1" y="1" width="62" height="62" rx="14" ry="14" fill="url(#tile)" '
        'stroke="#5fbf5f" stroke-width="2"/>',
        group(head_parts, transform="translate(-2.8,0.9) scale(0.58)"),
        circle(55.5, 55.5, 6, "#ffc62e", stroke=INK, width=1.6),
        path("M53,53 L58,58 M58,53 L53,58", stroke=INK, width=2.2),
    ], extra_defs=(
        # a chalkboard-green tile, lighter at the top so dark taskbars don't swallow it
        '<linearGradient id="tile" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#1f7a2c"/><stop offset="1" stop-color="#004000"/>'
        '</linearGradient>'))


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    outputs = {"kuku%d.svg" % n: pose(n) for n in range(len(FACES))}
    outputs["tovik.svg"] = icon()
    for name, text in outputs.items():
        with open(os.path.join(OUT_DIR, name), "w", encoding="utf-8") as f:
            f.write(text)
        print("wrote %s (%d bytes)" % (os.path.join(OUT_DIR, name), len(text)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
