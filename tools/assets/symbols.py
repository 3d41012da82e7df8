"""Symbol shapes as masks. Each function takes the canvas size (w, h) and a box
(x0, y0, x1, y1) in final pixels and returns a supersampled mask of the shape."""
import math
from PIL import ImageDraw
from draw import (SS, mask, ellipse_mask, poly_mask, rrect_mask, line_mask, union,
                  subtract, intersect, star_points, shift, grow)


def _geom(box):
    x0, y0, x1, y1 = box
    return x0, y0, x1 - x0, y1 - y0, (x0 + x1) / 2, (y0 + y1) / 2


def star(w, h, box):
    x0, y0, bw, bh, cx, cy = _geom(box)
    r = min(bw, bh) / 2
    m = poly_mask(w, h, star_points(cx, cy + r * 0.08, r, r * 0.45))
    return m


def heart(w, h, box):
    x0, y0, bw, bh, cx, cy = _geom(box)
    pts = []
    for i in range(200):
        t = 2 * math.pi * i / 200
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x / 34 * bw, cy - y / 32 * bh + bh * 0.04))
    return poly_mask(w, h, pts)


def moon(w, h, box):
    x0, y0, bw, bh, cx, cy = _geom(box)
    r = min(bw, bh) / 2
    a = ellipse_mask(w, h, (cx - r, cy - r, cx + r, cy + r))
    b = ellipse_mask(w, h, (cx - r * 0.45, cy - r * 1.05, cx + r * 1.35, cy + r * 0.65))
    return subtract(a, b)


def drop(w, h, box):
    x0, y0, bw, bh, cx, cy = _geom(box)
    r = bw * 0.36
    by = y0 + bh - r
    circ = ellipse_mask(w, h, (cx - r, by - r, cx + r, by + r))
    tip = poly_mask(w, h, [(cx, y0), (cx + r * 0.97, by - r * 0.25), (cx - r * 0.97, by - r * 0.25)])
    return union(circ, tip)


def leaf(w, h, box):
    x0, y0, bw, bh, cx, cy = _geom(box)
    pts = []
    for i in range(100):
        t = math.pi * i / 99
        pts.append((x0 + bw * 0.12 + (bw * 0.76) * i / 99, cy - math.sin(t) * bh * 0.36 - (i / 99 - 0.5) * bh * 0.5))
    for i in range(100):
        t = math.pi * (99 - i) / 99
        pts.append((x0 + bw * 0.12 + (bw * 0.76) * (99 - i) / 99, cy + math.sin(t) * bh * 0.30 - ((99 - i) / 99 - 0.5) * bh * 0.5))
    m = poly_mask(w, h, pts)
    vein = line_mask(w, h, [(x0 + bw * 0.2, cy + bh * 0.2), (x0 + bw * 0.8, cy - bh * 0.2)], bw * 0.06)
    stem = line_mask(w, h, [(x0 + bw * 0.14, cy + bh * 0.26), (x0 + bw * 0.02, cy + bh * 0.38)], bw * 0.08)
    return union(subtract(m, vein), stem)


def diamond(w, h, box):
    x0, y0, bw, bh, cx, cy = _geom(box)
    top = y0 + bh * 0.16
    mid = y0 + bh * 0.40
    pts = [(x0 + bw * 0.25, top), (x0 + bw * 0.75, top), (x0 + bw, mid), (cx, y0 + bh * 0.95), (x0, mid)]
    m = poly_mask(w, h, pts)
    cut = line_mask(w, h, [(x0 + bw * 0.05, mid), (x0 + bw * 0.95, mid)], bw * 0.05, False)
    cut2 = line_mask(w, h, [(x0 + bw * 0.38, mid), (cx, y0 + bh * 0.85)], bw * 0.045, False)
    cut3 = line_mask(w, h, [(x0 + bw * 0.62, mid), (cx, y0 + bh * 0.85)], bw * 0.045, False)
    return subtract(m, union(cut, cut2, cut3))


def note(w, h, box):
    x0, y0, bw, bh, cx, cy = _geom(box)
    hr = bw * 0.20
    h1 = ellipse_mask(w, h, (x0 + bw * 0.05, y0 + bh * 0.70, x0 + bw * 0.05 + hr * 2.3, y0 + bh * 0.70 + hr * 1.8))
    h2 = ellipse_mask(w, h, (x0 + bw * 0.55, y0 + bh * 0.60, x0 + bw * 0.55 + hr * 2.3, y0 + bh * 0.60 + hr * 1.8))
    s1 = poly_mask(w, h, [(x0 + bw * 0.42, y0 + bh * 0.18), (x0 + bw * 0.52, y0 + bh * 0.18),
                          (x0 + bw * 0.52, y0 + bh * 0.80), (x0 + bw * 0.42, y0 + bh * 0.80)])
    s2 = poly_mask(w, h, [(x0 + bw * 0.92, y0 + bh * 0.06), (x0 + bw * 1.0, y0 + bh * 0.06),
                          (x0 + bw * 1.0, y0 + bh * 0.70), (x0 + bw * 0.92, y0 + bh * 0.70)])
    beam = poly_mask(w, h, [(x0 + bw * 0.42, y0 + bh * 0.18), (x0 + bw * 1.0, y0 + bh * 0.04),
                            (x0 + bw * 1.0, y0 + bh * 0.22), (x0 + bw * 0.42, y0 + bh * 0.36)])
    return union(h1, h2, s1, s2, beam)


def bolt(w, h, box):
    x0, y0, bw, bh, cx, cy = _geom(box)
    p = lambda u, v: (x0 + bw * u, y0 + bh * v)
    return poly_mask(w, h, [p(0.62, 0.0), p(0.18, 0.56), p(0.46, 0.56), p(0.34, 1.0),
                            p(0.84, 0.40), p(0.54, 0.40), p(0.70, 0.0)])


def flower(w, h, box):
    x0, y0, bw, bh, cx, cy = _geom(box)
    r = min(bw, bh) / 2
    pr = r * 0.36
    ms = []
    for i in range(5):
        a = math.radians(-90 + i * 72)
        px, py = cx + math.cos(a) * r * 0.58, cy + math.sin(a) * r * 0.58
        ms.append(ellipse_mask(w, h, (px - pr, py - pr, px + pr, py + pr)))
    petals = union(*ms)
    hole = ellipse_mask(w, h, (cx - r * 0.30, cy - r * 0.30, cx + r * 0.30, cy + r * 0.30))
    ring = subtract(grow(hole, int(r * 0.10 * SS)), hole)
    return subtract(union(petals, ellipse_mask(w, h, (cx - r * 0.4, cy - r * 0.4, cx + r * 0.4, cy + r * 0.4))), ring)


def cloud(w, h, box):
    x0, y0, bw, bh, cx, cy = _geom(box)
    p = lambda u, v, r: ellipse_mask(w, h, (x0 + bw * (u - r), y0 + bh * v - bw * r, x0 + bw * (u + r), y0 + bh * v + bw * r))
    body = rrect_mask(w, h, (x0 + bw * 0.02, y0 + bh * 0.52, x0 + bw * 0.98, y0 + bh * 0.86), bh * 0.17)
    return union(body, p(0.30, 0.58, 0.2), p(0.56, 0.46, 0.27), p(0.80, 0.62, 0.17))


def crown(w, h, box):
    x0, y0, bw, bh, cx, cy = _geom(box)
    p = lambda u, v: (x0 + bw * u, y0 + bh * v)
    m = poly_mask(w, h, [p(0.04, 0.28), p(0.30, 0.56), p(0.5, 0.18), p(0.70, 0.56), p(0.96, 0.28),
                         p(0.86, 0.80), p(0.14, 0.80)])
    band = rrect_mask(w, h, (x0 + bw * 0.12, y0 + bh * 0.78, x0 + bw * 0.88, y0 + bh * 0.94), bh * 0.04)
    balls = [ellipse_mask(w, h, (x0 + bw * (u - 0.08), y0 + bh * (v - 0.08), x0 + bw * (u + 0.08), y0 + bh * (v + 0.08)))
             for u, v in ((0.04, 0.24), (0.5, 0.12), (0.96, 0.24))]
    return union(m, band, *balls)


def paw(w, h, box):
    x0, y0, bw, bh, cx, cy = _geom(box)
    e = lambda u, v, rx, ry: ellipse_mask(w, h, (x0 + bw * (u - rx), y0 + bh * (v - ry), x0 + bw * (u + rx), y0 + bh * (v + ry)))
    return union(e(0.5, 0.70, 0.27, 0.23), e(0.16, 0.42, 0.11, 0.14), e(0.38, 0.22, 0.12, 0.15),
                 e(0.62, 0.22, 0.12, 0.15), e(0.84, 0.42, 0.11, 0.14))


TILE_ICONS = [star, heart, moon, drop, leaf, diamond, note, bolt, flower, cloud, crown, paw]
TILE_ICON_NAMES = ["star", "heart", "moon", "drop", "leaf", "gem", "note", "bolt", "flower", "cloud", "crown", "paw"]


# --- UI symbols -------------------------------------------------------------------

def check(w, h, box):
    x0, y0, bw, bh, cx, cy = _geom(box)
    return line_mask(w, h, [(x0 + bw * 0.1, y0 + bh * 0.55), (x0 + bw * 0.4, y0 + bh * 0.85),
                            (x0 + bw * 0.92, y0 + bh * 0.18)], bw * 0.2)


def cross(w, h, box):
    x0, y0, bw, bh, cx, cy = _geom(box)
    a = line_mask(w, h, [(x0 + bw * 0.15, y0 + bh * 0.15), (x0 + bw * 0.85, y0 + bh * 0.85)], bw * 0.2)
    b = line_mask(w, h, [(x0 + bw * 0.85, y0 + bh * 0.15), (x0 + bw * 0.15, y0 + bh * 0.85)], bw * 0.2)
    return union(a, b)


def down_arrow(w, h, box):
    x0, y0, bw, bh, cx, cy = _geom(box)
    shaft = line_mask(w, h, [(cx, y0 + bh * 0.08), (cx, y0 + bh * 0.62)], bw * 0.2)
    head = line_mask(w, h, [(x0 + bw * 0.18, y0 + bh * 0.45), (cx, y0 + bh * 0.72), (x0 + bw * 0.82, y0 + bh * 0.45)], bw * 0.2)
    tray = line_mask(w, h, [(x0 + bw * 0.08, y0 + bh * 0.72), (x0 + bw * 0.08, y0 + bh * 0.92),
                            (x0 + bw * 0.92, y0 + bh * 0.92), (x0 + bw * 0.92, y0 + bh * 0.72)], bw * 0.14)
    return union(shaft, head, tray)


def pause_bars(w, h, box):
    x0, y0, bw, bh, cx, cy = _geom(box)
    return union(rrect_mask(w, h, (x0 + bw * 0.18, y0, x0 + bw * 0.42, y0 + bh), bw * 0.08),
                 rrect_mask(w, h, (x0 + bw * 0.58, y0, x0 + bw * 0.82, y0 + bh), bw * 0.08))


def speaker(w, h, box, on=True):
    x0, y0, bw, bh, cx, cy = _geom(box)
    p = lambda u, v: (x0 + bw * u, y0 + bh * v)
    body = union(rrect_mask(w, h, (x0 + bw * 0.02, y0 + bh * 0.34, x0 + bw * 0.30, y0 + bh * 0.66), bw * 0.05),
                 poly_mask(w, h, [p(0.16, 0.34), p(0.52, 0.08), p(0.52, 0.92), p(0.16, 0.66)]))
    if on:
        waves = []
        for r in (0.22, 0.40):
            m = mask(w, h)
            d = ImageDraw.Draw(m)
            ccx, ccy = (x0 + bw * 0.50) * SS, cy * SS
            rr = bw * r * SS
            d.arc([ccx - rr, ccy - rr, ccx + rr, ccy + rr], -50, 50, fill=255, width=int(bw * 0.1 * SS))
            waves.append(m)
        return union(body, *waves)
    a = line_mask(w, h, [p(0.64, 0.32), p(0.94, 0.68)], bw * 0.12)
    b = line_mask(w, h, [p(0.94, 0.32), p(0.64, 0.68)], bw * 0.12)
    return union(body, a, b)


def trophy(w, h, box):
    x0, y0, bw, bh, cx, cy = _geom(box)
    p = lambda u, v: (x0 + bw * u, y0 + bh * v)
    cup = union(poly_mask(w, h, [p(0.2, 0.06), p(0.8, 0.06), p(0.76, 0.34), p(0.24, 0.34)]),
                ellipse_mask(w, h, (x0 + bw * 0.22, y0 + bh * 0.10, x0 + bw * 0.78, y0 + bh * 0.62)))
    handles = []
    for side in (0, 1):
        m = mask(w, h)
        d = ImageDraw.Draw(m)
        ux = 0.2 if side == 0 else 0.8
        rr = bw * 0.15 * SS
        ccx, ccy = (x0 + bw * ux) * SS, (y0 + bh * 0.25) * SS
        d.arc([ccx - rr, ccy - rr, ccx + rr, ccy + rr], 90 if side == 0 else -90, 270 if side == 0 else 90,
              fill=255, width=int(bw * 0.07 * SS))
        handles.append(m)
    stem = poly_mask(w, h, [p(0.44, 0.58), p(0.56, 0.58), p(0.6, 0.78), p(0.4, 0.78)])
    base = rrect_mask(w, h, (x0 + bw * 0.26, y0 + bh * 0.78, x0 + bw * 0.74, y0 + bh * 0.96), bw * 0.04)
    return union(cup, stem, base, *handles)


def podium(w, h, box):
    x0, y0, bw, bh, cx, cy = _geom(box)
    r = bw * 0.04
    a = rrect_mask(w, h, (x0, y0 + bh * 0.55, x0 + bw * 0.32, y0 + bh), r)
    b = rrect_mask(w, h, (x0 + bw * 0.34, y0 + bh * 0.30, x0 + bw * 0.66, y0 + bh), r)
    c = rrect_mask(w, h, (x0 + bw * 0.68, y0 + bh * 0.68, x0 + bw, y0 + bh), r)
    s = poly_mask(w, h, star_points(cx, y0 + bh * 0.12, bw * 0.13, bw * 0.06))
    return union(a, b, c, s)


def grid4(w, h, box):
    x0, y0, bw, bh, cx, cy = _geom(box)
    r = bw * 0.1
    g = 0.08
    ms = [rrect_mask(w, h, (x0 + bw * u, y0 + bh * v, x0 + bw * (u + 0.5 - g / 2), y0 + bh * (v + 0.5 - g / 2)), r)
          for u in (0, 0.5 + g / 2) for v in (0, 0.5 + g / 2)]
    return ms  # four squares, coloured separately by the caller


def play_triangle(w, h, box):
    x0, y0, bw, bh, cx, cy = _geom(box)
    return poly_mask(w, h, [(x0 + bw * 0.2, y0), (x0 + bw, cy), (x0 + bw * 0.2, y0 + bh)])


def circle_arrows(w, h, box):
    x0, y0, bw, bh, cx, cy = _geom(box)
    r = min(bw, bh) / 2 * 0.72
    out = []
    for start in (20, 200):
        m = mask(w, h)
        d = ImageDraw.Draw(m)
        rr = r * SS
        d.arc([cx * SS - rr, cy * SS - rr, cx * SS + rr, cy * SS + rr], start, start + 130,
              fill=255, width=int(bw * 0.14 * SS))
        a = math.radians(start + 130)
        tx, ty = cx + r * math.cos(a), cy + r * math.sin(a)
        ta = a + math.pi / 2
        hl = bw * 0.2
        pts = [(tx + math.cos(ta) * hl * 0.9, ty + math.sin(ta) * hl * 0.9),
               (tx + math.cos(ta + 2.1) * hl * 0.75, ty + math.sin(ta + 2.1) * hl * 0.75),
               (tx + math.cos(ta - 2.1) * hl * 0.75, ty + math.sin(ta - 2.1) * hl * 0.75)]
        out.append(m)
        out.append(poly_mask(w, h, pts))
    return union(*out)


def hammer_head(w, h, box):
    """Returns (head, handle) masks of a toy mallet tilted 35 degrees."""
    x0, y0, bw, bh, cx, cy = _geom(box)
    ang = math.radians(-35)

    def rot(pts, ox, oy):
        return [(ox + (x - ox) * math.cos(ang) - (y - oy) * math.sin(ang),
                 oy + (x - ox) * math.sin(ang) + (y - oy) * math.cos(ang)) for x, y in pts]
    ox, oy = cx, cy
    hw, hh = bw * 0.62, bh * 0.30
    head = [(cx - hw / 2, y0 + bh * 0.10), (cx + hw / 2, y0 + bh * 0.10),
            (cx + hw / 2, y0 + bh * 0.10 + hh), (cx - hw / 2, y0 + bh * 0.10 + hh)]
    handle = [(cx - bw * 0.07, y0 + bh * 0.38), (cx + bw * 0.07, y0 + bh * 0.38),
              (cx + bw * 0.07, y0 + bh * 0.98), (cx - bw * 0.07, y0 + bh * 0.98)]
    hm = poly_mask(w, h, rot(head, ox, oy))
    # round the head's ends with ellipses
    ends = []
    for ex in (cx - hw / 2, cx + hw / 2):
        e = [(ex + bw * 0.05 * math.cos(t / 20 * 2 * math.pi), y0 + bh * 0.10 + hh / 2 + hh / 2 * math.sin(t / 20 * 2 * math.pi)) for t in range(20)]
        ends.append(poly_mask(w, h, rot(e, ox, oy)))
    return union(hm, *ends), poly_mask(w, h, rot(handle, ox, oy))


def wand(w, h, box):
    """Returns (stick, tip star, sparkles) masks of a magic wand."""
    x0, y0, bw, bh, cx, cy = _geom(box)
    stick = line_mask(w, h, [(x0 + bw * 0.12, y0 + bh * 0.9), (x0 + bw * 0.58, y0 + bh * 0.44)], bw * 0.12)
    tip = poly_mask(w, h, star_points(x0 + bw * 0.66, y0 + bh * 0.34, bw * 0.30, bw * 0.13))
    sp = []
    for u, v, r in ((0.2, 0.2, 0.09), (0.9, 0.72, 0.08), (0.93, 0.1, 0.06)):
        sp.append(poly_mask(w, h, star_points(x0 + bw * u, y0 + bh * v, bw * r, bw * r * 0.3, n=4, rot=0)))
    return stick, tip, union(*sp)


def arrow_up(w, h, box):
    x0, y0, bw, bh, cx, cy = _geom(box)
    p = lambda u, v: (x0 + bw * u, y0 + bh * v)
    return poly_mask(w, h, [p(0.5, 0.0), p(0.95, 0.48), p(0.66, 0.48), p(0.66, 1.0), p(0.34, 1.0), p(0.34, 0.48), p(0.05, 0.48)])


def exclaim(w, h, box):
    x0, y0, bw, bh, cx, cy = _geom(box)
    bar = rrect_mask(w, h, (cx - bw * 0.13, y0, cx + bw * 0.13, y0 + bh * 0.66), bw * 0.13)
    dot = ellipse_mask(w, h, (cx - bw * 0.14, y0 + bh * 0.74, cx + bw * 0.14, y0 + bh * 1.0))
    return union(bar, dot)
