"""Packs pictures into one texture and writes its frame list as a format-2 plist."""
import plistlib
from PIL import Image

PAD = 2  # one pixel of edge extrusion plus one transparent pixel between frames


def _extrude(sheet, im, x, y):
    w, h = im.size
    sheet.paste(im, (x, y))
    sheet.paste(im.crop((0, 0, w, 1)), (x, y - 1))
    sheet.paste(im.crop((0, h - 1, w, h)), (x, y + h))
    sheet.paste(im.crop((0, 0, 1, h)), (x - 1, y))
    sheet.paste(im.crop((w - 1, 0, w, h)), (x + w, y))


def pack(frames, max_size=2048):
    """frames: dict name -> RGBA image. Returns (sheet, {name: (x, y, w, h)})."""
    order = sorted(frames, key=lambda n: (-frames[n].height, -frames[n].width, n))
    for width in (256, 512, 1024, 2048):
        if width > max_size:
            break
        pos = {}
        x = y = PAD
        shelf = 0
        ok = True
        for n in order:
            w, h = frames[n].size
            if x + w + PAD > width:
                x = PAD
                y += shelf + PAD
                shelf = 0
            if w + 2 * PAD > width:
                ok = False
                break
            pos[n] = (x, y, w, h)
            x += w + PAD
            shelf = max(shelf, h)
        used = y + shelf + PAD
        height = 1
        while height < used:
            height *= 2
        if ok and height <= max_size and height <= width:
            sheet = Image.new("RGBA", (width, height), (0, 0, 0, 0))
            for n in order:
                px, py, _, _ = pos[n]
                _extrude(sheet, frames[n], px, py)
            return sheet, pos
    raise RuntimeError("atlas does not fit in %d x %d" % (max_size, max_size))


def plist_bytes(pos, texture_name, size):
    fr = {}
    for n, (x, y, w, h) in sorted(pos.items()):
        fr[n] = {
            "frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h),
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": "{{0,0},{%d,%d}}" % (w, h),
            "sourceSize": "{%d,%d}" % (w, h),
        }
    doc = {
        "frames": fr,
        "metadata": {
            "format": 2,
            "realTextureFileName": texture_name,
            "size": "{%d,%d}" % size,
            "textureFileName": texture_name,
        },
    }
    return plistlib.dumps(doc, fmt=plistlib.FMT_XML, sort_keys=True)
