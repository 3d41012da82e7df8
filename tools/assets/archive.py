"""Writes the packed resource archive: an ordinary zip whose entries use the zip
format's traditional password encryption. Written here rather than with `zip -P`
because zip seeds each entry's encryption header from the clock, and the build
must give the same bytes every time."""
import hashlib
import re
import struct
import zlib

_CRC = []
for _n in range(256):
    _c = _n
    for _ in range(8):
        _c = (_c >> 1) ^ 0xEDB88320 if _c & 1 else _c >> 1
    _CRC.append(_c)


class _Keys:
    def __init__(self, password):
        self.k = [0x12345678, 0x23456789, 0x34567890]
        for b in password:
            self.update(b)

    def update(self, b):
        k0, k1, k2 = self.k
        k0 = (k0 >> 8) ^ _CRC[(k0 ^ b) & 0xFF]
        k1 = ((k1 + (k0 & 0xFF)) * 134775813 + 1) & 0xFFFFFFFF
        k2 = (k2 >> 8) ^ _CRC[(k2 ^ (k1 >> 24)) & 0xFF]
        self.k = [k0, k1, k2]

    def encrypt(self, data):
        out = bytearray(len(data))
        for i, p in enumerate(data):
            t = (self.k[2] | 2) & 0xFFFF
            out[i] = p ^ (((t * (t ^ 1)) >> 8) & 0xFF)
            self.update(p)
        return bytes(out)


# 2026-01-01 00:00:00 as DOS time and date: fixed so the archive never changes by itself
_DOS_TIME = 0
_DOS_DATE = ((2026 - 1980) << 9) | (1 << 5) | 1


def write(path, entries, password):
    """entries: list of (name relative to the resource root, bytes)."""
    pw = password.encode("utf-8")
    local = bytearray()
    central = bytearray()
    for name, data in entries:
        nb = name.encode("utf-8")
        crc = zlib.crc32(data) & 0xFFFFFFFF
        co = zlib.compressobj(9, zlib.DEFLATED, -15)
        comp = co.compress(data) + co.flush()
        method = 8
        if len(comp) >= len(data):
            comp, method = data, 0
        # 11 header bytes that look random but follow from the content, then the CRC check byte
        head = hashlib.sha256(pw + nb + data).digest()[:11] + bytes([crc >> 24])
        enc = _Keys(pw).encrypt(head + comp)
        flags = 0x0001 | 0x0800  # encrypted, UTF-8 names
        offset = len(local)
        local += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, flags, method, _DOS_TIME, _DOS_DATE,
                             crc, len(enc), len(data), len(nb), 0) + nb + enc
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 0x031E, 20, flags, method, _DOS_TIME,
                               _DOS_DATE, crc, len(enc), len(data), len(nb), 0, 0, 0, 0,
                               0o100644 << 16, offset) + nb
    eocd = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central),
                       len(local), 0)
    with open(path, "wb") as f:
        f.write(bytes(local) + bytes(central) + eocd)


def password_from_cmake(cmake_file, cache_file=None):
    """The archive password is the build setting HUEDROP_ARCHIVE_PASSWORD: its default
    lives in cmake/ArchivePassword.cmake; a configured build's cache can override it."""
    if cache_file:
        with open(cache_file, encoding="utf-8") as f:
            for line in f:
                if line.startswith("HUEDROP_ARCHIVE_PASSWORD:"):
                    return line.split("=", 1)[1].rstrip("\n")
    with open(cmake_file, encoding="utf-8") as f:
        text = f.read()
    m = re.search(r'set\(\s*HUEDROP_ARCHIVE_PASSWORD\s+"((?:[^"\\]|\\.)*)"\s+CACHE\s+STRING', text)
    if not m:
        raise RuntimeError("HUEDROP_ARCHIVE_PASSWORD not found in " + cmake_file)
    return re.sub(r"\\(.)", r"\1", m.group(1))
