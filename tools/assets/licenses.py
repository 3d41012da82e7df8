"""assets/LICENSES.md: where every font in the bitmap fonts comes from."""
import gzip

OFL_SOURCE = "/usr/share/doc/fonts-comfortaa/OFL.txt.gz"

HEAD = """# Licences of the shipped resources

The pictures, sounds, music, texts and tables under assets/ are made by the
project's own generator (tools/assets, run `bash tools/assets/build.sh`) and are
covered by the project's licence.

## Fonts

The bitmap fonts under assets/fonts/ are renderings of two font families. Both are
licensed under the SIL Open Font License 1.1 (full text below). Following that
licence, the bitmap fonts carry their own face names ("HueDrop Rounded ...") and not
the Reserved Font Names of their sources.

| Bitmap font | Characters | Source font | Licence |
|---|---|---|---|
| star_en.fnt, star_en_o.fnt | Latin letters, digits, punctuation | Comfortaa Bold, (c) 2011 The Comfortaa Project Authors (Johan Aakerlund), Reserved Font Name "Comfortaa" (Debian package fonts-comfortaa) | SIL OFL 1.1 |
| zz_tc.fnt, zz_tc_o.fnt | Latin, digits and punctuation | Comfortaa Bold (as above) | SIL OFL 1.1 |
| zz_tc.fnt, zz_tc_o.fnt | Traditional Chinese characters and full-width punctuation | Noto Sans CJK TC Bold, (c) 2014-2021 Adobe (http://www.adobe.com/), with Reserved Font Name "Source"; released by Google as Noto (Debian package fonts-noto-cjk) | SIL OFL 1.1 |
| BOG_JP.fnt, BOG_O_JP.fnt | Latin, digits and punctuation | Comfortaa Bold (as above) | SIL OFL 1.1 |
| BOG_JP.fnt, BOG_O_JP.fnt | Japanese kana and kanji | Noto Sans CJK JP Bold (as above) | SIL OFL 1.1 |

The pictures with words (pic/EN, pic/TC, the title and the publisher wordmark) are
drawn with the same two families.

## SIL Open Font License 1.1

"""


def text():
    with gzip.open(OFL_SOURCE, "rt", encoding="utf-8") as f:
        ofl = f.read()
    # the licence body starts at its title; the copyright line above it is Comfortaa's own
    body = ofl[ofl.index("-----------------------------------------------------------"):]
    return (HEAD + "```\n" + body.rstrip() + "\n```\n").encode("utf-8")
