#!/usr/bin/env python3
"""Draw the eight frames of the Mivalo opening (demo0.svg ... demo7.svg).

Frames 0-4 are 60x50 close-ups (0/1 twinkle, 2-4 she spins out to the
left), frames 5-7 are 60x100 full figures.  Head, hair, bow, wand, sparkles
and body are written once and each frame only places and poses them, so the
girl stays the same character in every frame.

The frames sit on black (and on white/grey flashes), so every figure gets a
white rim behind a thin dark line: the rim reads on black, the line on
white.  Output stays within what Qt Svg renders: paths, basic shapes,
groups with transforms; no filters, masks, clip paths, CSS or text.  Parts
that leave the picture are simply drawn beyond the viewBox.

Run from anywhere:  python3 tools/demoframes/make_frames.py
"""

import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "pictures"))

INK = "#3a1d33"
RIM = "#ffffff"
SKIN = "#ffe3cf"
SKIN_SHADE = "#f5c2a4"
HAIR = "#b4532a"
HAIR_DARK = "#86391b"
HAIR_SHINE = "#f0a070"
BOW = "#2fc35a"
BOW_DARK = "#178a3c"
BOW_LIGHT = "#a6f5b8"
EYE = "#3a1d45"
IRIS = "#6c46d8"
BLUSH = "#ff7f9f"
MOUTH = "#c9334f"
BLOUSE = "#ffffff"
BLOUSE_SHADE = "#d3dcec"
SKIRT = "#ff8716"
SKIRT_DARK = "#d8600a"
SKIRT_LIGHT = "#ffb45a"
SHOE = "#e2447c"
STICK = "#ff9fd0"
STAR = "#ffd53a"
STAR_LIGHT = "#fff7b8"
SHINE = "#fff3a6"

LINE = 0.8  # dark line, in output pixels
RIM_W = 1.1  # white rim showing outside the dark line, in output pixels


def num(v):
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Shape:
    """One drawable.  A filled shape gets the dark line around it; a 'limb'
    is a thick coloured stroke (arms, legs, stick) drawn over a darker,
    slightly thicker one.  Details (eyes, blush) get no rim."""

    def __init__(self, tag, geo, fill="none", line=True, rim=True, limb=None,
                 stroke=None, width=None, opacity=None):
        self.tag = tag
        self.geo = geo
        self.fill = fill
        self.line = line
        self.rim = rim
        self.limb = limb  # limb width in output pixels
        self.stroke = stroke
        self.width = width
        self.opacity = opacity

    def render(self, mode, scale):
        # Caps, joins and the rim colour come from the enclosing group.
        g = " ".join('%s="%s"' % (k, v) for k, v in self.geo)
        if mode == "rim":
            if not self.rim:
                return ""
            if self.limb is not None:
                w = (self.limb + 2 * LINE + 2 * RIM_W) / scale
                return '<%s %s fill="none" stroke-width="%s"/>' % (self.tag, g, num(w))
            return '<%s %s stroke-width="%s"/>' % (
                self.tag, g, num((LINE + 2 * RIM_W) / scale))
        op = ' opacity="%s"' % num(self.opacity) if self.opacity is not None else ""
        if self.limb is not None:
            out = ""
            if self.line:
                out += '<%s %s fill="none" stroke="%s" stroke-width="%s"/>' % (
                    self.tag, g, INK, num((self.limb + 2 * LINE) / scale))
            out += '<%s %s fill="none" stroke="%s" stroke-width="%s"%s/>' % (
                self.tag, g, self.fill, num(self.limb / scale), op)
            return out
        if self.stroke is not None:
            return '<%s %s fill="%s" stroke="%s" stroke-width="%s"%s/>' % (
                self.tag, g, self.fill, self.stroke, num(self.width / scale), op)
        if self.line:
            return '<%s %s fill="%s" stroke="%s" stroke-width="%s"%s/>' % (
                self.tag, g, self.fill, INK, num(LINE / scale), op)
        return '<%s %s fill="%s"%s/>' % (self.tag, g, self.fill, op)


class Group:
    """Children placed with translate/rotate/scale.  'scale' is tracked so
    line widths stay the same number of output pixels in every part."""

    def __init__(self, children, x=0.0, y=0.0, s=1.0, rot=0.0, sx=1.0):
        self.children = children
        self.x, self.y, self.s, self.rot, self.sx = x, y, s, rot, sx

    def transform(self):
        parts = []
        if self.x or self.y:
            parts.append("translate(%s %s)" % (num(self.x), num(self.y)))
        if self.rot:
            parts.append("rotate(%s)" % num(self.rot))
        if self.s != 1 or self.sx != 1:
            if self.sx == 1:
                parts.append("scale(%s)" % num(self.s))
            else:
                parts.append("scale(%s %s)" % (num(self.s * self.sx), num(self.s)))
        return " ".join(parts)

    def render(self, mode, scale):
        inner_scale = scale * self.s
        body = "".join(c.render(mode, inner_scale) for c in self.children)
        if not body:
            return ""
        t = self.transform()
        return '<g transform="%s">%s</g>' % (t, body) if t else body


class Plain:
    """Light effects (rays, stars): no line, no rim, drawn behind the girl."""

    def __init__(self, svg):
        self.svg = svg

    def render(self, mode, scale):
        return "" if mode == "rim" else self.svg


def path(d, fill="none", **kw):
    return Shape("path", [("d", d)], fill, **kw)


def ellipse(cx, cy, rx, ry, fill, **kw):
    return Shape("ellipse", [("cx", num(cx)), ("cy", num(cy)),
                             ("rx", num(rx)), ("ry", num(ry))], fill, **kw)


def circle(cx, cy, r, fill, **kw):
    return Shape("circle", [("cx", num(cx)), ("cy", num(cy)), ("r", num(r))], fill, **kw)


def ink(d, width=0.6, color=INK):
    return path(d, "none", stroke=color, width=width, rim=False)


# ---------------------------------------------------------------- head --
# Head units: centre of the skull at (0, 0), roughly 23 wide.  Her left is
# the viewer's right; the bow sits on her left, high on the head.

BACK_HAIR = ("M-11.5 -1C-11.5 -9 -6.5 -12.8 0 -12.8C6.5 -12.8 11.5 -9 11.5 -1"
             "L12.2 8.5Q12.8 12.6 9.2 12.3Q7 11.6 6.4 9.2L-6.4 9.2"
             "Q-7 11.6 -9.2 12.3Q-12.8 12.6 -12.2 8.5Z")

FRINGE = ("M-11.2 3.5C-12.2 -6 -7 -12.8 0 -12.8C7 -12.8 12.2 -6 11.2 3.5"
          "Q10.2 -0.8 7.9 -2.3Q7.9 0 6.6 1.4Q6.2 -2.2 3.4 -3.6"
          "Q2.4 -1.3 -0.2 -0.6Q0.9 -2.6 -0.3 -4.3Q-3 -2.2 -6.6 -2.3"
          "Q-6.2 -0.8 -7.4 1.2Q-8.4 -1.6 -9.8 -1.2Q-10.8 0.6 -11.2 3.5Z")


def eye_open(x, y, squeeze=1.0):
    """Big round eye; squeeze < 1 narrows it for the turned head."""
    rx = 2.15 * squeeze
    return [
        ellipse(x, y, rx, 2.9, EYE, line=False, rim=False),
        ellipse(x + 0.1 * squeeze, y + 0.9, rx * 0.72, 1.65, IRIS, line=False, rim=False),
        circle(x - 0.75 * squeeze, y - 0.95, 0.9 * max(squeeze, 0.7), "#ffffff",
               line=False, rim=False),
        circle(x + 0.7 * squeeze, y + 1.5, 0.42, "#ffffff", line=False, rim=False),
    ]


def eye_shut(x, y):
    """Winking eye: a happy upturned arc with a lash."""
    return [ink("M%s %sQ%s %s %s %s" % (num(x - 2.1), num(y + 0.6), num(x), num(y - 1.8),
                                       num(x + 2.1), num(y + 0.6)), 0.95)]


def lash(x, y, side, squeeze=1.0):
    """Upper lid line with a little flick at the outer corner."""
    w = 2.3 * squeeze
    ox = x + side * w
    return [ink("M%s %sQ%s %s %s %sL%s %s" % (
        num(x - side * w), num(y - 0.9), num(x), num(y - 3.9), num(ox), num(y - 1.2),
        num(ox + side * 0.9), num(y - 2.1)), 0.75)]


def bow(x, y, rot, s=1.0):
    """The green hair bow; also shown alone at the edge in frame 4."""
    parts = [
        path("M-0.4 0.6L-3.8 6.4L-1.7 5.9L-0.9 7.4L0.9 0.8Z", BOW_DARK),
        path("M0.4 0.6L3.4 6L1.4 5.7L0.9 7.2L-0.6 0.8Z", BOW_DARK),
        path("M0 0C-1.8 -5 -8 -6.2 -8.2 -1.4C-8.3 2.8 -3 2.8 0 0Z", BOW),
        path("M0 0C1.8 -5 8 -6.2 8.2 -1.4C8.3 2.8 3 2.8 0 0Z", BOW),
        ink("M-1.2 -0.4C-3 -2.6 -5.2 -3 -6.4 -1.8", 0.55, BOW_DARK),
        ink("M1.2 -0.4C3 -2.6 5.2 -3 6.4 -1.8", 0.55, BOW_DARK),
        ink("M-5.6 -3.8Q-6.8 -3.2 -7 -2", 0.6, BOW_LIGHT),
        ink("M5 -4.2Q6.3 -3.8 6.8 -2.6", 0.6, BOW_LIGHT),
        ellipse(0, 0, 1.8, 2.0, BOW),
    ]
    return Group(parts, x, y, s, rot)


def head_front(face="smile", wink=False):
    parts = [
        path(BACK_HAIR, HAIR),
        ellipse(0, 1.6, 9.1, 8.6, SKIN),
        ellipse(-6.4, 6.1, 1.75, 1.05, BLUSH, line=False, rim=False, opacity=0.75),
        ellipse(6.4, 6.1, 1.75, 1.05, BLUSH, line=False, rim=False, opacity=0.75),
    ]
    parts += eye_open(-3.9, 3.0) + lash(-3.9, 3.0, -1)
    parts += eye_shut(3.9, 3.2) if wink else eye_open(3.9, 3.0) + lash(3.9, 3.0, 1)
    if face == "open":
        parts.append(path("M-1.9 6.5Q0 10 1.9 6.5Q0 7.3 -1.9 6.5Z", MOUTH, width=0.5))
    else:
        parts.append(path("M-1.6 6.7Q0 9.1 1.6 6.7Q0 7.4 -1.6 6.7Z", MOUTH))
    parts += [
        path(FRINGE, HAIR),
        ink("M-7 -8.4Q-3 -11.3 2.6 -10.6", 0.9, HAIR_SHINE),
        ink("M-4.2 -3.4Q-5.4 -4.8 -5.2 -7", 0.5, HAIR_DARK),
        ink("M4.6 -3.6Q5.3 -5.6 4.6 -7.8", 0.5, HAIR_DARK),
        bow(6.3, -11.2, 22, 0.9),
    ]
    return parts


def head_three_quarter():
    """Turning away: the face slides to her right (viewer's left) and the
    side of her hair fills the rest."""
    parts = [
        path(BACK_HAIR, HAIR),
        path("M-9.6 0.5C-10.2 6 -6.2 10.6 -1.8 10.4C3 10.2 5.6 6.4 5.4 1.2"
             "C5.2 -4 -8.8 -5 -9.6 0.5Z", SKIN),
        ellipse(-8.2, 5.8, 0.9, 1.0, BLUSH, line=False, rim=False, opacity=0.75),
        ellipse(1.6, 6.1, 1.6, 1.0, BLUSH, line=False, rim=False, opacity=0.75),
    ]
    parts += eye_open(-6.6, 3.0, 0.62) + lash(-6.6, 3.0, -1, 0.62)
    parts += eye_open(-1.0, 3.0, 0.95) + lash(-1.0, 3.0, 1, 0.95)
    parts += [
        path("M-4.6 6.9Q-3.4 8.8 -2.1 6.9Q-3.4 7.5 -4.6 6.9Z", MOUTH),
        # side of the head: hair sweeping over where the ear would be
        path("M-11.4 2.5C-12.2 -6 -7.5 -12.8 0 -12.8C7.5 -12.8 11.8 -7.5 11.6 0"
             "L12.2 8.5Q12.8 12.6 9.2 12.3Q6.2 11.6 5.6 7.8Q5.6 1.6 3.6 -1.2"
             "Q2.6 -3.3 0.1 -3.8Q-0.6 -1.2 -3.1 -0.8Q-2.6 -2.6 -3.8 -4"
             "Q-6.6 -2.3 -8.3 -2Q-8.5 0 -9.5 1.3Q-10.4 0.7 -11.4 2.5Z", HAIR),
        ink("M-5 -8.8Q0 -11.6 5.4 -9.6", 0.9, HAIR_SHINE),
        ink("M6.4 -4Q8.6 0.6 8.4 7.6", 0.5, HAIR_DARK),
        ink("M2.6 -6.2Q5 -4.6 6.2 -1", 0.5, HAIR_DARK),
        bow(1.4, -12.2, 6, 0.9),
    ]
    return parts


def head_back(bow_x=-5.6, bow_rot=-18):
    """Back of the head: all hair, the bow now on the viewer's left."""
    return [
        # the ends swing out behind her as she spins
        path("M-11.6 -1C-11.6 -9 -6.5 -12.8 0 -12.8C6.5 -12.8 11.6 -9 11.6 -1"
             "L12.6 5.6Q15.6 10 15.8 13.4Q12.6 11.6 9.4 12.6Q5 13 0 12.6"
             "Q-5 12.2 -9.2 12.5Q-12.9 12.7 -12.3 8.5Z", HAIR),
        ink("M8.6 5Q11.4 8.6 12.6 11.4", 0.5, HAIR_DARK),
        ink("M-2.5 -12Q-4.2 -4 -6.2 10.8", 0.5, HAIR_DARK),
        ink("M2.2 -11.8Q3 -3 5.6 11", 0.5, HAIR_DARK),
        ink("M-0.2 -10Q0.4 -2 -0.4 11.4", 0.5, HAIR_DARK),
        ink("M-8 -8Q-1 -12 8.4 -7.8", 0.9, HAIR_SHINE),
        bow(bow_x, -11.4, bow_rot, 0.9),
    ]


# ------------------------------------------------------------- sparkles --

def star4(x, y, r, color=SHINE, opacity=None):
    """Four-pointed twinkle."""
    k = r * 0.18
    d = ("M%s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sZ" % (
        num(x), num(y - r), num(x + k), num(y - k), num(x + r), num(y),
        num(x + k), num(y + k), num(x), num(y + r),
        num(x - k), num(y + k), num(x - r), num(y),
        num(x - k), num(y - k), num(x), num(y - r)))
    op = ' opacity="%s"' % num(opacity) if opacity is not None else ""
    return Plain('<path d="%s" fill="%s"%s/>' % (d, color, op))


def rays(cx, cy, count, r0, r1, width, offset=0.0, long_every=2, opacity=0.8):
    """Thin tapering shine lines radiating from behind her head; every
    other one is longer so the burst looks lively."""
    out = []
    for i in range(count):
        a = math.radians(offset + i * 360.0 / count)
        r_end = r1 if i % long_every == 0 else r0 + (r1 - r0) * 0.62
        ca, sa = math.cos(a), math.sin(a)
        px, py = -sa * width, ca * width
        mid = r0 + (r_end - r0) * 0.35
        out.append("M%s %sL%s %sL%s %sL%s %sZ" % (
            num(cx + ca * r0), num(cy + sa * r0),
            num(cx + ca * mid + px), num(cy + sa * mid + py),
            num(cx + ca * r_end), num(cy + sa * r_end),
            num(cx + ca * mid - px), num(cy + sa * mid - py)))
    return Plain('<path d="%s" fill="%s" opacity="%s"/>' % ("".join(out), SHINE, num(opacity)))


def swoosh(d, opacity=0.85, width=1.1):
    """Pale motion arc for the spin."""
    return Plain('<path d="%s" fill="none" stroke="%s" stroke-width="%s" '
                 'stroke-linecap="round" opacity="%s"/>' % (d, SHINE, num(width), num(opacity)))


# ----------------------------------------------------------------- wand --

def star5(r=5.0, inner=0.48):
    pts = []
    for i in range(10):
        a = math.radians(-90 + i * 36)
        rr = r if i % 2 == 0 else r * inner
        pts.append("%s %s" % (num(math.cos(a) * rr), num(math.sin(a) * rr)))
    return "M" + "L".join(pts) + "Z"


def wand(x0, y0, x1, y1, star_r=4.6, stick=1.3, spin=0.0):
    """Stick from the hand (x0, y0) to the star at (x1, y1)."""
    return [
        path("M%s %sL%s %s" % (num(x0), num(y0), num(x1), num(y1)), STICK, limb=stick),
        Group([path(star5(), STAR),
               path(star5(2.2, 0.5), STAR_LIGHT, line=False, rim=False)],
              x1, y1, star_r / 5.0, spin),
    ]


# ------------------------------------------------------------ close-ups --

def shoulders(x, y, back=False):
    """Blouse shoulders under the close-up head (they run off the bottom)."""
    parts = [
        path("M-17 12Q-16 1.5 -6 0L6 0Q16 1.5 17 12Z", BLOUSE),
        path("M-2.6 -3L2.6 -3L2.8 1.2Q0 2.6 -2.8 1.2Z", SKIN),
    ]
    if not back:
        parts += [
            path("M-6 0Q-6.6 6 -1.2 5.6L0 1.8L1.2 5.6Q6.6 6 6 0Q0 2.6 -6 0Z",
                 BLOUSE, rim=False),
            ink("M-12 5Q-13.5 7.5 -13.6 12", 0.5, BLOUSE_SHADE),
            ink("M12 5Q13.5 7.5 13.6 12", 0.5, BLOUSE_SHADE),
            bow(0, 2.6, 0, 0.42),
        ]
    else:
        parts.append(ink("M0 2Q0.4 7 0 12", 0.5, BLOUSE_SHADE))
    return Group(parts, x, y)


HEAD_S = 1.45  # close-up head scale
CX, CY = 26.0, 27.0  # close-up head position


def frame_closeup(twinkle):
    # Rays and stars swap places between the two frames: alternating them
    # makes the shine twinkle while she holds still.
    off = 0.0 if twinkle == 0 else 11.25
    sky = [rays(CX, CY - 2, 16, 17, 31, 0.7, off, opacity=0.85)]
    if twinkle == 0:
        sky += [star4(4.5, 8, 3.2), star4(55, 31, 2.4), star4(8, 41, 1.8),
                star4(40, 4, 1.6)]
    else:
        sky += [star4(6, 10, 1.8), star4(56, 29, 3.0), star4(5, 38, 2.6),
                star4(38, 3.5, 2.2)]
    figure = [shoulders(CX, CY + 16.6),
              Group(head_front(), CX, CY, HEAD_S)]
    spin = 0 if twinkle == 0 else 18
    figure += wand(53.5, 52, 48.5, 13, 6.2 if twinkle == 0 else 5.4, 1.3, spin)
    if twinkle == 1:
        sky.append(star4(48.5, 13, 8.5, STAR_LIGHT, 0.7))
    return sky, figure


def frame_turn(step):
    if step == 2:
        sky = [rays(CX, CY - 2, 16, 18, 26, 0.5, 5.6, opacity=0.55),
               swoosh("M44 12Q51 24 44 40", 0.9),
               swoosh("M49 18Q53 26 49 35", 0.6, 0.9),
               star4(54, 9, 2.2), star4(8, 42, 1.6)]
        # the wand has swung down out of the picture with the turn
        figure = [shoulders(CX - 2, CY + 16.6),
                  Group(head_three_quarter(), CX - 3, CY + 0.5, HEAD_S, -6)]
        return sky, figure
    if step == 3:
        sky = [swoosh("M30 6Q42 24 31 45", 0.9, 1.2),
               swoosh("M38 12Q45 25 38 39", 0.65),
               swoosh("M45 18Q48 26 45 33", 0.45, 0.9),
               star4(44, 8, 2.4), star4(50, 36, 1.6), star4(33, 44, 1.2)]
        figure = [shoulders(14, CY + 16.6, back=True),
                  Group(head_back(-5.4, -20), 15, CY + 1, HEAD_S, -10)]
        return sky, figure
    # step 4: gone but for the bow and a lock of hair at the left edge
    sky = [swoosh("M14 4Q26 24 14 46", 0.8, 1.2),
           swoosh("M22 10Q30 25 22 40", 0.55),
           star4(20, 10, 2.6), star4(30, 22, 1.8), star4(24, 36, 2.2),
           star4(38, 30, 1.2), star4(35, 12, 1.0)]
    figure = [Group([path(BACK_HAIR, HAIR),
                     ink("M8 -9Q11 -4 11 2", 0.9, HAIR_SHINE)], -10, CY + 3, HEAD_S, -16),
              bow(4.5, CY - 12, 40, HEAD_S * 0.95)]
    return sky, figure


# ---------------------------------------------------------- full figure --
# Figure units are output pixels of the 60x100 frame.

FHEAD_X, FHEAD_Y, FHEAD_S = 30.0, 30.0, 1.12


def arm(points, hand=True):
    """Arm as a skin-coloured limb from the puffed sleeve to the hand."""
    (x0, y0), (x1, y1), (x2, y2) = points
    parts = [path("M%s %sQ%s %s %s %s" % (num(x0), num(y0), num(x1), num(y1),
                                           num(x2), num(y2)), SKIN, limb=2.8)]
    if hand:
        parts.append(circle(x2, y2, 2.0, SKIN))
    return parts


def leg(hip, knee, foot, shoe_rot=0.0):
    (hx, hy), (kx, ky), (fx, fy) = hip, knee, foot
    return [
        path("M%s %sL%s %sL%s %s" % (num(hx), num(hy), num(kx), num(ky), num(fx), num(fy)),
             SKIN, limb=3.8),
        Group([path("M-2.2 -3.6L2.2 -3.6L2.4 0L-2.4 0Z", BLOUSE, rim=False)],
              fx, fy, 1.0, shoe_rot),
        Group([path("M-2.6 -0.8Q-2.8 2.6 0.4 2.6L3.6 2.6Q4.6 0.8 2.6 -0.8Z", SHOE)],
              fx, fy, 1.0, shoe_rot),
    ]


def torso():
    return [
        # skirt, flared with pleats
        path("M22.5 56L37.5 56L45 71Q30 75.5 15 71Z", SKIRT),
        path("M15.8 69.6Q30 74 44.2 69.6L45 71Q30 75.5 15 71Z", SKIRT_LIGHT, line=False,
             rim=False),
        ink("M26 57L23.5 72.6", 0.55, SKIRT_DARK),
        ink("M30 57L30 73.6", 0.55, SKIRT_DARK),
        ink("M34 57L36.5 72.6", 0.55, SKIRT_DARK),
        # blouse
        path("M23.4 42.5Q30 40 36.6 42.5L38 57Q30 59 22 57Z", BLOUSE),
        path("M27.5 40.8L32.5 40.8L32.6 42.6Q30 43.6 27.4 42.6Z", SKIN, rim=False),
        path("M25.5 42Q25 47 29.2 46.4L30 43.2L30.8 46.4Q35 47 34.5 42Q30 44 25.5 42Z",
             BLOUSE, rim=False),
        ink("M26 56.6Q30 57.8 34 56.6", 0.5, BLOUSE_SHADE),
        bow(30, 44.2, 0, 0.38),
        # puffed sleeves
        ellipse(22.2, 44.6, 3.6, 3.3, BLOUSE),
        ellipse(37.8, 44.6, 3.6, 3.3, BLOUSE),
    ]


def figure(pose):
    if pose == 5:
        legs = leg((26.5, 70), (26.2, 81), (25.8, 92)) + \
               leg((33.5, 70), (33.8, 81), (34.2, 92))
        arms_front = arm([(38.5, 45.5), (43, 36), (46.5, 25)])
        wands = wand(46.5, 25, 49.5, 7.5, 5.2, 1.4, 8)
        arms_back = arm([(21.5, 46), (16.5, 51), (18.5, 57.5)])
        head = head_front("open")
        extra = [star4(40, 5, 2.0), star4(57, 15, 1.6), star4(55, 3, 1.2)]
    elif pose == 6:
        legs = leg((26.5, 70), (25.5, 81), (24.5, 92)) + \
               leg((33.5, 70), (35, 81), (36.5, 92), 8)
        arms_back = arm([(21.5, 45.5), (16, 42), (12.5, 37)])
        arms_front = arm([(38.5, 46), (44, 51), (48.5, 55)])
        wands = wand(48.5, 55, 52.6, 68.5, 4.8, 1.4, 24)
        head = head_front("open")
        extra = [rays(52.6, 68.5, 8, 5.5, 10.5, 0.6, 0, opacity=0.9),
                 star4(47, 80, 2.0), star4(57, 82, 1.6), star4(51, 89, 1.2)]
    else:
        # one leg kicked up behind her, knee in and foot out to the side
        legs = leg((26.5, 70), (26.4, 81), (26.2, 92)) + \
               leg((33.5, 70), (36, 79.5), (43.5, 75), -55)
        arms_back = arm([(21.5, 45.5), (15.5, 42), (14, 35.5)])
        arms_front = arm([(38.5, 46), (44.5, 44), (45, 36.5)])
        wands = wand(45, 36.5, 51.5, 15, 5.0, 1.4, -12)
        head = head_front("smile", wink=True)
        extra = [star4(56, 8, 2.2), star4(42, 9, 1.4), star4(8, 28, 1.8),
                 star4(52, 28, 1.2)]
    parts = [Group([path(BACK_HAIR, HAIR)], FHEAD_X, FHEAD_Y, FHEAD_S)]
    parts += legs + arms_back + torso() + wands + arms_front
    parts.append(Group(head[1:], FHEAD_X, FHEAD_Y, FHEAD_S))
    return extra, parts


# ----------------------------------------------------------------- output --

def document(w, h, sky, parts, tilt=None):
    body = Group(parts)
    if tilt is not None:
        # rotate about the standing foot
        inner = Group(parts, -tilt[0], -tilt[1])
        body = Group([inner], tilt[0], tilt[1], 1, tilt[2])
    rim = '<g fill="%s" stroke="%s">%s</g>' % (RIM, RIM, body.render("rim", 1.0))
    art = body.render("art", 1.0)
    light = "".join(s.render("art", 1.0) for s in sky)
    return ('<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
            'viewBox="0 0 %d %d" width="%d" height="%d">%s'
            '<g stroke-linecap="round" stroke-linejoin="round">%s%s</g></svg>\n' % (
                w, h, w, h, light, rim, art))


def frames():
    out = []
    for i in (0, 1):
        sky, fig = frame_closeup(i)
        out.append(document(60, 50, sky, fig))
    for i in (2, 3, 4):
        sky, fig = frame_turn(i)
        out.append(document(60, 50, sky, fig))
    for i in (5, 6, 7):
        sky, fig = figure(i)
        out.append(document(60, 100, sky, fig, (26.2, 94, -6) if i == 7 else None))
    return out


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    for i, svg in enumerate(frames()):
        with open(os.path.join(OUT_DIR, "demo%d.svg" % i), "w", encoding="utf-8") as f:
            f.write(svg)


if __name__ == "__main__":
    main()
