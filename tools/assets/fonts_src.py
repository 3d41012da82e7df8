"""Source fonts (Debian packages, see scripts/setup.sh --generator)."""
from PIL import ImageFont

LATIN = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"
CJK_BOLD = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
# face indexes inside the collection
CJK_TC = 3   # Noto Sans CJK TC
CJK_JP = 0   # Noto Sans CJK JP

_cache = {}


def font(path, size, index=0):
    key = (path, size, index)
    if key not in _cache:
        _cache[key] = ImageFont.truetype(path, size, index=index)
    return _cache[key]


def latin(size):
    return font(LATIN, size)


def cjk(size, lang="TC"):
    return font(CJK_BOLD, size, CJK_TC if lang == "TC" else CJK_JP)


def is_cjk(ch):
    o = ord(ch)
    return o >= 0x2E80 or 0x3000 <= o <= 0x303F or 0xFF00 <= o <= 0xFFEF


def has_glyph(f, ch):
    """True when the face draws ch itself rather than its missing-glyph box."""
    if ch == " ":
        return True
    probe = "\uE000"  # private use: never in these faces, so it draws the missing box
    a = f.getmask(ch)
    b = f.getmask(probe)
    if a.size != b.size:
        return True
    return bytes(a) != bytes(b)
