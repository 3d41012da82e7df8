"""Which characters each bitmap font must carry."""
import texts
from bmfont import FontSpec

ASCII = [chr(c) for c in range(32, 127)]
# prices from the app store and a few typographic marks
EXTRA = list("€£¥×…’‘“”•·–—°")
CJK_PUNCT = list("，。！？：；、（）「」『』～…—·％＋－＝／")
KANA = [chr(c) for c in range(0x3041, 0x3097)] + [chr(c) for c in range(0x30A1, 0x30FB)] + ["ー", "・"]


def _strings(lang):
    out = set()
    for row in texts.STRINGS:
        out.update(row[1 if lang == "EN" else 2])
    return out


def _names(col):
    out = set()
    for a in texts.ACHIEVEMENTS:
        out.update(a[col])
    return out


def required(lang):
    """Characters a font of that language must cover (checked again by check.py)."""
    if lang == "EN":
        return set(ASCII) | _strings("EN") | _names(1)
    if lang == "TC":
        return set(ASCII) | _strings("TC") | _names(2)
    return set(ASCII) | _names(3)


def font_jobs():
    jobs = []
    for lang, plain, outlined in (("EN", "star_en", "star_en_o"), ("TC", "zz_tc", "zz_tc_o"),
                                  ("JP", "BOG_JP", "BOG_O_JP")):
        chars = required(lang) | set(EXTRA)
        if lang == "TC":
            chars |= set(CJK_PUNCT) | set("繽紛方塊")
        if lang == "JP":
            chars |= set(CJK_PUNCT) | set(KANA)
        chars.discard("\n")
        for name, o in ((plain, 0), (outlined, 3)):
            jobs.append((FontSpec(name, lang, 34, o, cjk_size=32), sorted(chars)))
    return jobs
