/*
 * Builds zip archives in memory byte by byte and finds an entry's data in them again, so tests can
 * damage a chosen byte. Each entry is checksummed, optionally deflated, then optionally encrypted,
 * and written behind a local header while its central record is collected on the side. The
 * directory and the end record follow once all entries are laid out. The layout is fixed, with no
 * extra fields or comments, and callers compute offsets from it.
 */
#include "ZipTestArchive.h"

#include <zlib.h>

#include <cstdint>

#include "shell/ZipTraditionalCrypto.h"

namespace {
// Negative window bits give a bare deflate stream without zlib's header and checksum, as zip
// entries need. The output is sized by deflateBound(), so a single call with Z_FINISH completes
// it, and it is then cut to the bytes written.
std::string deflateRaw(const std::string& in) {
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, static_cast<uLong>(in.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// DOS date: years since 1980 from bit 9, month from bit 5, day below: 46 * 512 + 32 + 1 = 23585.
// Being constant, it keeps the archives the same on every run.
constexpr unsigned kDosDate = ((2026 - 1980) << 9) | (1 << 5) | 1;

// One zip header: its signature, then 16- and 32-bit little-endian fields in order.
class Header {
public:
    explicit Header(const char* signature) : bytes_(signature, 4) {}
    // Low byte first: 0x031E is written as 1E 03. Bits above 16 are dropped.
    Header& u16(unsigned v) {
        bytes_ += static_cast<char>(v & 0xFF);
        bytes_ += static_cast<char>((v >> 8) & 0xFF);
        return *this;
    }
    Header& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};
}  // namespace

std::string WriteZipArchive(const std::vector<ZipTestEntry>& entries) {
    std::string local, central;
    for (const ZipTestEntry& e : entries) {
        // Taken over the original bytes, since a reader checks it after decrypting and inflating.
        const std::uint32_t crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.bytes.data()), static_cast<uInt>(e.bytes.size())));
        std::string stored = e.deflate ? deflateRaw(e.bytes) : e.bytes;
        const bool encrypted = !e.password.empty();
        if (encrypted) {
            // 11 filler bytes, then the check byte a reader tests the password with.
            std::string header(11, '\x5A');
            // The header is encrypted in one run with the data because the cipher's keys carry on
            // from byte to byte. It also counts towards the stored size.
            header += static_cast<char>(crc >> 24);
            stored = header + stored;
            ZipTraditionalCrypto(e.password.c_str())
                .encrypt(reinterpret_cast<unsigned char*>(stored.data()), stored.size());
        }
        const unsigned flags = encrypted ? 1u : 0u;
        const unsigned method = e.deflate ? 8u : 0u;
        const auto storedSize = static_cast<std::uint32_t>(stored.size());
        const auto size = static_cast<std::uint32_t>(e.bytes.size());
        const auto nameLength = static_cast<unsigned>(e.name.size());
        // Taken before this entry is appended, so it is where its local header begins; the first
        // gets 0.
        const auto offset = static_cast<std::uint32_t>(local.size());
        local += Header("PK\x03\x04").u16(20).u16(flags).u16(method).u16(0).u16(kDosDate)
                     .u32(crc).u32(storedSize).u32(size).u16(nameLength).u16(0).bytes();
        local += e.name + stored;
        // The fixed part is 46 bytes. The 3 in 0x031E names Unix as the host, so the upper half of
        // the external attributes holds a file mode, 0100644.
        central += Header("PK\x01\x02").u16(0x031E).u16(20).u16(flags).u16(method).u16(0).u16(kDosDate)
                       .u32(crc).u32(storedSize).u32(size).u16(nameLength).u16(0).u16(0).u16(0).u16(0)
                       .u32(0100644u << 16).u32(offset).bytes();
        central += e.name;
    }
    const auto count = static_cast<unsigned>(entries.size());
    return local + central +
           Header("PK\x05\x06").u16(0).u16(0).u16(count).u16(count)
               .u32(static_cast<std::uint32_t>(central.size())).u32(static_cast<std::uint32_t>(local.size())).u16(0)
               .bytes();
}

// Steps from one local signature to the next, comparing names. For an encrypted entry the result
// points at its 12-byte header, so content begins 12 bytes later.
std::size_t StoredBytesOffset(const std::string& archive, const std::string& name) {
    std::size_t at = 0;
    while ((at = archive.find(std::string("PK\x03\x04", 4), at)) != std::string::npos) {
        // The fixed part of a local header is 30 bytes; the length fields at 26 and 28 are read
        // only if it fits.
        if (at + 30 > archive.size()) break;
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(archive[at + i]); };
        const std::size_t nameLength = byte(26) | (byte(27) << 8);
        const std::size_t extraLength = byte(28) | (byte(29) << 8);
        if (archive.compare(at + 30, nameLength, name) == 0) return at + 30 + nameLength + extraLength;
        at += 4;
    }
    return std::string::npos;
}
