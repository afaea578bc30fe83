#!/usr/bin/env python3
"""Draws the game's flat pictures (icons, HUD buttons, bars, portraits, frames) into
content/images as PNG files, with the slicing borders in content/images/images.json.

Python 3 standard library only. The output is the same on every run, so the committed pictures
can be checked against the drawing code:

  tools/image-gen/image_gen.py            # writes content/images
  tools/image-gen/image_gen.py --check    # exit 1 when a committed picture differs or is missing
  tools/image-gen/image_gen.py --out DIR  # writes somewhere else

Pictures meant to be tinted by the game (stars, buttons, frames, portraits, pointers) are drawn
light grey and white, so an image's colour decides their colour; the others carry their own.
An artist may replace any file with a painted one of the same name.
"""

import argparse
import math
import os
import struct
import sys
import zlib

SS = 4  # samples per pixel side, for smooth edges


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    # Coverage-weighted "over" of a colour on the pixels a shape covers. `inside(x, y)` takes
    # coordinates in pixels, y down, (0,0) the top-left corner of the picture.
    def fill(self, inside, color, box=None):
        r, g, b, a = color
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(math.floor(x0)) - 1), max(0, int(math.floor(y0)) - 1)
        x1, y1 = min(self.w, int(math.ceil(x1)) + 1), min(self.h, int(math.ceil(y1)) + 1)
        for py in range(y0, y1):
            for px in range(x0, x1):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS):
                            hits += 1
                if hits == 0:
                    continue
                k = a * hits / (SS * SS)
                p = self.px[py * self.w + px]
                out_a = k + p[3] * (1 - k)
                if out_a > 0:
                    for i, c in enumerate((r, g, b)):
                        p[i] = (c * k + p[i] * p[3] * (1 - k)) / out_a
                p[3] = out_a

    def rgba_bytes(self):
        out = bytearray()
        for p in self.px:
            for v in p:
                out.append(max(0, min(255, int(round(v * 255)))))
        return bytes(out)


# ---- shapes ---------------------------------------------------------------------------------

def circle(c, cx, cy, r, color):
    c.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, color, (cx - r, cy - r, cx + r, cy + r))


def ring(c, cx, cy, r0, r1, color):
    c.fill(lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1, color,
           (cx - r1, cy - r1, cx + r1, cy + r1))


def rect(c, x0, y0, x1, y1, color):
    c.fill(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, color, (x0, y0, x1, y1))


def rounded(c, x0, y0, x1, y1, rad, color):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        dx = max(x0 + rad - x, 0, x - (x1 - rad))
        dy = max(y0 + rad - y, 0, y - (y1 - rad))
        return dx * dx + dy * dy <= rad * rad
    c.fill(inside, color, (x0, y0, x1, y1))


def polygon(c, pts, color):
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]

    def inside(x, y):
        hit = False
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    c.fill(inside, color, (min(xs), min(ys), max(xs), max(ys)))


def line(c, ax, ay, bx, by, width, color):
    dx, dy = bx - ax, by - ay
    ln = math.hypot(dx, dy) or 1.0
    nx, ny = -dy / ln * width / 2, dx / ln * width / 2
    polygon(c, [(ax + nx, ay + ny), (bx + nx, by + ny), (bx - nx, by - ny), (ax - nx, ay - ny)], color)


def star_points(cx, cy, r_out, r_in, n=5, turn=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def grey(v, a=1.0):
    return (v, v, v, a)


WHITE = grey(1.0)
DARK = grey(0.12)
OUTLINE = grey(0.08, 0.9)
MARK = grey(0.55)


# ---- pictures -------------------------------------------------------------------------------

def star(n=64):
    c = Canvas(n, n)
    polygon(c, star_points(32, 34, 31, 13), grey(0.55))
    polygon(c, star_points(32, 34, 26, 10.5), WHITE)
    polygon(c, [(32, 8), (38, 26), (32, 34)], grey(0.85))
    return c


def button(symbol):
    # A light disc with a darker rim and a mid-grey symbol: the image's colour tints the disc,
    # and a white caption on top still reads.
    c = Canvas(96, 96)
    circle(c, 48, 48, 46, grey(0.7))
    circle(c, 48, 48, 41, WHITE)
    symbol(c)
    return c


def sym_fire(c):
    ring(c, 48, 48, 18, 23, MARK)
    for a in range(0, 360, 90):
        t = math.radians(a)
        line(c, 48 + 12 * math.cos(t), 48 + 12 * math.sin(t), 48 + 32 * math.cos(t),
             48 + 32 * math.sin(t), 5, MARK)
    circle(c, 48, 48, 4, MARK)


def sym_rocket(c):
    polygon(c, [(48, 14), (58, 30), (58, 62), (38, 62), (38, 30)], MARK)
    polygon(c, [(38, 50), (28, 70), (38, 64)], MARK)
    polygon(c, [(58, 50), (68, 70), (58, 64)], MARK)
    polygon(c, [(42, 66), (54, 66), (48, 82)], grey(0.7))


def sym_missile(c):
    line(c, 24, 72, 66, 30, 10, MARK)
    polygon(c, [(62, 24), (76, 20), (72, 34)], MARK)
    polygon(c, [(22, 62), (20, 78), (34, 74)], MARK)
    ring(c, 70, 70, 8, 12, grey(0.62))


def sym_zoom_in(c):
    ring(c, 42, 42, 16, 22, MARK)
    line(c, 56, 56, 74, 74, 9, MARK)
    rect(c, 32, 39, 52, 45, MARK)
    rect(c, 39, 32, 45, 52, MARK)


def sym_zoom_out(c):
    ring(c, 42, 42, 16, 22, MARK)
    line(c, 56, 56, 74, 74, 9, MARK)
    rect(c, 32, 39, 52, 45, MARK)


def sym_pause(c):
    rounded(c, 32, 28, 43, 68, 3, MARK)
    rounded(c, 53, 28, 64, 68, 3, MARK)


def sym_play(c):
    polygon(c, [(36, 26), (72, 48), (36, 70)], MARK)


def sym_support(c):
    # A helicopter seen from the side: body, tail, rotor.
    rounded(c, 28, 40, 62, 60, 10, MARK)
    line(c, 58, 48, 80, 42, 6, MARK)
    rect(c, 22, 32, 74, 35, MARK)
    rect(c, 44, 34, 48, 41, MARK)
    rect(c, 32, 64, 62, 67, MARK)


def cash(n=64):
    c = Canvas(n, n)
    rounded(c, 4, 14, 60, 50, 5, (0.16, 0.5, 0.22, 1))
    rounded(c, 8, 18, 56, 46, 3, (0.35, 0.75, 0.38, 1))
    circle(c, 32, 32, 10, (0.16, 0.5, 0.22, 1))
    circle(c, 32, 32, 6, (0.6, 0.9, 0.55, 1))
    return c


def gold(n=64):
    c = Canvas(n, n)
    circle(c, 32, 32, 28, (0.72, 0.5, 0.08, 1))
    circle(c, 32, 32, 23, (1.0, 0.8, 0.2, 1))
    polygon(c, star_points(32, 33, 13, 5.5), (0.85, 0.6, 0.1, 1))
    return c


def energy(n=64):
    c = Canvas(n, n)
    polygon(c, [(38, 2), (12, 36), (30, 36), (24, 62), (52, 26), (34, 26)], (1.0, 0.85, 0.15, 1))
    polygon(c, [(36, 8), (18, 32), (30, 32)], (1.0, 0.97, 0.7, 1))
    return c


def crosshair(n=64):
    c = Canvas(n, n)
    ring(c, 32, 32, 17, 20, WHITE)
    for x0, y0, x1, y1 in ((2, 30, 22, 34), (42, 30, 62, 34), (30, 2, 34, 22), (30, 42, 34, 62)):
        rect(c, x0, y0, x1, y1, WHITE)
    circle(c, 32, 32, 2.5, WHITE)
    return c


def arrow(color, n=64):
    # Points up: the off-screen marker turns it towards its unit.
    c = Canvas(n, n)
    polygon(c, [(32, 3), (60, 40), (42, 40), (42, 61), (22, 61), (22, 40), (4, 40)], OUTLINE)
    polygon(c, [(32, 9), (54, 37), (38, 37), (38, 57), (26, 57), (26, 37), (10, 37)], color)
    return c


def pointer(n=64):
    c = Canvas(n, n)
    polygon(c, [(32, 60), (6, 10), (32, 22), (58, 10)], grey(0.6))
    polygon(c, [(32, 52), (12, 14), (32, 25), (52, 14)], WHITE)
    return c


def hpbar(fill, edge, w=64, h=16):
    c = Canvas(w, h)
    rect(c, 0, 0, w, h, edge)
    rect(c, 2, 2, w - 2, h - 2, fill)
    rect(c, 2, 2, w - 2, h / 2 - 1, tuple(min(1.0, v * 1.25) for v in fill[:3]) + (fill[3],))
    return c


def scorch(n=64):
    c = Canvas(n, n)
    for r, a in ((31, 0.25), (26, 0.4), (20, 0.6), (13, 0.8)):
        circle(c, 32, 32, r, (0.08, 0.06, 0.05, a))
    for k in range(8):
        t = math.radians(k * 45 + 20)
        circle(c, 32 + 22 * math.cos(t), 32 + 22 * math.sin(t), 5 + (k % 3), (0.08, 0.06, 0.05, 0.35))
    return c


def card_frame(n=96):
    # Sliced with a 16-pixel border: the corners keep their size on any card.
    c = Canvas(n, n)
    rounded(c, 0, 0, n, n, 14, grey(0.55))
    rounded(c, 4, 4, n - 4, n - 4, 11, WHITE)
    rounded(c, 10, 10, n - 10, n - 10, 6, grey(0.82))
    return c


def panel(n=64):
    c = Canvas(n, n)
    rounded(c, 0, 0, n, n, 12, grey(0.75))
    rounded(c, 3, 3, n - 3, n - 3, 10, WHITE)
    return c


def portrait(hair, n=128):
    # Head and shoulders in greys: the dialogue's colour tints them.
    c = Canvas(n, n)
    rounded(c, 0, 0, n, n, 12, grey(0.85))
    rounded(c, 20, 84, 108, 140, 30, grey(0.45))
    rect(c, 54, 70, 74, 90, grey(0.7))
    circle(c, 64, 52, 26, grey(0.95))
    hair(c)
    circle(c, 55, 54, 3, DARK)
    circle(c, 73, 54, 3, DARK)
    rect(c, 57, 66, 71, 68, grey(0.4))
    return c


def hair_operator(c):
    # A headset.
    ring(c, 64, 52, 27, 31, DARK)
    rect(c, 30, 40, 98, 52, grey(0.85))
    circle(c, 64, 52, 26, grey(0.95))
    polygon(c, [(38, 40), (64, 24), (90, 40), (88, 34), (64, 20), (40, 34)], grey(0.3))
    rounded(c, 32, 46, 40, 62, 3, DARK)
    line(c, 38, 60, 52, 72, 3, DARK)


def hair_commander(c):
    # A peaked cap.
    polygon(c, [(36, 40), (40, 22), (64, 16), (88, 22), (92, 40)], grey(0.3))
    rect(c, 32, 38, 96, 44, DARK)
    polygon(c, star_points(64, 30, 6, 2.5), grey(1.0))


def super_weapon(n=96):
    c = Canvas(n, n)
    circle(c, 48, 48, 45, (0.35, 0.1, 0.05, 1))
    circle(c, 48, 48, 39, (0.95, 0.45, 0.1, 1))
    polygon(c, star_points(48, 50, 30, 12, n=8), (1.0, 0.85, 0.3, 1))
    circle(c, 48, 50, 10, (1.0, 1.0, 0.85, 1))
    return c


def rank_badge(level, n=64):
    tones = [(0.55, 0.4, 0.25), (0.6, 0.6, 0.62), (0.9, 0.7, 0.2), (0.3, 0.7, 0.8),
             (0.6, 0.3, 0.8), (0.85, 0.25, 0.25), (0.25, 0.75, 0.4), (1.0, 0.9, 0.5)]
    r, g, b = tones[level]
    c = Canvas(n, n)
    polygon(c, [(32, 2), (60, 14), (56, 46), (32, 62), (8, 46), (4, 14)], (r * 0.5, g * 0.5, b * 0.5, 1))
    polygon(c, [(32, 7), (55, 17), (52, 43), (32, 56), (12, 43), (9, 17)], (r, g, b, 1))
    for k in range(min(level + 1, 4)):
        y = 44 - k * 8
        polygon(c, [(20, y), (32, y - 6), (44, y), (44, y + 4), (32, y - 2), (20, y + 4)], WHITE)
    return c


def avatar(kind, n=64):
    tones = [(0.3, 0.5, 0.8), (0.8, 0.4, 0.3), (0.35, 0.7, 0.4), (0.7, 0.55, 0.85)]
    r, g, b = tones[kind]
    c = Canvas(n, n)
    circle(c, 32, 32, 31, (r * 0.6, g * 0.6, b * 0.6, 1))
    circle(c, 32, 32, 28, (r, g, b, 1))
    circle(c, 32, 25, 10, grey(0.95))
    rounded(c, 14, 40, 50, 70, 14, grey(0.95))
    return c


# Unit icons for the start and end panels: side views with each kind's colours.
def unit_icon(draw, n=64):
    c = Canvas(n, n)
    circle(c, 32, 32, 31, (0.1, 0.12, 0.14, 0.85))
    draw(c)
    return c


OLIVE, SAND, STEEL, RUST = (0.42, 0.48, 0.26, 1), (0.78, 0.68, 0.45, 1), (0.55, 0.6, 0.66, 1), (0.7, 0.35, 0.2, 1)
NAVY, WHEEL = (0.25, 0.35, 0.55, 1), (0.15, 0.15, 0.15, 1)


def tank(body, turret, long_barrel=False, twin=False):
    def draw(c):
        rounded(c, 8, 36, 56, 48, 5, WHEEL)
        for x in range(13, 56, 9):
            circle(c, x, 42, 3, grey(0.4))
        polygon(c, [(10, 36), (14, 28), (52, 28), (56, 36)], body)
        rounded(c, 22, 18, 42, 30, 4, turret)
        line(c, 40, 23, 62 if long_barrel else 56, 21, 3.5, turret)
        if twin:
            line(c, 40, 27, 58, 26, 3, turret)
    return draw


def truck(cargo):
    def draw(c):
        rect(c, 8, 22, 40, 42, cargo)
        rounded(c, 40, 28, 56, 42, 3, (0.35, 0.4, 0.3, 1))
        rect(c, 46, 30, 53, 35, (0.6, 0.75, 0.85, 1))
        for x in (16, 30, 48):
            circle(c, x, 44, 5, WHEEL)
    return draw


def draw_fuel(c):
    truck((0.75, 0.2, 0.15, 1))(c)
    rounded(c, 10, 24, 38, 38, 7, (0.9, 0.4, 0.2, 1))


def draw_sms(c):
    truck(OLIVE)(c)
    line(c, 14, 22, 34, 10, 5, STEEL)
    line(c, 18, 24, 38, 12, 5, STEEL)


def draw_soldier_truck(c):
    truck(OLIVE)(c)
    rounded(c, 8, 16, 40, 26, 5, SAND)


def draw_soldier(c):
    circle(c, 32, 14, 6, (0.85, 0.7, 0.55, 1))
    rounded(c, 25, 10, 39, 14, 3, OLIVE)
    rounded(c, 25, 20, 39, 40, 4, OLIVE)
    line(c, 28, 40, 24, 56, 5, (0.3, 0.34, 0.2, 1))
    line(c, 36, 40, 40, 56, 5, (0.3, 0.34, 0.2, 1))
    line(c, 26, 24, 46, 30, 4, WHEEL)


def draw_boat(c):
    polygon(c, [(6, 36), (58, 36), (50, 46), (12, 46)], (0.85, 0.85, 0.8, 1))
    rounded(c, 24, 26, 42, 36, 3, NAVY)
    polygon(c, [(2, 48), (62, 48), (62, 52), (2, 52)], (0.25, 0.5, 0.8, 0.8))


def draw_ship(c):
    polygon(c, [(2, 34), (62, 34), (54, 46), (8, 46)], (0.45, 0.5, 0.55, 1))
    rect(c, 18, 22, 44, 34, (0.6, 0.65, 0.7, 1))
    rect(c, 26, 12, 32, 22, (0.35, 0.4, 0.45, 1))
    line(c, 44, 28, 58, 24, 3, WHEEL)
    polygon(c, [(2, 48), (62, 48), (62, 52), (2, 52)], (0.25, 0.5, 0.8, 0.8))


def draw_torpedo_boat(c):
    polygon(c, [(4, 36), (60, 36), (52, 44), (10, 44)], (0.3, 0.34, 0.3, 1))
    rounded(c, 28, 28, 42, 36, 3, (0.45, 0.5, 0.45, 1))
    rounded(c, 8, 30, 26, 35, 2, RUST)
    polygon(c, [(2, 46), (62, 46), (62, 50), (2, 50)], (0.25, 0.5, 0.8, 0.8))


def draw_gunship(c):
    rounded(c, 14, 26, 48, 40, 7, (0.3, 0.36, 0.3, 1))
    line(c, 46, 32, 60, 28, 4, (0.3, 0.36, 0.3, 1))
    rect(c, 6, 20, 56, 22, WHEEL)
    rect(c, 29, 21, 33, 27, WHEEL)
    rect(c, 18, 43, 44, 45, WHEEL)
    rect(c, 16, 30, 24, 34, (0.6, 0.75, 0.85, 1))


def draw_carrier(c):
    rounded(c, 8, 26, 50, 40, 7, (0.45, 0.45, 0.3, 1))
    line(c, 48, 32, 60, 26, 4, (0.45, 0.45, 0.3, 1))
    rect(c, 4, 18, 30, 20, WHEEL)
    rect(c, 28, 18, 54, 20, WHEEL)
    rect(c, 14, 44, 44, 46, WHEEL)


def draw_quadcopter(c):
    rect(c, 14, 30, 50, 34, WHEEL)
    rounded(c, 24, 26, 40, 38, 4, (0.85, 0.3, 0.2, 1))
    for x in (14, 50):
        rect(c, x - 9, 26, x + 9, 28, grey(0.5))


def draw_drones(c):
    for cx, cy in ((20, 24), (42, 24), (31, 42)):
        polygon(c, [(cx - 10, cy), (cx + 10, cy - 3), (cx + 10, cy + 3)], (0.8, 0.25, 0.2, 1))
        rect(c, cx - 2, cy - 7, cx + 1, cy + 7, WHEEL)


UNIT_ICONS = {
    "icon_soldier": draw_soldier,
    "icon_tank01": tank(OLIVE, OLIVE),
    "icon_tank02": tank(SAND, SAND, long_barrel=True),
    "icon_tank03": tank(STEEL, STEEL, twin=True),
    "icon_tank04": tank(RUST, (0.55, 0.25, 0.15, 1), long_barrel=True, twin=True),
    "icon_truckfuel": draw_fuel,
    "icon_truckssms": draw_sms,
    "icon_trucksoldier": draw_soldier_truck,
    "icon_boat": draw_boat,
    "icon_ship": draw_ship,
    "icon_torpidor": draw_torpedo_boat,
    "icon_gunship": draw_gunship,
    "icon_helicoptercarryer": draw_carrier,
    "icon_quadcopter": draw_quadcopter,
    "icon_drons": draw_drones,
}


# Card art, one per card family: a light symbol the card's colour tints.
def card_art(symbol):
    c = Canvas(96, 96)
    symbol(c)
    return c


LIGHT = grey(0.95)


def art_drone(c):
    rounded(c, 30, 40, 66, 56, 8, LIGHT)
    for x in (16, 80):
        line(c, 48, 48, x, 30, 5, LIGHT)
        rect(c, x - 14, 26, x + 14, 30, grey(0.75))
    line(c, 40, 56, 34, 70, 4, LIGHT)
    line(c, 56, 56, 62, 70, 4, LIGHT)


def art_shooter(c):
    rounded(c, 12, 40, 70, 52, 4, LIGHT)
    rect(c, 68, 43, 88, 49, LIGHT)
    polygon(c, [(22, 52), (34, 52), (30, 74), (18, 74)], LIGHT)
    rounded(c, 40, 52, 54, 62, 3, grey(0.75))


def art_rocket(c):
    line(c, 20, 76, 70, 26, 12, LIGHT)
    polygon(c, [(64, 20), (82, 14), (76, 32)], LIGHT)
    polygon(c, [(14, 66), (12, 84), (30, 82)], grey(0.75))


def art_missile(c):
    rounded(c, 40, 8, 56, 80, 8, LIGHT)
    polygon(c, [(40, 64), (26, 86), (40, 80)], grey(0.75))
    polygon(c, [(56, 64), (70, 86), (56, 80)], grey(0.75))


def art_superweapon(c):
    polygon(c, star_points(48, 48, 40, 16, n=8), LIGHT)
    circle(c, 48, 48, 12, grey(0.75))


def art_reinforcement(c):
    rounded(c, 38, 14, 58, 82, 4, LIGHT)
    rounded(c, 14, 38, 82, 58, 4, LIGHT)


def pictures():
    out = {
        "star": star(),
        "cash": cash(),
        "gold": gold(),
        "energy": energy(),
        "crosshair": crosshair(),
        "arrow_enemy": arrow((0.95, 0.25, 0.2, 1)),
        "arrow_friendly": arrow((0.3, 0.85, 0.4, 1)),
        "pointer_enemy": pointer(),
        "hpbar_back": hpbar((0.18, 0.05, 0.05, 0.85), (0.0, 0.0, 0.0, 0.9)),
        "hpbar_fill": hpbar((0.85, 0.15, 0.12, 1), (0.0, 0.0, 0.0, 0.0)),
        "hpbar_friendly": hpbar((0.25, 0.8, 0.3, 1), (0.0, 0.0, 0.0, 0.0)),
        "scorch": scorch(),
        "card_frame": card_frame(),
        "panel": panel(),
        "PortraitOperator": portrait(hair_operator),
        "PortraitCommander": portrait(hair_commander),
        "SuperWeaponIcon": super_weapon(),
        "hud/btn_fire": button(sym_fire),
        "hud/btn_rocket": button(sym_rocket),
        "hud/btn_missile": button(sym_missile),
        "hud/btn_zoom_in": button(sym_zoom_in),
        "hud/btn_zoom_out": button(sym_zoom_out),
        "hud/btn_pause": button(sym_pause),
        "hud/btn_play": button(sym_play),
        "hud/btn_support": button(sym_support),
    }
    for family, symbol in (("drone", art_drone), ("shooter", art_shooter), ("rocket", art_rocket),
                           ("missile", art_missile), ("superweapon", art_superweapon),
                           ("reinforcement", art_reinforcement)):
        out["cards/" + family] = card_art(symbol)
    for name, draw in UNIT_ICONS.items():
        out[name] = unit_icon(draw)
    for i in range(8):
        out["rank_badge_%d" % i] = rank_badge(i)
    for i in range(4):
        out["avatar_%d" % i] = avatar(i)
    return out


# Slicing borders in pixels: left, bottom, right, top.
BORDERS = {"card_frame": [16, 16, 16, 16], "panel": [12, 12, 12, 12], "hpbar_back": [2, 2, 2, 2]}


# ---- PNG ------------------------------------------------------------------------------------

def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def scanlines(c):
    raw = c.rgba_bytes()
    stride = c.w * 4
    return b"".join(b"\x00" + raw[y * stride:(y + 1) * stride] for y in range(c.h))


def encode_png(c):
    header = struct.pack(">IIBBBBB", c.w, c.h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(scanlines(c), 9)) + chunk(b"IEND", b""))


def decoded_scanlines(data):
    """The raw scanlines of a PNG this tool wrote (8-bit RGBA, no filters), or None."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    pos, idat, size = 8, b"", None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            size = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    try:
        return size, zlib.decompress(idat)
    except zlib.error:
        return None


def borders_text():
    lines = ['    "%s": [%s]' % (k, ", ".join(str(v) for v in BORDERS[k])) for k in sorted(BORDERS)]
    return '{\n  "borders": {\n' + ",\n".join(lines) + "\n  }\n}\n"


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(root, "content", "images"))
    ap.add_argument("--check", action="store_true", help="compare with the files in --out")
    args = ap.parse_args()
    faults = []
    for name, c in sorted(pictures().items()):
        path = os.path.join(args.out, name + ".png")
        if args.check:
            try:
                with open(path, "rb") as f:
                    have = decoded_scanlines(f.read())
            except OSError as e:
                faults.append("%s: cannot read (%s)" % (path, e.strerror))
                continue
            want = (struct.unpack(">IIBBBBB", struct.pack(">IIBBBBB", c.w, c.h, 8, 6, 0, 0, 0)),
                    scanlines(c))
            if have != want:
                faults.append("%s: differs from what image_gen.py draws" % path)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(encode_png(c))
    index = os.path.join(args.out, "images.json")
    if args.check:
        try:
            with open(index, encoding="utf-8") as f:
                if f.read() != borders_text():
                    faults.append("%s: differs from image_gen.py's borders" % index)
        except OSError as e:
            faults.append("%s: cannot read (%s)" % (index, e.strerror))
        for fault in faults:
            print("image-gen: " + fault, file=sys.stderr)
        if faults:
            print("image-gen: run tools/image-gen/image_gen.py to draw them again", file=sys.stderr)
        return 1 if faults else 0
    with open(index, "w", encoding="utf-8") as f:
        f.write(borders_text())
    return 0


if __name__ == "__main__":
    sys.exit(main())
