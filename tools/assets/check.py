#!/usr/bin/python3
"""Checks the generated resource tree the way the game will use it: every file and
atlas frame the screens name is found through the file lookup (search paths "pic",
"sound", "fonts", the root, then the language folder; archive entries first) and
loads; the fonts cover every character the texts and tables can show; the string
files carry every key with the printf conversions the code passes; the tables have
the columns and rows the game reads; the archive opens with the build's password."""
import itertools
import math
import os
import plistlib
import re
import subprocess
import sys
import zipfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import charsets  # noqa: E402
import draw      # noqa: E402

SEARCH_PATHS = ["pic/", "sound/", "fonts/", ""]

FRAMES = (["c%d.png" % i for i in range(1, 6)] + ["icon%dd.png" % i for i in range(1, 13)] +
          ["btn_v.png", "btn_x.png", "btn_down.png", "coins.png", "hammer.png", "handsaw.png",
           "icon_ads.png", "pause.png", "sound_on.png", "sound_off.png", "achievement.png",
           "achi_mark.png", "leaderboard.png", "moregames.png", "refresh.png", "wood1.png",
           "empty_btn.png", "empty2_btn.png"])
LANGUAGE_PICTURES = ["play.png", "continue.png", "menu.png", "awesome.png", "loose.png",
                     "word_ready.png", "word_go.png", "logo.png", "animals.png"]
PICTURE_FILES = ["game_bg.png", "main_bg.png", "tindrel_logo.png"]
SOUNDS_ASKED = ["click.mp3", "pop.mp3", "pop01.mp3", "pop02.mp3", "pop03.mp3", "sound/click.mp3",
                "sound/select.mp3", "sound/pop03.mp3", "sound/game-win.mp3", "sound/game-fail.mp3",
                "sound/mainTheme.mp3"]
FONTS = {"EN": ("star_en.fnt", "star_en_o.fnt"), "TC": ("zz_tc.fnt", "zz_tc_o.fnt"),
         "JP": ("BOG_JP.fnt", "BOG_O_JP.fnt")}
ARCHIVED = ["pic/StringEN.txt", "pic/StringTC.txt", "Achievement.csv", "DailyBonus.csv",
            "pic/pic.plist", "pic/pic.png"]
# printf conversions each text must have, in order, as the code formats it
KEYS = {"linkMsg": "dd", "GoodJob": "", "Great": "", "cool": "", "Awesome": "", "bonusMsg": "d",
        "completed": "d", "failed": "d", "yourscore": "", "Replay": "", "level": "", "scoreTitle": "",
        "bastScore": "", "taget": "", "tool1": "", "tool2": "", "LevelNumber": "d",
        "LevelNumber_s": "d", "achi_title": "", "achi_reward": "", "achi_compiled": "",
        "Daily_bonus": "", "shop_title": "", "Free": "", "unknow": "", "IAP_SUCCESS": "",
        "IAP_Error": "s", "backMsg": "", "backMsg_desktop": "",
        "sandbox_label": "", "sandbox_video": "", "sandbox_video_left": "d", "sandbox_skip": "",
        "sandbox_close": "", "sandbox_store": "", "sandbox_pack": "d", "sandbox_approve": "",
        "sandbox_decline": "", "sandbox_fail": "", "sandbox_declined_error": "", "sandbox_failed_error": "",
        "sandbox_leaderboard": "", "sandbox_no_scores": "", "sandbox_interstitial": "", "sandbox_banner": "",
        "sandbox_medium_ad": "", "sandbox_notice": ""}
CONVERSION = re.compile(r"%[-+ #0]*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|L|q|j|z|t)?([diouxXeEfgGaAcspn%])")


class Lookup:
    """The file lookup of the game over a resource root, with the archive mounted."""

    def __init__(self, root, lang, zip_names):
        self.root = root
        self.paths = SEARCH_PATHS + ["pic/%s/" % lang]
        self.zip_names = set(zip_names)

    def find(self, name):
        d, _, f = name.rpartition("/")
        d = d + "/" if d else ""
        for p in self.paths:
            if p + d + f in self.zip_names:
                return ("zip", p + d + f)
        for p in self.paths:
            full = os.path.join(self.root, p + d + f)
            if os.path.isfile(full):
                return ("file", p + d + f)
        return None


def parse_strings(data):
    """The string file rules of the game: LF lines, ';' comments, lines under 3 bytes
    skipped, split at the first '=', one outer quote dropped at each end."""
    out = {}
    for line in data.split(b"\n"):
        if not line or line[:1] == b";" or len(line) < 3 or b"=" not in line:
            continue
        k, _, v = line.partition(b"=")
        if v[:1] == b'"':
            v = v[1:]
        if v[-1:] == b'"':
            v = v[:-1]
        out.setdefault(k.lower(), (k, v))
    return out


def parse_csv(data):
    """Comma table: line 0 gives only the column count, line 1 the column names."""
    lines = data.split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    count = len(lines[0].split(b","))
    names = [c.decode("utf-8") for c in lines[1].split(b",")]
    rows, keys = [], set()
    for ln in lines[2:]:
        cells = [c.decode("utf-8") for c in ln.split(b",")]
        cells += [""] * (count - len(cells))
        if cells[0] in keys:
            continue
        keys.add(cells[0])
        rows.append(dict(zip(names, cells)))
    return count, names, rows


def parse_fnt(text):
    info = {"chars": {}}
    for line in text.splitlines():
        tag, _, rest = line.partition(" ")
        kv = dict((m.group(1), m.group(2).strip('"')) for m in re.finditer(r'(\w+)=("[^"]*"|\S+)', rest))
        if tag == "char":
            info["chars"][int(kv["id"])] = {k: int(v) for k, v in kv.items()}
        elif tag in ("info", "common", "page"):
            info[tag] = kv
    return info


def _simulate(rgb, m):
    lin = [(c / 255) / 12.92 if c / 255 <= 0.04045 else ((c / 255 + 0.055) / 1.055) ** 2.4 for c in rgb]
    return [max(0.0, min(1.0, sum(m[i][j] * lin[j] for j in range(3)))) for i in range(3)]


def _lab(l):
    r, g, b = l
    X = 0.4124 * r + 0.3576 * g + 0.1805 * b
    Y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    Z = 0.0193 * r + 0.1192 * g + 0.9505 * b
    f = lambda t: t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116
    fx, fy, fz = f(X / 0.9505), f(Y), f(Z / 1.089)
    return (116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz))


# colour-vision simulation matrices (full severity) for protan, deutan and tritan
CVD = {"normal": [[1, 0, 0], [0, 1, 0], [0, 0, 1]],
       "protan": [[0.152286, 1.052583, -0.204868], [0.114503, 0.786281, 0.099216], [-0.003882, -0.048116, 1.051998]],
       "deutan": [[0.367322, 0.860646, -0.227968], [0.280085, 0.672501, 0.047413], [-0.011820, 0.042940, 0.968881]],
       "tritan": [[1.255528, -0.076749, -0.178779], [-0.078411, 0.930809, 0.147602], [0.004733, 0.691367, 0.303900]]}


def tile_separation(colours):
    """Smallest CIELAB distance between two tile colours under each vision type."""
    res = {}
    for k, m in CVD.items():
        labs = [_lab(_simulate(c, m)) for c in colours]
        res[k] = min(math.dist(a, b) for a, b in itertools.combinations(labs, 2))
    return res


def sound_seconds(path):
    r = subprocess.run(["soxi", "-D", path], capture_output=True, text=True)
    return float(r.stdout.strip()) if r.returncode == 0 else -1.0


def edge_peak_db(path, seconds=0.004):
    vals = []
    for extra in ([], ["reverse"]):
        r = subprocess.run(["sox", path, "-n"] + extra + ["trim", "0", str(seconds), "stats"],
                           capture_output=True, text=True)
        m = re.search(r"Pk lev dB\s+(-?[\d.]+|-inf)", r.stderr)
        vals.append(-200.0 if not m or m.group(1) == "-inf" else float(m.group(1)))
    return max(vals)


def read_archived(root, password, name):
    """An entry of Resources.zip, read with the archive password."""
    with zipfile.ZipFile(os.path.join(root, "Resources.zip")) as z:
        return z.read(name, pwd=password.encode())


def run(root, password):
    problems = []
    bad = problems.append

    zpath = os.path.join(root, "Resources.zip")
    zip_names = []
    try:
        with zipfile.ZipFile(zpath) as z:
            zip_names = z.namelist()
            for name in ARCHIVED:
                if name not in zip_names:
                    bad("archive lacks %s" % name)
                    continue
                info = z.getinfo(name)
                if not info.flag_bits & 1:
                    bad("archive entry %s is not encrypted" % name)
                # a plain copy would hide a broken archive layer from the game's tests
                if os.path.exists(os.path.join(root, name)):
                    bad("archived %s also stands in the plain tree" % name)
    except (OSError, zipfile.BadZipFile, RuntimeError) as e:
        bad("archive: %s" % e)
    # Info-ZIP is the reference reader: it must accept the password and refuse another
    r = subprocess.run(["unzip", "-t", "-P", password, zpath], capture_output=True, text=True)
    if r.returncode != 0:
        bad("unzip -t with the password failed: %s" % r.stdout[-300:])
    r = subprocess.run(["unzip", "-t", "-P", password + "x", zpath], capture_output=True, text=True)
    if r.returncode == 0:
        bad("unzip accepted a wrong password")

    def read(lk, name):
        hit = lk.find(name)
        if hit is None:
            return None
        kind, rel = hit
        if kind == "zip":
            with zipfile.ZipFile(zpath) as z:
                return z.read(rel, pwd=password.encode())
        with open(os.path.join(root, rel), "rb") as f:
            return f.read()

    def load_png(lk, name):
        data = read(lk, name)
        if data is None:
            bad("%s: not found through the lookup" % name)
            return None
        try:
            import io
            im = Image.open(io.BytesIO(data))
            im.load()
            return im
        except Exception as e:  # noqa: BLE001 - any decoder failure is a finding
            bad("%s: does not load (%s)" % (name, e))
            return None

    frames_found = {}
    for lang in ("EN", "TC"):
        lk = Lookup(root, lang, zip_names)
        # atlas
        pl = read(lk, "pic.plist")
        if pl is None:
            bad("pic.plist not found")
            continue
        doc = plistlib.loads(pl)
        meta = doc.get("metadata", {})
        if meta.get("format") != 2:
            bad("pic.plist: metadata format is not 2")
        tex = load_png(lk, meta.get("textureFileName", ""))
        if tex is None:
            continue
        if tex.size[0] > 2048 or tex.size[1] > 2048:
            bad("atlas texture %dx%d exceeds 2048" % tex.size)
        for name, fr in doc["frames"].items():
            x, y, w, h = map(int, re.findall(r"-?\d+", fr["frame"]))
            if x < 0 or y < 0 or x + w > tex.size[0] or y + h > tex.size[1] or w <= 0 or h <= 0:
                bad("frame %s lies outside the atlas" % name)
            for k in ("offset", "rotated", "sourceSize", "sourceColorRect"):
                if k not in fr:
                    bad("frame %s lacks %s" % (name, k))
            frames_found[name] = (w, h)
        for name in FRAMES:
            if name not in frames_found:
                bad("atlas lacks frame %s" % name)
        for i in range(1, 6):
            if frames_found.get("c%d.png" % i) != (64, 64):
                bad("tile c%d.png is not 64 x 64" % i)
        # pictures
        for name in PICTURE_FILES:
            load_png(lk, name)
        for name in LANGUAGE_PICTURES:
            hit = lk.find(name)
            if hit is None or not hit[1].startswith("pic/%s/" % lang):
                bad("%s (%s): not taken from pic/%s" % (name, lang, lang))
            load_png(lk, name)
        bg = load_png(lk, "game_bg.png")
        if bg is not None and (bg.size[0] < 640 or bg.size[1] < 1136):
            bad("game_bg.png is below the design screen's density")
        # strings
        data = read(lk, "pic/String%s.txt" % lang)
        if data is None:
            bad("pic/String%s.txt not found" % lang)
            continue
        try:
            data.decode("utf-8")
        except UnicodeDecodeError:
            bad("String%s.txt is not UTF-8" % lang)
        if b"\r" in data:
            bad("String%s.txt has CR bytes (they would end up in the texts)" % lang)
        table = parse_strings(data)
        shown = set()
        for key, conv in KEYS.items():
            ent = table.get(key.lower().encode())
            if ent is None:
                bad("String%s.txt lacks %s" % (lang, key))
                continue
            text = ent[1].decode("utf-8", "replace")
            shown.update(text)
            got = "".join(c for c in CONVERSION.findall(text) if c != "%")
            if got != conv or text.replace("%%", "").count("%") != len(conv):
                bad("String%s.txt %s has conversions '%s', the code passes '%s'" % (lang, key, got, conv))
            if not text.strip():
                bad("String%s.txt %s is empty" % (lang, key))
        # tables
        data = read(lk, "Achievement.csv")
        if data is None:
            bad("Achievement.csv not found")
        else:
            count, names, rows = parse_csv(data)
            want = ["ID", "Achievement_Name_EN", "Achievement_Name_TC", "Achievement_Name_JP", "Icon"] + \
                   ["Target_%02d" % i for i in range(1, 6)]
            if count != len(want) or names != want:
                bad("Achievement.csv columns %s (count %d)" % (names, count))
            if [int(r["ID"]) for r in rows] != list(range(1, 16)):
                bad("Achievement.csv ids are not 1 to 15")
            for r in rows:
                t = [int(float(r["Target_%02d" % i])) for i in range(1, 6)]
                if t != sorted(t) or len(set(t)) != 5 or t[0] < 1:
                    bad("Achievement.csv id %s: targets %s do not rise" % (r["ID"], t))
                if r["Icon"] + ".png" not in frames_found:
                    bad("Achievement.csv id %s: icon %s.png is not an atlas frame" % (r["ID"], r["Icon"]))
                for l in ("EN", "TC", "JP"):
                    if not r["Achievement_Name_" + l]:
                        bad("Achievement.csv id %s: empty %s name" % (r["ID"], l))
        data = read(lk, "DailyBonus.csv")
        if data is None:
            bad("DailyBonus.csv not found")
        else:
            count, names, rows = parse_csv(data)
            for col in ("type", "count", "Icon"):
                if col not in names:
                    bad("DailyBonus.csv lacks column %s" % col)
            if len(rows) != 7:
                bad("DailyBonus.csv has %d stored rows, not 7" % len(rows))
            for r in rows:
                if int(float(r.get("type") or -1)) not in (0, 1, 2) or int(float(r.get("count") or 0)) < 1:
                    bad("DailyBonus.csv row %s gives nothing" % r)
                if r.get("Icon", "") + ".png" not in frames_found:
                    bad("DailyBonus.csv icon %s.png is not an atlas frame" % r.get("Icon"))
        # sounds
        for name in SOUNDS_ASKED:
            hit = lk.find(name)
            if hit is None:
                bad("%s not found" % name)
                continue
            secs = sound_seconds(os.path.join(root, hit[1]))
            if name.endswith("mainTheme.mp3"):
                if secs < 30:
                    bad("mainTheme.mp3 lasts %.1f s" % secs)
                if edge_peak_db(os.path.join(root, hit[1])) > -20:
                    bad("mainTheme.mp3 is loud at its loop seam")
            elif not 0.03 <= secs <= 2.5:
                bad("%s lasts %.2f s" % (name, secs))

    # fonts: found, pages load, every character the language can show is there
    for lang, names in FONTS.items():
        lk = Lookup(root, "TC" if lang == "TC" else "EN", zip_names)
        need = charsets.required(lang) | set("0123456789-")
        need.discard("\n")
        for name in names:
            data = read(lk, name)
            if data is None:
                bad("%s not found" % name)
                continue
            fnt = parse_fnt(data.decode("utf-8"))
            page = fnt.get("page", {}).get("file", "")
            im = load_png(lk, page)
            if im is None:
                continue
            sw, sh = im.size
            for cid, c in fnt["chars"].items():
                if c["x"] + c["width"] > sw or c["y"] + c["height"] > sh:
                    bad("%s: glyph %d lies outside its page" % (name, cid))
                if chr(cid) != " " and (c["width"] == 0 or c["height"] == 0):
                    bad("%s: glyph U+%04X is empty" % (name, cid))
            missing = sorted(ch for ch in need if ord(ch) not in fnt["chars"])
            if missing:
                bad("%s lacks %s" % (name, "".join(missing)))
    # everything the string files and tables show is part of what the fonts must cover
    for lang in ("EN", "TC"):
        table = parse_strings(read_archived(root, password, "pic/String%s.txt" % lang))
        shown = set("".join(v.decode("utf-8") for _, v in table.values()))
        extra = shown - charsets.required(lang)
        if extra:
            bad("String%s.txt shows characters the fonts were not asked for: %s" % (lang, "".join(sorted(extra))))

    sep = tile_separation(draw.TILE_COLOURS)
    for k, v in sep.items():
        if v < 25:
            bad("tile colours only %.1f apart under %s vision" % (v, k))

    total = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(root) for f in fs)
    if total > 15 * 1024 * 1024:
        bad("assets/ holds %.1f MB" % (total / 1048576))
    return problems


def main():
    import archive
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "assets")
    pw = archive.password_from_cmake(os.path.join(HERE, "..", "..", "cmake", "ArchivePassword.cmake"))
    problems = run(root, pw)
    for p in problems:
        print("FAILED: " + p)
    print("resource check: %s" % ("ok" if not problems else "%d problems" % len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
