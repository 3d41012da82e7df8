"""Full-screen backgrounds and the splash wordmark. The backgrounds are stretched
to the window in x and y separately, so their edges stay plain."""
import math
import random
from PIL import Image, ImageDraw
import draw as D

W, H = 640, 1136


def _soft_tiles(img, rnd, count, area, size_range, alpha):
    """A few game tiles floating in the sky, faded back."""
    import atlas_pictures as A
    tiles = [A.tile(c) for c in D.TILE_COLOURS]
    x0, y0, x1, y1 = area
    for i in range(count):
        s = int(rnd.uniform(*size_range))
        cx, cy = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
        t = tiles[i % 5].resize((s * D.SS, s * D.SS), Image.LANCZOS)
        t = t.rotate(rnd.uniform(-25, 25), expand=True, resample=Image.BICUBIC)
        t.putalpha(t.split()[3].point(lambda v: int(v * alpha)))
        img.alpha_composite(t, (int(cx * D.SS - t.width / 2), int(cy * D.SS - t.height / 2)))


def main_bg():
    old = D.SS
    D.SS = 2
    try:
        rnd = random.Random(7)
        img = Image.new("RGBA", (W * D.SS, H * D.SS))
        img.alpha_composite(D.vgradient(img.size, (92, 186, 246), (206, 240, 255)))
        # sun glow behind the logo
        D.fill(img, D.blur(D.ellipse_mask(W, H, (120, 60, 520, 420)), 60 * D.SS), (255, 250, 220), 0.55)
        # clouds
        import symbols as S
        for (x, y, s, a) in ((-30, 120, 200, 0.9), (470, 300, 190, 0.85), (60, 560, 150, 0.6), (430, 700, 170, 0.55)):
            m = S.cloud(W, H, (x, y, x + s, y + s * 0.6))
            D.fill(img, m, (255, 255, 255), a)
        # floating tiles, faint, away from the edges
        _soft_tiles(img, rnd, 10, (90, 440, 550, 830), (22, 40), 0.55)
        # rolling hills along the bottom, behind the wooden bar
        for (cy, r, col) in ((1120, 520, (150, 210, 70)), (1180, 620, (118, 186, 52))):
            m = D.ellipse_mask(W, H, (W / 2 - r * 1.2, cy - r * 0.45, W / 2 + r * 1.2, cy + r))
            D.fill(img, m, col)
        hill = D.ellipse_mask(W, H, (-260, 900, 380, 1500))
        D.fill(img, hill, (134, 200, 60))
        hill2 = D.ellipse_mask(W, H, (300, 940, 940, 1540))
        D.fill(img, hill2, (110, 180, 48))
        out = D.finish(img, W, H).convert("RGB")
    finally:
        D.SS = old
    return out


def game_bg():
    old = D.SS
    D.SS = 2
    try:
        rnd = random.Random(11)
        img = Image.new("RGBA", (W * D.SS, H * D.SS))
        img.alpha_composite(D.vgradient(img.size, (40, 96, 140), (24, 52, 92)))
        D.fill(img, D.blur(D.ellipse_mask(W, H, (-100, 150, 740, 1000)), 90 * D.SS), (70, 150, 190), 0.45)
        # a soft diagonal weave of rounded squares, barely there
        lay = D.mask(W, H)
        d = ImageDraw.Draw(lay)
        step = 80
        for j in range(-2, H // step + 3):
            for i in range(-2, W // step + 3):
                cx = i * step + (step / 2 if j % 2 else 0)
                cy = j * step
                s = 30
                d.rounded_rectangle([(cx - s) * D.SS, (cy - s) * D.SS, (cx + s) * D.SS, (cy + s) * D.SS],
                                    radius=10 * D.SS, fill=255)
        D.fill(img, lay, (255, 255, 255), 0.028)
        for _ in range(18):
            r = rnd.uniform(20, 70)
            cx, cy = rnd.uniform(60, 580), rnd.uniform(80, 1060)
            D.fill(img, D.blur(D.ellipse_mask(W, H, (cx - r, cy - r, cx + r, cy + r)), 10 * D.SS),
                   (180, 230, 255), rnd.uniform(0.04, 0.1))
        out = D.finish(img, W, H).convert("RGB")
    finally:
        D.SS = old
    return out
