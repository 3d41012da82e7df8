"""The small pictures packed into the sprite atlas: tiles, tile icons, buttons,
tools, panels, achievement badges and gift pictures."""
from PIL import Image, ImageDraw, ImageChops
import symbols as S
from draw import (SS, TILE_COLOURS, INK, GOLD, GOLD_DARK, canvas, finish, fill, vgradient,
                  radial, rrect_mask, ellipse_mask, poly_mask, line_mask, grow, shrink, blur,
                  shift, shadow, sticker, union, subtract, intersect, lighter, darker, mix,
                  star_points, mask)


def tile(colour):
    w = h = 64
    img = canvas(w, h)
    body = rrect_mask(w, h, (2, 2, 62, 62), 13)
    fill(img, body, darker(colour, 0.35))                       # rim
    face = rrect_mask(w, h, (3, 3, 61, 58), 12)
    fill(img, face, vgradient(img.size, lighter(colour, 0.22), colour))
    gloss = rrect_mask(w, h, (8, 6, 56, 26), 9)
    fill(img, gloss, vgradient(img.size, (255, 255, 255, 140), (255, 255, 255, 10)))
    inner = subtract(face, shrink(face, 2 * SS))
    fill(img, inner, (255, 255, 255), 0.25)
    return finish(img, w, h)


def tile_icon(i):
    w = h = 60
    img = canvas(w, h)
    m = S.TILE_ICONS[i](w, h, (9, 8, 51, 50))
    sticker(img, m, vgradient(img.size, (255, 255, 255), (236, 236, 246)), outline=INK, outline_px=3)
    return finish(img, w, h)


def round_button(size, colour, symbol_mask_fn, symbol_colour=(255, 255, 255), inset=0.28):
    w = h = size
    img = canvas(w, h)
    pad = size * 0.06
    outer = ellipse_mask(w, h, (pad, pad, w - pad, h - pad))
    shadow(img, outer, dy=3, r=3, alpha=0.35)
    fill(img, outer, INK)
    rim = ellipse_mask(w, h, (pad + 3, pad + 3, w - pad - 3, h - pad - 3))
    fill(img, rim, darker(colour, 0.25))
    face = ellipse_mask(w, h, (pad + 3, pad + 3, w - pad - 3, h - pad - 7))
    fill(img, face, vgradient(img.size, lighter(colour, 0.35), colour))
    gl = ellipse_mask(w, h, (w * 0.22, h * 0.14, w * 0.78, h * 0.44))
    fill(img, gl, vgradient(img.size, (255, 255, 255, 150), (255, 255, 255, 0)))
    b = size * inset
    sm = symbol_mask_fn(w, h, (b, b - size * 0.02, w - b, h - b - size * 0.02))
    sticker(img, sm, symbol_colour, outline=darker(colour, 0.55), outline_px=max(2, size // 40), drop=False, shade=False)
    return finish(img, w, h)


def coin(size=150):
    w = h = size
    img = canvas(w, h)
    p = size * 0.06
    outer = ellipse_mask(w, h, (p, p, w - p, h - p))
    shadow(img, outer, dy=4, r=4, alpha=0.35)
    fill(img, outer, INK)
    fill(img, ellipse_mask(w, h, (p + 4, p + 4, w - p - 4, h - p - 4)), GOLD_DARK)
    fill(img, ellipse_mask(w, h, (p + 4, p + 4, w - p - 4, h - p - 12)),
         vgradient(img.size, (255, 236, 120), GOLD))
    ring = ellipse_mask(w, h, (w * 0.2, h * 0.18, w * 0.8, h * 0.76))
    fill(img, subtract(ring, shrink(ring, 5 * SS)), GOLD_DARK, 0.6)
    st = poly_mask(w, h, star_points(w / 2, h * 0.48, size * 0.2, size * 0.09))
    fill(img, shift(st, 0, 2 * SS), GOLD_DARK)
    fill(img, st, (255, 248, 200))
    fill(img, ellipse_mask(w, h, (w * 0.22, h * 0.12, w * 0.55, h * 0.32)), (255, 255, 255), 0.45)
    return finish(img, w, h)


def badge_base(size, colour):
    """Round badge background used behind the tool pictures."""
    w = h = size
    img = canvas(w, h)
    p = size * 0.05
    outer = ellipse_mask(w, h, (p, p, w - p, h - p))
    shadow(img, outer, dy=4, r=4, alpha=0.35)
    fill(img, outer, INK)
    fill(img, ellipse_mask(w, h, (p + 4, p + 4, w - p - 4, h - p - 4)), darker(colour, 0.2))
    fill(img, ellipse_mask(w, h, (p + 4, p + 4, w - p - 4, h - p - 10)), vgradient(img.size, lighter(colour, 0.4), colour))
    return img


def hammer(size=150):
    w = h = size
    img = badge_base(size, (86, 196, 240))
    head, handle = S.hammer_head(w, h, (size * 0.2, size * 0.18, size * 0.8, size * 0.82))
    sticker(img, handle, vgradient(img.size, (238, 176, 104), (180, 110, 50)), outline_px=3)
    sticker(img, head, vgradient(img.size, (255, 120, 110), (200, 50, 50)), outline_px=3)
    return finish(img, w, h)


def wand_picture(size=150, badge=True):
    w = h = size
    img = badge_base(size, (196, 130, 240)) if badge else canvas(w, h)
    stick, tip, sparks = S.wand(w, h, (size * 0.18, size * 0.16, size * 0.84, size * 0.84))
    sticker(img, stick, vgradient(img.size, (90, 80, 120), (40, 30, 70)), outline_px=3)
    sticker(img, sparks, (255, 255, 255), outline_px=2)
    sticker(img, tip, vgradient(img.size, (255, 240, 120), GOLD), outline_px=3)
    return finish(img, w, h)


def icon_ads():
    w, h = 128, 100
    img = canvas(w, h)
    body = rrect_mask(w, h, (6, 10, 122, 90), 16)
    shadow(img, body, dy=3)
    fill(img, body, INK)
    inner = rrect_mask(w, h, (10, 14, 118, 86), 12)
    fill(img, inner, vgradient(img.size, (120, 200, 255), (50, 120, 230)))
    for x in range(18, 112, 16):   # film perforations
        fill(img, rrect_mask(w, h, (x, 17, x + 8, 23), 2), (255, 255, 255), 0.7)
        fill(img, rrect_mask(w, h, (x, 77, x + 8, 83), 2), (255, 255, 255), 0.7)
    tri = S.play_triangle(w, h, (46, 32, 86, 68))
    sticker(img, tri, (255, 255, 255), outline_px=2, drop=False, shade=False)
    return finish(img, w, h)


def tab_button(symbol_painter, colour, w=200, h=120):
    """Wide rounded button of the main menu's bottom row."""
    img = canvas(w, h)
    outer = rrect_mask(w, h, (6, 6, w - 6, h - 6), 34)
    shadow(img, outer, dy=4, r=4, alpha=0.35)
    fill(img, outer, INK)
    fill(img, rrect_mask(w, h, (10, 10, w - 10, h - 10), 30), darker(colour, 0.25))
    face = rrect_mask(w, h, (10, 10, w - 10, h - 17), 30)
    fill(img, face, vgradient(img.size, lighter(colour, 0.35), colour))
    fill(img, rrect_mask(w, h, (26, 15, w - 26, 44), 14), vgradient(img.size, (255, 255, 255, 130), (255, 255, 255, 0)))
    symbol_painter(img, w, h)
    return finish(img, w, h)


def paint_trophy(img, w, h):
    m = S.trophy(w, h, (w / 2 - 36, h / 2 - 38, w / 2 + 36, h / 2 + 34))
    sticker(img, m, vgradient(img.size, (255, 236, 120), GOLD), outline_px=3)


def paint_podium(img, w, h):
    m = S.podium(w, h, (w / 2 - 44, h / 2 - 36, w / 2 + 44, h / 2 + 32))
    sticker(img, m, (255, 255, 255), outline_px=3)


def paint_grid(img, w, h):
    ms = S.grid4(w, h, (w / 2 - 32, h / 2 - 34, w / 2 + 32, h / 2 + 30))
    ring = grow(union(*ms), 3 * SS)
    shadow(img, ring, dy=2, r=2, alpha=0.3)
    fill(img, ring, INK)
    for m, c in zip(ms, TILE_COLOURS):
        fill(img, m, vgradient(img.size, lighter(c, 0.3), c))


def achi_mark():
    w = h = 56
    img = canvas(w, h)
    m = ellipse_mask(w, h, (6, 6, 50, 50))
    shadow(img, m, dy=2, r=2)
    fill(img, grow(m, 3 * SS), (255, 255, 255))
    fill(img, grow(m, 0), INK)
    fill(img, ellipse_mask(w, h, (8, 8, 48, 48)), vgradient(img.size, (255, 110, 90), (220, 40, 40)))
    fill(img, S.exclaim(w, h, (22, 14, 34, 42)), (255, 255, 255))
    return finish(img, w, h)


def refresh():
    w = h = 128
    img = canvas(w, h)
    m = S.circle_arrows(w, h, (8, 8, 120, 120))
    sticker(img, m, vgradient(img.size, (255, 255, 255), (220, 236, 255)), outline_px=4)
    return finish(img, w, h)


def wood_panel():
    """9-slice panel face: the default insets take the middle third as the
    stretchable part, so the grain runs straight across it."""
    w = h = 96
    img = canvas(w, h)
    outer = rrect_mask(w, h, (0, 0, w, h), 22)
    fill(img, outer, (92, 52, 26))
    face = rrect_mask(w, h, (4, 4, w - 4, h - 4), 18)
    fill(img, face, vgradient(img.size, (222, 156, 88), (184, 112, 56)))
    grain = Image.new("L", img.size, 0)
    d = ImageDraw.Draw(grain)
    for y, a in ((22, 50), (36, 35), (52, 45), (66, 30), (78, 40)):
        d.rectangle([0, y * SS, w * SS, y * SS + SS * 1.2], fill=a)
    fill(img, intersect(grain, shrink(face, 2 * SS)), (120, 66, 30))
    hl = subtract(face, shift(face, 0, 3 * SS))
    fill(img, hl, (255, 220, 160), 0.7)
    return finish(img, w, h)


def empty_button():
    """9-slice button face, bright enough that a tint still reads well."""
    w = h = 60
    img = canvas(w, h)
    outer = rrect_mask(w, h, (1, 1, w - 1, h - 1), 18)
    fill(img, outer, (112, 58, 10))
    fill(img, rrect_mask(w, h, (4, 4, w - 4, h - 4), 15), (214, 116, 20))
    face = rrect_mask(w, h, (4, 4, w - 4, h - 9), 15)
    fill(img, face, vgradient(img.size, (255, 206, 96), (255, 154, 30)))
    fill(img, rrect_mask(w, h, (10, 7, w - 10, 22), 7), vgradient(img.size, (255, 255, 255, 150), (255, 255, 255, 20)))
    return finish(img, w, h)


def empty2_button():
    """9-slice dialog panel."""
    w = h = 96
    img = canvas(w, h)
    outer = rrect_mask(w, h, (0, 0, w, h), 28)
    fill(img, outer, INK)
    fill(img, rrect_mask(w, h, (4, 4, w - 4, h - 4), 24), (255, 255, 255))
    face = rrect_mask(w, h, (9, 9, w - 9, h - 9), 20)
    fill(img, face, vgradient(img.size, (104, 178, 236), (70, 130, 214)))
    return finish(img, w, h)


# Levels, hammer, reshuffle, then one colour per tile icon that suits its name (a green
# leaf, a red heart, a night-blue moon), in the order of symbols.TILE_ICONS.
BADGE_COLOURS = [(255, 160, 40), (86, 196, 240), (196, 130, 240),
                 (240, 170, 30),   # star
                 (226, 60, 84),    # heart
                 (56, 64, 140),    # moon
                 (50, 140, 236),   # drop
                 (56, 176, 72),    # leaf
                 (30, 186, 196),   # gem
                 (236, 112, 50),   # note
                 (226, 186, 20),   # bolt
                 (240, 110, 186),  # flower
                 (120, 178, 232),  # cloud
                 (150, 60, 190),   # crown
                 (160, 104, 56)]   # paw


def achievement_badge(idx):
    """idx 0: levels reached, 1: hammer uses, 2: reshuffles, 3..14: tiles of icon idx-3."""
    w = h = 96
    img = canvas(w, h)
    # ribbon tails
    col = BADGE_COLOURS[idx]
    for pts in (((30, 60), (44, 64), (38, 94), (30, 86), (22, 90)), ((66, 60), (52, 64), (58, 94), (66, 86), (74, 90))):
        rm = poly_mask(w, h, pts)
        fill(img, grow(rm, 2 * SS), INK)
        fill(img, rm, darker(col, 0.1))
    outer = ellipse_mask(w, h, (8, 4, 88, 84))
    shadow(img, outer, dy=3)
    fill(img, outer, INK)
    fill(img, ellipse_mask(w, h, (11, 7, 85, 81)), vgradient(img.size, (255, 234, 120), GOLD_DARK))
    inner = ellipse_mask(w, h, (19, 15, 77, 73))
    fill(img, inner, vgradient(img.size, lighter(col, 0.3), darker(col, 0.1)))
    box = (30, 26, 66, 62)
    if idx == 0:
        m = S.arrow_up(w, h, box)
        sticker(img, m, (255, 255, 255), outline_px=2)
    elif idx == 1:
        head, handle = S.hammer_head(w, h, (24, 21, 72, 67))
        sticker(img, handle, (238, 176, 104), outline_px=2)
        sticker(img, head, (255, 255, 255), outline_px=2)
    elif idx == 2:
        stick, tip, sparks = S.wand(w, h, (26, 22, 70, 66))
        sticker(img, stick, INK, outline_px=1)
        sticker(img, union(tip, sparks), (255, 255, 255), outline_px=2)
    else:
        m = S.TILE_ICONS[idx - 3](w, h, box)
        sticker(img, m, (255, 255, 255), outline_px=2)
    return finish(img, w, h)


def gift(kind):
    """Daily gift picture: an open gift box with its content popping out."""
    w = h = 120
    img = canvas(w, h)
    rays = mask(w, h)
    d = ImageDraw.Draw(rays)
    import math
    for i in range(12):
        a = math.radians(i * 30)
        a2 = math.radians(i * 30 + 12)
        cx, cy = 60 * SS, 52 * SS
        d.polygon([(cx, cy), (cx + 60 * SS * math.cos(a), cy + 60 * SS * math.sin(a)),
                   (cx + 60 * SS * math.cos(a2), cy + 60 * SS * math.sin(a2))], fill=255)
    fill(img, intersect(rays, blur(ellipse_mask(w, h, (8, 0, 112, 104)), 6 * SS)), (255, 240, 150), 0.6)
    # content
    if kind == "coins":
        c = coin(64)
        big = c.resize((64 * SS, 64 * SS), Image.LANCZOS)
        img.alpha_composite(big, (28 * SS, 6 * SS))
    elif kind == "hammer":
        head, handle = S.hammer_head(w, h, (30, 4, 90, 64))
        sticker(img, handle, (238, 176, 104), outline_px=3)
        sticker(img, head, vgradient(img.size, (255, 120, 110), (200, 50, 50)), outline_px=3)
    else:
        stick, tip, sparks = S.wand(w, h, (30, 2, 92, 64))
        sticker(img, stick, (60, 50, 90), outline_px=2)
        sticker(img, sparks, (255, 255, 255), outline_px=2)
        sticker(img, tip, (255, 226, 80), outline_px=3)
    # box
    box = rrect_mask(w, h, (22, 66, 98, 114), 6)
    lid = rrect_mask(w, h, (16, 56, 104, 72), 5)
    shadow(img, union(box, lid), dy=3)
    fill(img, grow(union(box, lid), 3 * SS), INK)
    fill(img, box, vgradient(img.size, (255, 110, 150), (220, 60, 110)))
    fill(img, lid, vgradient(img.size, (255, 140, 170), (236, 80, 126)))
    ribbon = union(rrect_mask(w, h, (53, 56, 67, 114), 2))
    fill(img, ribbon, vgradient(img.size, (255, 240, 120), GOLD))
    return finish(img, w, h)


ACHIEVEMENT_ICON_NAMES = ["achi_%02d" % (i + 1) for i in range(15)]
GIFT_NAMES = {"coins": "gift_coins", "hammer": "gift_hammer", "wand": "gift_wand"}


def all_frames():
    """Returns a dict frame name -> picture for everything in the atlas."""
    f = {}
    for i, c in enumerate(TILE_COLOURS):
        f["c%d.png" % (i + 1)] = tile(c)
    for i in range(12):
        f["icon%dd.png" % (i + 1)] = tile_icon(i)
    f["btn_v.png"] = round_button(88, (60, 200, 110), S.check)
    f["btn_x.png"] = round_button(88, (236, 84, 84), S.cross, inset=0.32)
    f["btn_down.png"] = round_button(110, (60, 200, 110), S.down_arrow)
    f["coins.png"] = coin(150)
    f["hammer.png"] = hammer(150)
    f["handsaw.png"] = wand_picture(150)
    f["icon_ads.png"] = icon_ads()
    f["pause.png"] = round_button(110, (255, 170, 40), S.pause_bars, inset=0.32)
    f["sound_on.png"] = round_button(110, (86, 170, 240), lambda w, h, b: S.speaker(w, h, b, True), inset=0.26)
    f["sound_off.png"] = round_button(110, (150, 150, 170), lambda w, h, b: S.speaker(w, h, b, False), inset=0.26)
    f["achievement.png"] = tab_button(paint_trophy, (255, 150, 50))
    f["leaderboard.png"] = tab_button(paint_podium, (86, 170, 240))
    f["moregames.png"] = tab_button(paint_grid, (150, 110, 230))
    f["achi_mark.png"] = achi_mark()
    f["refresh.png"] = refresh()
    f["wood1.png"] = wood_panel()
    f["empty_btn.png"] = empty_button()
    f["empty2_btn.png"] = empty2_button()
    for i, n in enumerate(ACHIEVEMENT_ICON_NAMES):
        f[n + ".png"] = achievement_badge(i)
    for kind, n in GIFT_NAMES.items():
        f[n + ".png"] = gift(kind)
    return f
