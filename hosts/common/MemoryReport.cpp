/*
 * Builds a plain-text report of where the process's memory is. Resident sizes come from walking
 * /proc/self/smaps and sorting each mapping by its name, heap figures from glibc's counters, and
 * the texture and font lists from the engine. describeMemory runs these parts in turn and appends
 * each to one string; nothing is kept between calls.
 */
#include "MemoryReport.h"

#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "AppFactory.h"
#include "engine/BMFont.h"
#include "engine/Texture2D.h"

namespace hosts {

namespace {
constexpr double kMiB = 1024.0 * 1024.0;

// Resident kilobytes of the process's mappings, by kind.
struct Resident {
    double driver = 0, libraries = 0, heap = 0, otherAnonymous = 0, total = 0;
};

// Matches a part anywhere in the path, so a library under a folder named dri counts as a driver
// through "/dri/" whatever its own name is.
bool isDriver(const std::string& path) {
    for (const char* part : {"LLVM", "/dri/", "gallium", "libGL", "libEGL", "glapi", "libdrm", "libgbm", "libvulkan"})
        if (path.find(part) != std::string::npos) return true;
    return false;
}

// The figures stay at zero when smaps cannot be opened, because the loop then never runs.
Resident readResident() {
    Resident r;
    std::ifstream smaps("/proc/self/smaps");
    std::string line, name;
    while (std::getline(smaps, line)) {
        // A mapping's first line starts with its address range; the lines after it are "Key: value".
        const std::string first = line.substr(0, line.find(' '));
        // A range such as 7f10a000-7f10c000 has a dash and no colon, while a key such as "Rss:"
        // brings its colon along in the first word.
        if (first.find('-') != std::string::npos && first.find(':') == std::string::npos) {
            std::istringstream fields(line);
            std::string range, perms, offset, dev, inode;
            fields >> range >> perms >> offset >> dev >> inode;
            std::getline(fields, name);
            // If only spaces are left, find_first_not_of gives npos and the whole name is erased;
            // the empty name then counts as other anonymous memory.
            name.erase(0, name.find_first_not_of(' '));
            continue;
        }
        if (line.rfind("Rss:", 0) != 0) continue;
        // atof skips the padding and stops at the unit, so "Rss:     132 kB" gives 132.
        const double kb = std::atof(line.c_str() + 4);
        r.total += kb;
        // "[heap]" has to be tested before the bracket rule, or it would be added to the stacks
        // and other bracketed names.
        if (name == "[heap]") r.heap += kb;
        else if (name.empty() || name[0] == '[') r.otherAnonymous += kb;
        else if (isDriver(name)) r.driver += kb;
        else r.libraries += kb;
    }
    return r;
}
}  // namespace

std::string describeMemory() {
    std::ostringstream out;
    char text[512];
    const Resident r = readResident();
    std::snprintf(text, sizeof text,
                  "memory: resident %.1f MiB = GL driver libraries %.1f + other libraries and the program %.1f"
                  " + heap %.1f + other anonymous (mmapped blocks, stacks, driver buffers) %.1f\n",
                  r.total / 1024, r.driver / 1024, r.libraries / 1024, r.heap / 1024, r.otherAnonymous / 1024);
    out << text;
#ifdef __GLIBC__
    // Blocks that malloc maps on their own are counted in hblkhd and not in uordblks, so the heap
    // in use is the sum of the two.
    const struct mallinfo2 m = mallinfo2();
    std::snprintf(text, sizeof text,
                  "  heap in use (the game's and the driver's): %.1f MiB (%.1f in the arena, %.1f in mmapped blocks),"
                  " %.1f MiB free in the arena\n",
                  (m.uordblks + m.hblkhd) / kMiB, m.uordblks / kMiB, m.hblkhd / kMiB, m.fordblks / kMiB);
    out << text;
#endif
    std::vector<engine::Texture2D::Usage> textures = engine::Texture2D::liveUsage();
    std::sort(textures.begin(), textures.end(), [](const auto& a, const auto& b) { return a.bytes > b.bytes; });
    size_t total = 0, kept = 0;
    for (const auto& t : textures) {
        total += t.bytes;
        kept += t.keptBytes;
    }
    std::snprintf(text, sizeof text, "  textures: %zu, %.2f MiB as uploaded (RGBA)\n", textures.size(), total / kMiB);
    out << text;
    for (const auto& t : textures) {
        const std::string name = t.renderTarget ? "(render target)" : t.fileName.empty() ? "(made in memory)" : t.fileName;
        std::snprintf(text, sizeof text, "    %-40s %5d x %-5d %6.2f MiB\n", name.c_str(), t.width, t.height, t.bytes / kMiB);
        out << text;
    }
    std::snprintf(text, sizeof text, "  decoded pictures kept on the CPU side: %.2f MiB\n", kept / kMiB);
    out << text;
    size_t glyphs = 0;
    const auto fonts = engine::BMFont::cachedFonts();
    for (const auto& f : fonts) glyphs += f.second;
    std::snprintf(text, sizeof text, "  bitmap fonts: %zu loaded, %zu glyphs (their pages are among the textures)\n",
                  fonts.size(), glyphs);
    out << text;
    out << describeApplicationMemory();
    return out.str();
}

}  // namespace hosts
