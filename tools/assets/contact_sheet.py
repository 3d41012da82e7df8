"""Review sheet: mock screens built from the generated files the way the game lays
them out (window 640 x 1136, y up), then every picture and a sample of each font."""
import io
import os
import plistlib
import re

from PIL import Image, ImageDraw

import check
import fonts_src as F

W, H = 640, 1136


def _tinted(im, tint):
    """Colour channels scaled by the tint (0..255 each); alpha kept."""
    r, g, b, a = im.split()
    return Image.merge("RGBA", (r.point(lambda v: v * tint[0] // 255), g.point(lambda v: v * tint[1] // 255),
                                b.point(lambda v: v * tint[2] // 255), a))


class Res:
    def __init__(self, root, lang, password):
        self.root = root
        self.lang = lang
        self.lk = check.Lookup(root, lang, [])
        doc = plistlib.loads(check.read_archived(root, password, "pic/pic.plist"))
        self.tex = Image.open(io.BytesIO(check.read_archived(root, password, "pic/pic.png"))).convert("RGBA")
        self.frames = {n: tuple(map(int, re.findall(r"-?\d+", f["frame"]))) for n, f in doc["frames"].items()}
        self.fonts = {}

    def sprite(self, name):
        if name in self.frames:
            x, y, w, h = self.frames[name]
            return self.tex.crop((x, y, x + w, y + h))
        hit = self.lk.find(name)
        return Image.open(os.path.join(self.root, hit[1])).convert("RGBA")

    def nine(self, name, w, h):
        src = self.sprite(name)
        sw, sh = src.size
        cx, cy = sw // 3, sh // 3
        out = Image.new("RGBA", (w, h))
        xs = [(0, cx, 0, cx), (cx, sw - cx, cx, w - cx), (sw - cx, sw, w - cx, w)]
        ys = [(0, cy, 0, cy), (cy, sh - cy, cy, h - cy), (sh - cy, sh, h - cy, h)]
        for a0, a1, b0, b1 in xs:
            for c0, c1, d0, d1 in ys:
                if b1 > b0 and d1 > d0:
                    out.alpha_composite(src.crop((a0, c0, a1, c1)).resize((b1 - b0, d1 - d0), Image.BILINEAR), (b0, d0))
        return out

    def font(self, name):
        if name not in self.fonts:
            fnt = check.parse_fnt(open(os.path.join(self.root, "fonts", name), encoding="utf-8").read())
            page = Image.open(os.path.join(self.root, "fonts", fnt["page"]["file"])).convert("RGBA")
            self.fonts[name] = (fnt, page)
        return self.fonts[name]

    def label(self, font_name, text, tint=(255, 255, 255), wrap=None):
        fnt, page = self.font(font_name)
        chars, lh = fnt["chars"], int(fnt["common"]["lineHeight"])
        lines = []
        for para in text.split("\n"):
            if wrap is None:
                lines.append(para)
                continue
            cur = ""
            for ch in para:
                trial = cur + ch
                if self._width(chars, trial) > wrap and cur:
                    if " " in cur and ch != " " and not F.is_cjk(ch):
                        head, _, tail = cur.rpartition(" ")
                        lines.append(head)
                        cur = tail + ch
                    else:
                        lines.append(cur)
                        cur = ch.lstrip()
                else:
                    cur = trial
            lines.append(cur)
        width = max(1, max(self._width(chars, l) for l in lines)) + 8
        img = Image.new("RGBA", (width, lh * len(lines) + 8))
        for i, l in enumerate(lines):
            x = (width - self._width(chars, l)) // 2
            for ch in l:
                c = chars.get(ord(ch))
                if not c:
                    continue
                if c["width"]:
                    g = page.crop((c["x"], c["y"], c["x"] + c["width"], c["y"] + c["height"]))
                    img.alpha_composite(g, (max(0, x + c["xoffset"] + 4), i * lh + c["yoffset"] + 4))
                x += c["xadvance"]
        if tint != (255, 255, 255):
            img = _tinted(img, tint)
        return img

    @staticmethod
    def _width(chars, line):
        return sum(chars[ord(c)]["xadvance"] for c in line if ord(c) in chars)


class Screen:
    def __init__(self):
        self.img = Image.new("RGBA", (W, H), (0, 0, 0, 255))

    def put(self, im, x, y, scale=1.0, sx=None, sy=None, anchor=(0.5, 0.5), rot=0, tint=None, alpha=1.0):
        sx = scale if sx is None else sx
        sy = scale if sy is None else sy
        if tint:
            im = _tinted(im, tint)
        if sy < 0:
            im = im.transpose(Image.FLIP_TOP_BOTTOM)
        nw, nh = max(1, int(im.width * abs(sx))), max(1, int(im.height * abs(sy)))
        im = im.resize((nw, nh), Image.LANCZOS)
        if alpha < 1:
            im.putalpha(im.split()[3].point(lambda v: int(v * alpha)))
        ax, ay = anchor
        if rot:
            im = im.rotate(-rot, expand=True, resample=Image.BICUBIC)
        left = int(x - im.width * ax)
        top = int(H - y - im.height * (1 - ay))
        layer = Image.new("RGBA", self.img.size)
        layer.paste(im, (left, top))
        self.img.alpha_composite(layer)

    def cover(self, im):
        self.img.alpha_composite(im.convert("RGBA").resize((W, H), Image.LANCZOS))

    def veil(self, colour, alpha):
        self.img.alpha_composite(Image.new("RGBA", (W, H), colour + (alpha,)))


def _strings(root, lang, password):
    t = check.parse_strings(check.read_archived(root, password, "pic/String%s.txt" % lang))
    return {k.decode().lower(): v.decode() for k, (_, v) in t.items()}


def tools_bar(r, sc, outl, yt):
    """Tool buttons at scale 0.5, each with its count label at scale 2 inside it,
    right-aligned at the button's right edge, 50 below its top."""
    for name, x, n in (("hammer.png", 80, 3), ("handsaw.png", 200, 2), ("coins.png", W - 90, 125)):
        item = r.sprite(name)
        sc.put(item, x, yt, 0.5)
        lx = x - item.width * 0.25 + item.width * 0.5
        ly = yt - item.height * 0.25 + (item.height - 50) * 0.5
        sc.put(r.label(outl, str(n)), lx, ly, 1.0, anchor=(1, 0.5))


def main_menu(r, s, lang):
    plain, outl = check.FONTS[lang]
    sc = Screen()
    sc.cover(r.sprite("main_bg.png"))
    sc.put(r.sprite("logo.png"), W / 2, H - 240)
    sc.put(r.sprite("play.png"), W / 2, H / 2)
    cont = r.sprite("continue.png").copy()
    lab = r.label(outl, s["levelnumber_s"] % 7).rotate(8, expand=True, resample=Image.BICUBIC)
    cont.alpha_composite(lab, (max(0, cont.width - 20 - lab.width), max(0, cont.height - (cont.height // 2 + 20) - lab.height // 2)))
    sc.put(cont, W / 2, H / 2 - 200)
    yb = 150
    sc.put(r.sprite("moregames.png"), 0.25 * W - 20, yb, 0.5)
    ach = r.sprite("achievement.png").copy()
    mark = r.sprite("achi_mark.png")
    ach.alpha_composite(mark, (50 - mark.width // 2, ach.height - 87 - mark.height // 2))
    sc.put(ach, W / 2, yb, 0.5)
    sc.put(r.sprite("leaderboard.png"), 0.75 * W + 20, yb, 0.5)
    sc.put(r.sprite("sound_on.png"), W - 70, H - 60, 0.8)
    sc.put(r.label(outl, s["bastscore"] + "12840"), W / 2, 220, 0.9)
    sc.put(r.nine("wood1.png", W, 200), W / 2, 0, sy=-1)
    tools_bar(r, sc, outl, 50)
    return sc.img


def play_screen(r, s, lang):
    plain, outl = check.FONTS[lang]
    sc = Screen()
    sc.cover(r.sprite("game_bg.png"))
    ytop = H - 50
    bar = r.nine("wood1.png", W, 120)
    sc.put(bar, W / 2, H - 60)
    sc.put(r.label(outl, "%s\n%d" % (s["level"], 3)), 50, ytop, 0.75)
    sc.put(r.label(outl, "%s\n%d" % (s["scoretitle"], 4120)), W / 2 - 120, ytop, 0.75)
    sc.put(r.label(outl, "%s\n%d" % (s["bastscore"], 12840)), W - 200, ytop, 0.75)
    sc.put(r.label(outl, "%s : %d" % (s["taget"], 5400)), W / 2, ytop - 90)
    sc.put(r.sprite("pause.png"), W - 50, ytop, 0.6)
    import random
    rnd = random.Random(4)
    icons = [2, 5, 8, 0, 11]
    ox, oy = 0, 200
    sel = {(3, 4), (3, 5), (4, 5), (5, 5), (4, 6)}
    for row in range(10):
        for col in range(10):
            t = rnd.randint(1, 5)
            if (row, col) in sel:
                t = 4
            cx, cy = ox + col * 64 + 32, oy + row * 64 + 32
            sc.put(r.sprite("c%d.png" % t), cx, cy)
            big = (row, col) in sel
            sc.put(r.sprite("icon%dd.png" % (icons[t - 1] + 1)), cx, cy, 1.0 if big else 0.8, rot=10 if big else 0)
    sc.put(r.label(outl, s["linkmsg"] % (5, 125), (255, 255, 0)), W / 2, oy + 640 + 30, 0.8)
    sc.put(r.label(outl, s["great"]), W / 2, oy + 640 + (H - oy - 640 - 120) // 2 - 40, 1.8)
    sc.put(r.nine("wood1.png", W, 200), W / 2, 100, sy=-1)
    tools_bar(r, sc, outl, 150)
    return sc.img


def shop_screen(r, s, lang):
    plain, outl = check.FONTS[lang]
    sc = Screen()
    sc.img = main_menu(r, s, lang)
    sc.veil((162, 189, 49), 200)
    sc.put(r.nine("wood1.png", W, 120), W / 2, H - 60)
    sc.put(r.label(outl, s["shop_title"]), W / 2, H - 60, 2.0)
    sc.put(r.sprite("btn_x.png"), W - 60, H - 60, tint=(252, 124, 133))
    y0 = 936
    rows = [("hammer.png", 3, "15"), ("handsaw.png", 3, "18"), ("coins.png", 1, None),
            ("coins.png", 20, "$0.99"), ("coins.png", 50, "$1.99"), ("coins.png", 150, None)]
    for i, (icon, n, price) in enumerate(rows):
        y = y0 - 100 * i
        sc.put(r.sprite(icon), W * 0.25 - 50, y + 20, 0.5)
        sc.put(r.label(outl, "X %d" % n), W * 0.25, y, anchor=(0, 0.5))
        btn = r.nine("empty_btn.png", 250, 76)
        sc.put(btn, W * 0.75, y)
        bx = W * 0.75 - 125
        if i < 2:
            sc.put(r.sprite("coins.png"), bx + 80, y, 0.3)
            sc.put(r.label(outl, price), bx + 160, y)
        elif i == 2:
            sc.put(r.sprite("icon_ads.png"), bx + 70, y, 0.4)
            sc.put(r.label(outl, s["free"]), bx + 170, y)
        else:
            sc.put(r.label(outl, price or s["unknow"]), bx + 125, y)
    return sc.img


def achievement_screen(r, s, lang):
    plain, outl = check.FONTS[lang]
    import texts
    sc = Screen()
    sc.img = main_menu(r, s, lang)
    sc.veil((162, 189, 49), 200)
    sc.put(r.nine("wood1.png", W, 120), W / 2, H - 60)
    sc.put(r.label(outl, s["achi_title"]), W / 2, H - 60, 1.5)
    sc.put(r.sprite("btn_x.png"), W - 50, H - 50, tint=(252, 124, 133))
    col = 1 if lang == "EN" else 2
    for i in range(7):
        a = texts.ACHIEVEMENTS[i + (3 if i > 2 else 0)]
        y = H - 120 - 120 * i - 60
        sc.put(r.sprite("achi_%02d.png" % a[0]), W / 5 - 20, y)
        if i % 3 == 0:
            name = r.label(outl, "%s %d" % (a[col], a[4][1]))
            if name.width > 228:
                name = name.resize((228, name.height), Image.LANCZOS)
            sc.put(name, W * 0.5 - 20, y)
            sc.put(r.nine("empty_btn.png", 150, 100), W * 4 / 5 - 20, y, tint=(0, 255, 0))
            cap = r.label(plain, s["achi_reward"])
            if cap.width > 128:
                cap = cap.resize((128, cap.height), Image.LANCZOS)
            sc.put(cap, W * 4 / 5 - 20, y + 20)
            sc.put(r.sprite("coins.png"), W * 4 / 5 - 60, y - 20, 0.3)
            sc.put(r.label(outl, "5"), W * 4 / 5, y - 20)
        else:
            name = r.label(outl, a[col])
            if name.width > 228:
                name = name.resize((228, name.height), Image.LANCZOS)
            sc.put(name, W * 0.5 - 20, y)
            prog = s["achi_compiled"] if i == 1 else "%d/%d" % (a[4][2] // 3, a[4][2])
            sc.put(r.label(outl, prog), W * 4 / 5 - 20, y)
    return sc.img


def alert_screen(r, s, lang):
    plain, outl = check.FONTS[lang]
    sc = Screen()
    sc.img = main_menu(r, s, lang)
    sc.put(r.nine("empty2_btn.png", W, H // 2), W / 2, H / 2 - 300)
    sc.put(r.label(outl, s["daily_bonus"], wrap=600), W / 2, H / 2 - 30 - 300 + H // 4, anchor=(0.5, 1))
    g = r.sprite("gift_hammer.png")
    sc.put(g, W * 0.25, 280)
    sc.put(r.label(outl, "x2"), W * 0.25 + g.width / 2 + 10, 280, anchor=(0, 0.5))
    sc.put(r.sprite("btn_down.png"), W - 80, 280, 0.8)
    return sc.img


def fail_screen(r, s, lang):
    plain, outl = check.FONTS[lang]
    sc = Screen()
    sc.cover(r.sprite("game_bg.png"))
    sc.put(r.sprite("animals.png"), W / 2, H / 2)
    sc.put(r.nine("wood1.png", W, 120), W / 2, H - 60)
    title = r.label(outl, s["failed"] % 4)
    sc.put(title, W / 2, H - 50, 600 / title.width)
    sc.put(r.label(outl, "%s : %d" % (s["yourscore"], 8420)), W / 2, H - 200)
    sc.put(r.sprite("loose.png"), W / 2, H / 2 - 100 - 40)
    sc.put(r.sprite("moregames.png"), W / 2, H / 2 - 300)
    return sc.img


def pause_screen(r, s, lang):
    sc = Screen()
    sc.img = play_screen(r, s, lang)
    sc.veil((0, 0, 0), 125)
    sc.put(r.sprite("continue.png"), W / 2, H / 2)
    sc.put(r.sprite("menu.png"), 2 * W / 3, H / 2 - 200)
    sc.put(r.sprite("sound_on.png"), W / 3, H / 2 - 200, 1.6)
    return sc.img


def intro_screen(r, s, lang):
    plain, outl = check.FONTS[lang]
    sc = Screen()
    sc.cover(r.sprite("game_bg.png"))
    sc.put(r.sprite("logo.png"), W / 2, H / 2 + 328)
    sc.put(r.label(outl, s["levelnumber"] % 5, (255, 255, 0)), W / 2, H / 2, 1.5)
    sc.put(r.label(outl, s["taget"], (255, 255, 0)), W / 2, H / 2 - 100)
    sc.put(r.label(outl, "9800", (255, 255, 0)), W / 2, H / 2 - 200)
    return sc.img


def splash_screen(r, s, lang):
    sc = Screen()
    sc.veil((162, 189, 49), 255)
    sc.put(r.sprite("tindrel_logo.png"), W / 2, H / 2)
    return sc.img


def write(root, path, password):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    screens = []
    for lang in ("EN", "TC"):
        r = Res(root, lang, password)
        s = _strings(root, lang, password)
        for fn in (splash_screen, main_menu, intro_screen, play_screen, pause_screen, shop_screen,
                   achievement_screen, alert_screen, fail_screen):
            screens.append(fn(r, s, lang).convert("RGB").resize((W // 2, H // 2), Image.LANCZOS))
    cols = 9
    sheet_w = cols * (W // 2 + 12) + 12
    # pictures
    r = Res(root, "EN", password)
    items = [(n, r.sprite(n)) for n in sorted(r.frames)]
    for lang in ("EN", "TC"):
        for n in check.LANGUAGE_PICTURES:
            items.append(("%s/%s" % (lang, n), Image.open(os.path.join(root, "pic", lang, n)).convert("RGBA")))
    items.append(("tindrel_logo.png", Image.open(os.path.join(root, "pic", "tindrel_logo.png")).convert("RGBA")))
    x, y, rowh = 12, 0, 0
    placed = []
    for n, im in items:
        if x + im.width + 12 > sheet_w:
            x = 12
            y += rowh + 26
            rowh = 0
        placed.append((n, im, x, y))
        x += im.width + 14
        rowh = max(rowh, im.height)
    pics_h = y + rowh + 26
    samples = []
    for lang, names in check.FONTS.items():
        rr = Res(root, "TC" if lang == "TC" else "EN", password)
        text = {"EN": "Level 12  Score 4120  Best: 98765\nGreat! Awesome! X 150 $0.99 €1,99",
                "TC": "第 12 關 過關！ 分數 4120 最高分：98765\n繽紛方塊 觀看一段短片，再玩一次這一關？",
                "JP": "ステップアップ 宝石ハンター あしあと\nLevel 12  9876543210"}[lang]
        for name in names:
            samples.append((name, rr.label(name, text, (255, 255, 255)), rr.label(name, text.split("\n")[0], (255, 255, 0))))
    # the extremes of label scale the screens use: praise at 2.4, small captions at 0.5
    scaled = []
    for lang, word in (("EN", "awesome"), ("TC", "awesome")):
        rr = Res(root, lang, password)
        st = _strings(root, lang, password)
        big = rr.label(check.FONTS[lang][1], st[word])
        small = rr.label(check.FONTS[lang][1], "%s %s 12345" % (st["level"], st["scoretitle"]))
        scaled.append(big.resize((int(big.width * 2.4), int(big.height * 2.4)), Image.BILINEAR))
        scaled.append(small.resize((int(small.width * 0.5), int(small.height * 0.5)), Image.BILINEAR))
    samples.append(("scale 2.4 and 0.5", Image.new("RGBA", (1, 1)), Image.new("RGBA", (1, 1))))
    samp_h = sum(a.height + b.height + 34 for _, a, b in samples) + max(im.height for im in scaled) + 20
    rows_scr = (len(screens) + cols - 1) // cols
    total_h = rows_scr * (H // 2 + 12) + 12 + pics_h + samp_h + 40
    sheet = Image.new("RGBA", (sheet_w, total_h), (46, 52, 64, 255))
    d = ImageDraw.Draw(sheet)
    for i, im in enumerate(screens):
        sheet.paste(im, (12 + (i % cols) * (W // 2 + 12), 12 + (i // cols) * (H // 2 + 12)))
    y0 = rows_scr * (H // 2 + 12) + 24
    # checker behind the pictures so their transparent parts show
    for n, im, px, py in placed:
        bg = Image.new("RGBA", im.size, (120, 150, 190, 255))
        bd = ImageDraw.Draw(bg)
        for cy in range(0, im.height, 16):
            for cx in range(0, im.width, 16):
                if (cx // 16 + cy // 16) % 2:
                    bd.rectangle([cx, cy, cx + 15, cy + 15], fill=(104, 134, 176, 255))
        bg.alpha_composite(im)
        sheet.alpha_composite(bg, (px, y0 + py))
        d.text((px, y0 + py + im.height + 2), n, fill=(230, 230, 230, 255))
    y = y0 + pics_h + 10
    for name, a, b in samples:
        d.text((12, y), name, fill=(230, 230, 230, 255))
        sheet.alpha_composite(a, (12, y + 14))
        sheet.alpha_composite(b, (12, y + 16 + a.height))
        y += a.height + b.height + 34
    x = 12
    for im in scaled:
        sheet.alpha_composite(im, (x, y - 20))
        x += im.width + 30
    sheet.convert("RGB").save(path)
