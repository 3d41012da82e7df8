/*
 * Lets minizip read an archive straight from a block of memory. unzOpenBuffer writes the block's
 * address and length into a text name and passes it to unzOpen2 with a table of callbacks.
 * openBlock parses that name back into a MemoryStream, which the other callbacks receive as their
 * stream until closeBlock deletes it.
 */
#include "shell/ZipOpenBuffer.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// One open stream over the block: minizip asks for it by name and reads, seeks and tells.
struct MemoryStream {
    // Borrowed: closing the stream leaves the block to its owner.
    const unsigned char* base;
    unsigned long size;
    // Stays within 0 to size, which keeps the subtraction in readBlock from wrapping.
    unsigned long position;
};

voidpf ZCALLBACK openBlock(voidpf, const char* name, int mode) {
    // Read only: the archive layer never writes an archive.
    if (!name || (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    unsigned long start = 0, size = 0;
    char tail = 0;
    // "7f00+1a4" yields two values, start 0x7f00 and size 420. The trailing %c catches leftovers:
    // "7f00+1a4x" yields three and is refused, and so is an ordinary file name.
    if (std::sscanf(name, "%lx+%lx%c", &start, &size, &tail) != 2 || start == 0) return nullptr;
    return new MemoryStream{reinterpret_cast<const unsigned char*>(static_cast<std::uintptr_t>(start)), size, 0};
}

uLong ZCALLBACK readBlock(voidpf, voidpf stream, void* buffer, uLong count) {
    auto* s = static_cast<MemoryStream*>(stream);
    const unsigned long left = s->size - s->position;
    // A read near the end is cut short: at position 90 of 100, a request for 20 bytes gets 10.
    const unsigned long n = count < left ? count : left;
    if (n > 0) std::memcpy(buffer, s->base + s->position, n);
    s->position += n;
    return n;
}

uLong ZCALLBACK writeBlock(voidpf, voidpf, const void*, uLong) { return 0; }

long ZCALLBACK tellBlock(voidpf, voidpf stream) { return static_cast<long>(static_cast<MemoryStream*>(stream)->position); }

// The offset is unsigned, so a seek only goes forward from its origin, and from the end only
// offset 0 is accepted. Comparing with the room left avoids a sum that could overflow: at 90 of
// 100, offset 10 passes and 11 fails.
long ZCALLBACK seekBlock(voidpf, voidpf stream, uLong offset, int origin) {
    auto* s = static_cast<MemoryStream*>(stream);
    unsigned long from = 0;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET: from = 0; break;
        case ZLIB_FILEFUNC_SEEK_CUR: from = s->position; break;
        case ZLIB_FILEFUNC_SEEK_END: from = s->size; break;
        default: return -1;
    }
    // Never past the end of the block (an archive's offsets are outside input).
    if (offset > s->size - from) return -1;
    s->position = from + offset;
    return 0;
}

int ZCALLBACK closeBlock(voidpf, voidpf stream) {
    delete static_cast<MemoryStream*>(stream);
    return 0;
}

int ZCALLBACK errorOfBlock(voidpf, voidpf) { return 0; }

}  // namespace

unzFile unzOpenBuffer(const void* data, unsigned long size) {
    if (!data || size == 0) return nullptr;
    // Two hexadecimal digits per byte for two numbers, plus the "+" and the final zero: 34
    // characters when unsigned long has 8 bytes.
    char name[2 * sizeof(unsigned long) * 2 + 2];
    std::snprintf(name, sizeof name, "%lx+%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(data)), size);
    zlib_filefunc_def io{};
    io.zopen_file = openBlock;
    io.zread_file = readBlock;
    io.zwrite_file = writeBlock;
    io.ztell_file = tellBlock;
    io.zseek_file = seekBlock;
    io.zclose_file = closeBlock;
    io.zerror_file = errorOfBlock;
    io.opaque = nullptr;
    return unzOpen2(name, &io);
}
