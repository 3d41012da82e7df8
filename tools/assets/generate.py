#!/usr/bin/python3
"""Rebuilds every resource under assets/ from scratch. Run through build.sh."""
import argparse
import io
import os
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

import archive          # noqa: E402
import atlas            # noqa: E402
import atlas_pictures   # noqa: E402
import backgrounds      # noqa: E402
import bmfont           # noqa: E402
import licenses         # noqa: E402
import sounds           # noqa: E402
import texts            # noqa: E402
import word_pictures    # noqa: E402
import charsets         # noqa: E402

LANGS = ("EN", "TC")


def save_png(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def png_bytes(img):
    buf = io.BytesIO()
    img.save(buf, format="PNG", optimize=True)
    return buf.getvalue()


def log(msg, t0=[time.time()]):
    print("[%5.1fs] %s" % (time.time() - t0[0], msg), flush=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", default=os.path.join(ROOT, "assets"), help="resource root to write")
    ap.add_argument("--cmake-cache", help="read the archive password from this CMakeCache.txt")
    ap.add_argument("--contact-sheet", default=os.path.join(ROOT, "build", "contact_sheet.png"))
    ap.add_argument("--no-sound", action="store_true", help="keep the existing sounds")
    args = ap.parse_args()
    out = args.out

    # start from an empty tree so nothing stale survives
    for sub in ("pic", "fonts") + (() if args.no_sound else ("sound",)):
        shutil.rmtree(os.path.join(out, sub), ignore_errors=True)
    for f in ("Achievement.csv", "DailyBonus.csv", "Resources.zip", "LICENSES.md"):
        if os.path.exists(os.path.join(out, f)):
            os.remove(os.path.join(out, f))

    # The archived files go into Resources.zip only (written last), never into the plain tree.
    archived = {}
    frames = atlas_pictures.all_frames()
    sheet, pos = atlas.pack(frames)
    archived["pic/pic.png"] = png_bytes(sheet)
    archived["pic/pic.plist"] = atlas.plist_bytes(pos, "pic.png", sheet.size)
    log("atlas %dx%d, %d frames" % (sheet.size[0], sheet.size[1], len(pos)))

    for lang in LANGS:
        for name, img in word_pictures.language_pictures(lang).items():
            save_png(img, os.path.join(out, "pic", lang, name))
    log("language pictures")
    save_png(backgrounds.main_bg(), os.path.join(out, "pic", "main_bg.png"))
    save_png(backgrounds.game_bg(), os.path.join(out, "pic", "game_bg.png"))
    save_png(word_pictures.publisher_logo(), os.path.join(out, "pic", "tindrel_logo.png"))
    log("backgrounds")

    for lang in LANGS:
        archived["pic/String%s.txt" % lang] = texts.string_file(lang)
    archived["Achievement.csv"] = texts.achievement_csv()
    archived["DailyBonus.csv"] = texts.daily_csv()

    for spec, chars in charsets.font_jobs():
        fnt, page, _ = bmfont.build(spec, chars)
        write(os.path.join(out, "fonts", spec.name + ".fnt"), fnt.encode("utf-8"))
        save_png(page, os.path.join(out, "fonts", spec.name + ".png"))
    log("fonts")

    if not args.no_sound:
        sounds.build(os.path.join(out, "sound"))
        log("sounds")

    write(os.path.join(out, "LICENSES.md"), licenses.text())

    password = archive.password_from_cmake(os.path.join(ROOT, "cmake", "ArchivePassword.cmake"),
                                           args.cmake_cache)
    archive.write(os.path.join(out, "Resources.zip"), [(rel, archived[rel]) for rel in ARCHIVED], password)
    log("archive")

    import check
    problems = check.run(out, password)
    import contact_sheet
    contact_sheet.write(out, args.contact_sheet, password)
    log("contact sheet %s" % args.contact_sheet)
    if problems:
        print("\n".join("CHECK FAILED: " + p for p in problems))
        return 1
    log("check passed")
    return 0


# Shipped only inside Resources.zip, in this order; the game finds them through its archive layer.
ARCHIVED = ["pic/StringEN.txt", "pic/StringTC.txt", "Achievement.csv", "DailyBonus.csv",
            "pic/pic.plist", "pic/pic.png"]

if __name__ == "__main__":
    sys.exit(main())
