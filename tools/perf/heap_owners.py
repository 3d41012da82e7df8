#!/usr/bin/env python3
"""Splits a heap snapshot of valgrind's massif tool by who asked for the memory.

  heap_owners.py massif.out [--top N]

Reads the last detailed snapshot of the file (one taken with `vgdb ... detailed_snapshot`
is a file of its own with just that one) and walks each allocation's call stack from the
allocating function out to main(): a stack that passes through the GL driver (Mesa, LLVM,
libGL/libEGL, libdrm, ...) is the driver's, any other is the game's (the program, its own
libraries and the system libraries it calls itself: SDL, SQLite, zlib, libpng, the C++
library). What massif groups as "below threshold" is shown apart; run it with a low
--threshold to keep that small. Prints the two shares, and the game's largest allocation
sites (the first frame in the program's own code) so waste can be found."""
import re
import sys
from collections import defaultdict

DRIVER_PARTS = ("LLVM", "/dri/", "gallium", "libGL", "libEGL", "glapi", "libdrm", "libgbm",
                "libvulkan", "mesa", "llvmpipe", "libglapi")
LIBRARY_HEADERS = ("new_allocator.h", "allocator.h", "alloc_traits.h", "stl_", "basic_string", "vector.tcc",
                   "hashtable", "unique_ptr.h", "shared_ptr", "std_function.h", "char_traits.h", "sstream",
                   "streambuf", "ostream", "istream", "locale", "deque.tcc", "list.tcc", "functional")
NODE = re.compile(r"^( *)n(\d+): (\d+) (.*)$")
MIB = 1024.0 * 1024.0


def is_driver(frame):
    where = frame[frame.rfind("("):] if "(" in frame else frame
    return any(part in where for part in DRIVER_PARTS)


def is_below_threshold(frame):
    return "below massif's threshold" in frame


def own_code(frame):
    """A frame in the program's own sources (not a system library, not the allocator)."""
    m = re.search(r"\(([^()]*):(\d+)\)$", frame)
    if not m:
        return False
    name = m.group(1)
    if name.startswith(("vg_replace", "new_op", "/usr/", "dl-")):
        return False
    # The C++ library's headers, where a container or string asks for its memory.
    return not name.startswith(LIBRARY_HEADERS)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    top = 12
    if "--top" in sys.argv:
        top = int(sys.argv[sys.argv.index("--top") + 1])
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    driver = game = below = 0
    sites = defaultdict(int)
    stack = []  # the current path: (depth, through the driver, the game's allocation site)
    for line_depth, size, frame, children in parsed(lines):
        while stack and stack[-1][0] >= line_depth:
            stack.pop()
        if line_depth == 0:
            stack.append((0, False, None))
            continue
        parent_driver, parent_site = stack[-1][1], stack[-1][2]
        here_driver = parent_driver or is_driver(frame)
        site = parent_site or (frame if own_code(frame) else None)
        stack.append((line_depth, here_driver, site))
        # A driver frame takes its whole subtree; otherwise bytes are counted at the leaves.
        if here_driver:
            if not parent_driver:
                driver += size
            continue
        if children == 0:
            if is_below_threshold(frame):
                below += size
            else:
                game += size
                sites[site or frame] += size
    total = driver + game + below
    print(f"heap in use {total / MIB:.2f} MiB: the game's {game / MIB:.2f}, the GL driver's {driver / MIB:.2f},"
          f" below massif's threshold {below / MIB:.2f}")
    print("the game's largest allocation sites (first frame in the program's own code):")
    for frame, size in sorted(sites.items(), key=lambda kv: -kv[1])[:top]:
        text = re.sub(r"^0x[0-9A-Fa-f]+: ", "", frame)
        print(f"  {size / MIB:7.2f} MiB  {text[:150]}")


def parsed(lines):
    start = None
    for i, line in enumerate(lines):
        if line.startswith("heap_tree=") and line.strip() != "heap_tree=empty":
            start = i + 1
    if start is None:
        sys.exit("no detailed snapshot in the file (run massif with --detailed-freq=1 or take one with vgdb)")
    for line in lines[start:]:
        m = NODE.match(line)
        if not m:
            break
        yield len(m.group(1)), int(m.group(3)), m.group(4), int(m.group(2))


if __name__ == "__main__":
    main()
