"""Pictures with words, one set per language folder, and the two wordmarks."""
from PIL import Image, ImageDraw
import draw as D
from draw import (SS, TILE_COLOURS, INK, GOLD, GOLD_DARK, BRAND_GREEN, canvas, finish, fill,
                  vgradient, rrect_mask, ellipse_mask, poly_mask, grow, shrink, blur, shift,
                  shadow, union, subtract, lighter, darker, mask)
import fonts_src as F
import atlas_pictures as A

WORDS = {
    "EN": {"play": "PLAY", "continue": "CONTINUE", "menu": "MENU", "awesome": "NEXT",
           "loose": "RETRY", "ready": "READY", "go": "GO!", "title": "Hue Drop"},
    "TC": {"play": "開始", "continue": "繼續", "menu": "選單", "awesome": "下一關",
           "loose": "再玩一次", "ready": "預備", "go": "出發！", "title": "繽紛方塊"},
}


def text_mask(text, lang, px, w, h, centre, max_w=None, weight=0):
    """Mask of text, centred at centre (final px), shrunk to fit max_w."""
    size = px
    while True:
        f = F.latin(size * SS) if lang == "EN" else F.cjk(size * SS, lang)
        bb = f.getbbox(text)
        tw = bb[2] - bb[0]
        if max_w is None or tw <= max_w * SS or size < 10:
            break
        size -= 2
    m = mask(w, h)
    d = ImageDraw.Draw(m)
    th = bb[3] - bb[1]
    x = centre[0] * SS - tw / 2 - bb[0]
    y = centre[1] * SS - th / 2 - bb[1]
    d.text((x, y), text, font=f, fill=255)
    if weight:
        m = grow(m, weight)
    return m


def outlined_text(img, m, top, bottom, outline=INK, white=4, dark=3):
    w_m = grow(m, white * SS)
    d_m = grow(w_m, dark * SS)
    shadow(img, d_m, dy=4, r=3, alpha=0.35)
    fill(img, d_m, outline)
    fill(img, w_m, (255, 255, 255))
    fill(img, m, vgradient(img.size, top, bottom))


def word_button(text, lang, colour, w=320, h=120, text_centre=None, badge=False):
    """badge: keep the word clear of the upper right, where the main menu puts the
    saved level on the button (the pause dialog shows the same button without it)."""
    img = canvas(w, h)
    outer = rrect_mask(w, h, (6, 6, w - 6, h - 6), (h - 12) // 2)
    shadow(img, outer, dy=5, r=4, alpha=0.4)
    fill(img, outer, INK)
    fill(img, rrect_mask(w, h, (10, 10, w - 10, h - 10), (h - 20) // 2), darker(colour, 0.28))
    face = rrect_mask(w, h, (10, 10, w - 10, h - 19), (h - 29) // 2)
    fill(img, face, vgradient(img.size, lighter(colour, 0.4), colour))
    fill(img, rrect_mask(w, h, (34, 15, w - 34, 46), 15), vgradient(img.size, (255, 255, 255, 160), (255, 255, 255, 0)))
    c = text_centre or (w / 2, h / 2 - 5)
    maxw = (w - 70) if not badge else (w - 170)
    tm = text_mask(text, lang, 54 if lang == "EN" else 56, w, h, c, max_w=maxw, weight=SS if lang == "EN" else 0)
    w_m = grow(tm, 3 * SS)
    fill(img, shift(w_m, 0, 3 * SS), darker(colour, 0.5), 0.8)
    fill(img, w_m, INK)
    fill(img, tm, vgradient(img.size, (255, 255, 255), (255, 246, 214)))
    return finish(img, w, h)


def big_word(text, lang, w, h, top=(255, 246, 120), bottom=(255, 150, 30)):
    img = canvas(w, h)
    tm = text_mask(text, lang, 110 if lang == "EN" else 104, w, h, (w / 2, h / 2), max_w=w - 40,
                   weight=2 * SS if lang == "EN" else 0)
    outlined_text(img, tm, top, bottom, white=5, dark=4)
    return finish(img, w, h)


def title_logo(lang):
    """The game's title, each letter in one of the tile colours."""
    w, h = 560, 230
    img = canvas(w, h)
    text = WORDS[lang]["title"]
    size = 112 if lang == "EN" else 104
    f = F.latin(size * SS) if lang == "EN" else F.cjk(size * SS, lang)
    # lay the letters out one by one so each gets its own colour and a little bounce
    letters = [ch for ch in text]
    widths = [f.getlength(ch) for ch in letters]
    gap = 2 * SS if lang == "EN" else 10 * SS
    total = sum(widths) + gap * (len(letters) - 1)
    scale = min(1.0, (w - 50) * SS / total)
    if scale < 1.0:
        size = int(size * scale)
        f = F.latin(size * SS) if lang == "EN" else F.cjk(size * SS, lang)
        widths = [f.getlength(ch) for ch in letters]
        total = sum(widths) + gap * (len(letters) - 1)
    x = (w * SS - total) / 2
    asc, desc = f.getmetrics()
    base_y = (h * SS) / 2 - (asc + desc) / 2 - 6 * SS
    masks = []
    k = 0
    for ch, cw in zip(letters, widths):
        if ch == " ":
            x += cw + gap
            continue
        m = mask(w, h)
        dy = (-6 if k % 2 == 0 else 6) * SS
        ImageDraw.Draw(m).text((x, base_y + dy), ch, font=f, fill=255)
        if lang == "EN":
            m = grow(m, 2 * SS)
        masks.append((m, TILE_COLOURS[[0, 1, 2, 3, 4, 0, 1, 2][k % 8]]))
        k += 1
        x += cw + gap
    allm = union(*[m for m, _ in masks])
    outer = grow(grow(allm, 6 * SS), 4 * SS)
    shadow(img, outer, dy=6, r=4, alpha=0.4)
    fill(img, outer, INK)
    fill(img, grow(allm, 6 * SS), (255, 255, 255))
    for m, c in masks:
        fill(img, m, vgradient(img.size, lighter(c, 0.35), darker(c, 0.05)))
        hl = D.intersect(m, shift(shrink(m, 5 * SS), 0, -4 * SS))
        fill(img, D.subtract(m, shift(m, 0, 4 * SS)), (255, 255, 255), 0.45)
    # a small drop under the title ties it to the name
    for i, c in enumerate(TILE_COLOURS):
        tx = w / 2 - 2 * 34 + i * 34 - 13
        t = A.tile(c).resize((26 * SS, 26 * SS), Image.LANCZOS)
        img.alpha_composite(t, (int(tx * SS), int((h - 36) * SS)))
    return finish(img, w, h)


def animals():
    """Failure panel picture: three tile friends, sad that the run is over."""
    w, h = 480, 300
    img = canvas(w, h)
    fill(img, blur(ellipse_mask(w, h, (40, 236, 440, 290)), 8 * SS), (0, 0, 0), 0.35)
    specs = [(90, 170, 118, TILE_COLOURS[3], -8), (240, 150, 150, TILE_COLOURS[0], 0), (390, 172, 118, TILE_COLOURS[1], 8)]
    for cx, cy, s, col, tilt in specs:
        body = canvas(w, h)
        bm = rrect_mask(w, h, (cx - s / 2, cy - s / 2, cx + s / 2, cy + s / 2), s * 0.22)
        fill(body, grow(bm, 5 * SS), INK)
        fill(body, bm, darker(col, 0.3))
        face = rrect_mask(w, h, (cx - s / 2 + 3, cy - s / 2 + 3, cx + s / 2 - 3, cy + s / 2 - 10), s * 0.2)
        fill(body, face, vgradient(body.size, lighter(col, 0.3), col))
        fill(body, rrect_mask(w, h, (cx - s * 0.36, cy - s * 0.42, cx + s * 0.36, cy - s * 0.12), s * 0.12),
             vgradient(body.size, (255, 255, 255, 140), (255, 255, 255, 0)))
        # sad eyes: closed arcs, and a wobbly mouth
        ed = mask(w, h)
        d = ImageDraw.Draw(ed)
        for ex in (cx - s * 0.2, cx + s * 0.2):
            r = s * 0.09 * SS
            d.arc([ex * SS - r, (cy - s * 0.02) * SS - r, ex * SS + r, (cy - s * 0.02) * SS + r], 200, 340,
                  fill=255, width=int(s * 0.045 * SS))
        r = s * 0.12 * SS
        d.arc([cx * SS - r, (cy + s * 0.26) * SS - r, cx * SS + r, (cy + s * 0.26) * SS + r], 210, 330,
              fill=255, width=int(s * 0.045 * SS))
        fill(body, ed, INK)
        for ex in (cx - s * 0.3, cx + s * 0.3):
            fill(body, ellipse_mask(w, h, (ex - s * 0.08, cy + s * 0.06, ex + s * 0.08, cy + s * 0.14)), (255, 120, 140), 0.55)
        # a tear
        tm = poly_mask(w, h, [(cx + s * 0.2, cy + s * 0.02), (cx + s * 0.26, cy + s * 0.16), (cx + s * 0.14, cy + s * 0.16)])
        tm = union(tm, ellipse_mask(w, h, (cx + s * 0.14, cy + s * 0.1, cx + s * 0.26, cy + s * 0.22)))
        fill(body, grow(tm, 2 * SS), INK)
        fill(body, tm, (150, 220, 255))
        body = body.rotate(tilt, resample=Image.BICUBIC, center=(cx * SS, cy * SS))
        img.alpha_composite(body)
    # a little grey cloud of gloom above the middle friend
    cm = __import__("symbols").cloud(w, h, (200, 18, 280, 78))
    fill(img, grow(cm, 3 * SS), INK)
    fill(img, cm, vgradient(img.size, (220, 224, 236), (170, 176, 196)))
    return finish(img, w, h)


def publisher_logo():
    """Publisher splash wordmark, shown on the brand green."""
    w, h = 480, 200
    img = canvas(w, h)
    # a spark: a white flame with a warm core
    import symbols as S
    flame = S.drop(w, h, (52, 42, 132, 162))
    core = S.drop(w, h, (74, 92, 110, 150))
    fill(img, shift(grow(flame, 4 * SS), 0, 4 * SS), (90, 110, 20), 0.6)
    fill(img, grow(flame, 4 * SS), (70, 90, 10))
    fill(img, flame, (255, 255, 255))
    fill(img, core, vgradient(img.size, (255, 210, 80), (255, 120, 40)))
    tm = text_mask("tindrel", "EN", 84, w, h, (300, 96), weight=SS)
    fill(img, shift(grow(tm, 3 * SS), 0, 4 * SS), (90, 110, 20), 0.6)
    fill(img, grow(tm, 3 * SS), (70, 90, 10))
    fill(img, tm, (255, 255, 255))
    sub = text_mask("GAMES", "EN", 26, w, h, (330, 160))
    fill(img, sub, (255, 255, 255), 0.9)
    return finish(img, w, h)


def language_pictures(lang):
    wd = WORDS[lang]
    return {
        "play.png": word_button(wd["play"], lang, (70, 200, 90), 320, 124),
        "continue.png": word_button(wd["continue"], lang, (255, 150, 40), 400, 124,
                                    text_centre=(172, 57), badge=True),
        "menu.png": word_button(wd["menu"], lang, (86, 160, 240), 260, 110),
        "awesome.png": word_button(wd["awesome"], lang, (200, 100, 230), 320, 124),
        "loose.png": word_button(wd["loose"], lang, (240, 90, 90), 320, 124),
        "word_ready.png": big_word(wd["ready"], lang, 440, 170),
        "word_go.png": big_word(wd["go"], lang, 320, 170, top=(180, 255, 140), bottom=(40, 190, 90)),
        "logo.png": title_logo(lang),
        "animals.png": animals(),
    }
