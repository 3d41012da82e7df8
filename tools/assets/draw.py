"""Drawing helpers: everything is drawn at SS times the final size and scaled down,
which gives smooth, anti-aliased edges with plain PIL primitives."""
import math
from PIL import Image, ImageDraw, ImageFilter, ImageChops

SS = 4  # supersampling factor

# One palette for the whole game; the five tile colours vary in lightness as well as hue
# so that they stay apart under the common forms of colour blindness.
TILE_COLOURS = [(214, 52, 40), (250, 226, 50), (40, 215, 150), (62, 84, 238), (205, 110, 215)]
INK = (44, 30, 62)           # the dark outline used by icons, words and fonts
GOLD = (255, 196, 40)
GOLD_DARK = (196, 120, 20)
BRAND_GREEN = (162, 189, 49)  # splash and dialog colour


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def lighter(c, t):
    return mix(c, (255, 255, 255), t)


def darker(c, t):
    return mix(c, (0, 0, 0), t)


def canvas(w, h):
    """Transparent RGBA canvas at supersampled size."""
    return Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))


def mask(w, h):
    return Image.new("L", (w * SS, h * SS), 0)


def finish(img, w, h):
    """Scale a supersampled canvas to its final size with premultiplied alpha,
    so transparent edges do not pick up dark fringes."""
    return img.convert("RGBa").resize((w, h), Image.LANCZOS).convert("RGBA")


def vgradient(size, top, bottom):
    w, h = size
    col = Image.new("RGBA", (1, h))
    for y in range(h):
        c = mix(top, bottom, y / max(1, h - 1))
        col.putpixel((0, y), c + (255,) if len(c) == 3 else c)
    return col.resize((w, h))


def radial(size, inner, outer, centre=None, radius=None):
    w, h = size
    cx, cy = centre if centre else (w / 2, h / 2)
    rad = radius if radius else math.hypot(w, h) / 2
    small = Image.new("RGBA", (max(1, w // 8), max(1, h // 8)))
    sw, sh = small.size
    for y in range(sh):
        for x in range(sw):
            d = math.hypot((x + 0.5) * w / sw - cx, (y + 0.5) * h / sh - cy) / rad
            c = mix(inner, outer, min(1.0, d))
            small.putpixel((x, y), c + (255,) if len(c) == 3 else c)
    return small.resize((w, h), Image.BILINEAR)


def fill(img, m, paint, alpha=1.0):
    """Paint (a colour tuple or an RGBA image of img's size) through mask m."""
    if isinstance(paint, tuple):
        layer = Image.new("RGBA", img.size, paint + (255,) if len(paint) == 3 else paint)
    else:
        layer = paint
    if alpha < 1.0:
        m = m.point(lambda v: int(v * alpha))
    la = ImageChops.multiply(layer.split()[3], m)
    layer = layer.copy()
    layer.putalpha(la)
    img.alpha_composite(layer)


_GROW_LUT = [0 if v <= 2 else 255 if v >= 6 else (v - 2) * 255 // 4 for v in range(256)]


def grow(m, px):
    """Dilate a mask by about px supersampled pixels: a Gaussian blur cut at the
    level a straight edge reaches at that distance. Rank filters are far slower."""
    if px <= 0:
        return m
    if px <= 2:
        return m.filter(ImageFilter.MaxFilter(int(px) * 2 + 1))
    return m.filter(ImageFilter.GaussianBlur(px / 2.0)).point(_GROW_LUT)


def shrink(m, px):
    if px <= 0:
        return m
    return ImageChops.invert(grow(ImageChops.invert(m), px))


def blur(m, r):
    return m.filter(ImageFilter.GaussianBlur(r))


def shift(m, dx, dy):
    out = Image.new(m.mode, m.size, 0)
    out.paste(m, (dx, dy))
    return out


def shadow(img, m, dx=0, dy=3, r=3, alpha=0.35, colour=(20, 10, 40)):
    s = blur(shift(m, dx * SS, dy * SS), r * SS)
    fill(img, s, colour, alpha)


def rrect_mask(w, h, box, radius):
    """Rounded rectangle mask; box and radius in final (not supersampled) pixels."""
    m = mask(w, h)
    x0, y0, x1, y1 = box
    ImageDraw.Draw(m).rounded_rectangle([x0 * SS, y0 * SS, x1 * SS - 1, y1 * SS - 1],
                                        radius=radius * SS, fill=255)
    return m


def ellipse_mask(w, h, box):
    m = mask(w, h)
    x0, y0, x1, y1 = box
    ImageDraw.Draw(m).ellipse([x0 * SS, y0 * SS, x1 * SS - 1, y1 * SS - 1], fill=255)
    return m


def poly_mask(w, h, pts):
    m = mask(w, h)
    ImageDraw.Draw(m).polygon([(x * SS, y * SS) for x, y in pts], fill=255)
    return m


def union(*ms):
    out = ms[0]
    for m in ms[1:]:
        out = ImageChops.lighter(out, m)
    return out


def subtract(a, b):
    return ImageChops.subtract(a, b)


def intersect(a, b):
    return ImageChops.multiply(a, b)


def line_mask(w, h, pts, width, round_caps=True):
    m = mask(w, h)
    d = ImageDraw.Draw(m)
    sp = [(x * SS, y * SS) for x, y in pts]
    d.line(sp, fill=255, width=int(width * SS), joint="curve")
    if round_caps:
        r = width * SS / 2
        for x, y in (sp[0], sp[-1]):
            d.ellipse([x - r, y - r, x + r, y + r], fill=255)
    return m


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def sticker(img, m, body, outline=INK, outline_px=3, white_px=0, shade=True, drop=True):
    """A filled shape with a dark outline (and optional white rim), soft drop shadow
    and a top light: the common look of every symbol in the game."""
    outer = m
    if white_px:
        outer = grow(m, white_px * SS)
    ring = grow(outer, outline_px * SS)
    if drop:
        shadow(img, ring, dy=2, r=2, alpha=0.30)
    fill(img, ring, outline)
    if white_px:
        fill(img, outer, (255, 255, 255))
    fill(img, m, body)
    if shade:
        # darken the lower part slightly for volume
        w, h = img.size
        g = vgradient((w, h), (255, 255, 255, 0), (0, 0, 0, 70))
        bb = m.getbbox()
        if bb:
            g = Image.new("RGBA", (w, h), (0, 0, 0, 0))
            gg = vgradient((w, bb[3] - bb[1]), (255, 255, 255, 40), (0, 0, 0, 60))
            g.paste(gg, (0, bb[1]))
            lay = g.copy()
            lay.putalpha(ImageChops.multiply(g.split()[3], m))
            img.alpha_composite(lay)
