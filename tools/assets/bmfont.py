"""Bitmap fonts in the AngelCode BMFont text format: white glyphs on one PNG page,
optionally with a dark outline. Latin letters and digits come from the rounded
display font in every language so numbers look the same everywhere."""
from PIL import Image, ImageDraw, ImageFilter
import draw as D
import fonts_src as F

SS = 4


class FontSpec:
    def __init__(self, name, lang, size, outline, cjk_size=None):
        self.name = name          # file stem, e.g. "star_en_o"
        self.lang = lang          # "EN", "TC" or "JP": which CJK face to use
        self.size = size          # Latin pixel size
        self.cjk_size = cjk_size or size
        self.outline = outline    # outline width in pixels (0 = plain)


class MissingGlyph(Exception):
    pass


def _source(spec, ch):
    lat = F.latin(spec.size * SS)
    if spec.lang in ("TC", "JP") and (F.is_cjk(ch) or not F.has_glyph(lat, ch)):
        f = F.cjk(spec.cjk_size * SS, spec.lang)
        if not F.has_glyph(f, ch):
            raise MissingGlyph("%s: no glyph for U+%04X" % (spec.name, ord(ch)))
        return f, spec.cjk_size
    if not F.has_glyph(lat, ch):
        raise MissingGlyph("%s: no glyph for U+%04X" % (spec.name, ord(ch)))
    return lat, spec.size


def _glyph(spec, ch, base_px):
    """Renders one glyph; returns (image or None, xoffset, yoffset, xadvance)."""
    f, _ = _source(spec, ch)
    adv = f.getlength(ch) / SS
    o = spec.outline
    margin = (o + 4) * SS
    bb = f.getbbox(ch, anchor="ls")
    if bb[2] <= bb[0] or bb[3] <= bb[1]:
        return None, 0, 0, int(round(adv + (o if o else 0)))
    # canvas whose origin sits on an SS grid, so offsets come out whole
    x0 = (bb[0] - margin) // SS * SS
    y0 = (bb[1] - margin) // SS * SS
    x1 = -(-(bb[2] + margin) // SS) * SS
    y1 = -(-(bb[3] + margin + (2 * SS if o else 0)) // SS) * SS
    w, h = x1 - x0, y1 - y0
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).text((-x0, -y0), ch, font=f, fill=255, anchor="ls")
    if f is F.latin(spec.size * SS):
        m = D.grow(m, 2)  # the display face is a little light for game labels
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    if o:
        ring = D.grow(m, o * SS)
        drop = D.shift(ring, 0, 2 * SS)
        D.fill(img, D.union(ring, drop), D.INK)
    else:
        # the plain font keeps a faint shadow so white text reads on light faces
        D.fill(img, D.blur(D.shift(m, 0, SS), SS), (0, 0, 0), 0.35)
    D.fill(img, m, (255, 255, 255))
    small = img.convert("RGBa").resize((w // SS, h // SS), Image.LANCZOS).convert("RGBA")
    bbox = small.getbbox()
    if not bbox:
        return None, 0, 0, int(round(adv))
    small = small.crop(bbox)
    xoff = x0 // SS + bbox[0] - (o if o else 0) + (o if o else 0)
    yoff = base_px + y0 // SS + bbox[1]
    xadv = int(round(adv + o))
    return small, xoff, yoff, xadv


def build(spec, chars):
    """Returns (fnt text, page image, {char: glyph record})."""
    lat = F.latin(spec.size * SS)
    asc, desc = lat.getmetrics()
    base = int(round(asc / SS)) + spec.outline
    line_h = int(round((asc + desc) / SS)) + 2 * spec.outline + 2
    if spec.lang in ("TC", "JP"):
        cj = F.cjk(spec.cjk_size * SS, spec.lang)
        line_h = max(line_h, int(round(spec.cjk_size * 1.3)) + 2 * spec.outline)
    glyphs = {}
    for ch in sorted(set(chars)):
        if ch in "\n\r\t":
            continue
        glyphs[ch] = _glyph(spec, ch, base)
    # pack on a shelf, tallest first
    order = sorted(glyphs, key=lambda c: (-(glyphs[c][0].height if glyphs[c][0] else 0), ord(c)))
    pad = 2
    for width in (256, 512, 1024, 2048):
        x = y = pad
        shelf = 0
        pos = {}
        for c in order:
            im = glyphs[c][0]
            if im is None:
                pos[c] = (0, 0, 0, 0)
                continue
            if x + im.width + pad > width:
                x = pad
                y += shelf + pad
                shelf = 0
            pos[c] = (x, y, im.width, im.height)
            x += im.width + pad
            shelf = max(shelf, im.height)
        height = 64
        while height < y + shelf + pad:
            height *= 2
        if height <= width:
            break
    page = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for c in order:
        im = glyphs[c][0]
        if im is not None:
            page.paste(im, pos[c][:2])
    face = "HueDrop Rounded" if spec.lang == "EN" else "HueDrop Rounded " + spec.lang
    lines = [
        'info face="%s" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
        'padding=0,0,0,0 spacing=%d,%d outline=%d' % (face, spec.size, pad, pad, spec.outline),
        "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0 alphaChnl=0 redChnl=0 "
        "greenChnl=0 blueChnl=0" % (line_h, base, width, height),
        'page id=0 file="%s.png"' % spec.name,
        "chars count=%d" % len(glyphs),
    ]
    records = {}
    for c in sorted(glyphs, key=ord):
        im, xo, yo, xa = glyphs[c]
        x, y, w, h = pos[c]
        if im is None:
            xo = yo = 0
        records[c] = (x, y, w, h, xo, yo, xa)
        lines.append("char id=%-5d x=%-4d y=%-4d width=%-3d height=%-3d xoffset=%-3d yoffset=%-3d "
                     "xadvance=%-3d page=0  chnl=15" % (ord(c), x, y, w, h, xo, yo, xa))
    return "\n".join(lines) + "\n", page, records
