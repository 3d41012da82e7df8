#include "ZipTestArchive.h"

#include <zlib.h>

#include <cstdint>

#include "shell/ZipTraditionalCrypto.h"

namespace {
void put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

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

constexpr unsigned kDosDate = ((2026 - 1980) << 9) | (1 << 5) | 1;
}  // namespace

std::string WriteZipArchive(const std::vector<ZipTestEntry>& entries) {
    std::string local, central;
    for (const ZipTestEntry& e : entries) {
        const std::uint32_t crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.bytes.data()), static_cast<uInt>(e.bytes.size())));
        std::string stored = e.deflate ? deflateRaw(e.bytes) : e.bytes;
        const bool encrypted = !e.password.empty();
        if (encrypted) {
            std::string header(11, '\x5A');
            header += static_cast<char>(crc >> 24);
            stored = header + stored;
            ZipTraditionalCrypto(e.password.c_str())
                .encrypt(reinterpret_cast<unsigned char*>(stored.data()), stored.size());
        }
        const unsigned flags = encrypted ? 1u : 0u;
        const unsigned method = e.deflate ? 8u : 0u;
        const std::uint32_t offset = static_cast<std::uint32_t>(local.size());
        local += "PK\x03\x04";
        put16(local, 20), put16(local, flags), put16(local, method), put16(local, 0), put16(local, kDosDate);
        put32(local, crc), put32(local, std::uint32_t(stored.size())), put32(local, std::uint32_t(e.bytes.size()));
        put16(local, unsigned(e.name.size())), put16(local, 0);
        local += e.name + stored;
        central += "PK\x01\x02";
        put16(central, 0x031E), put16(central, 20), put16(central, flags), put16(central, method);
        put16(central, 0), put16(central, kDosDate);
        put32(central, crc), put32(central, std::uint32_t(stored.size())), put32(central, std::uint32_t(e.bytes.size()));
        put16(central, unsigned(e.name.size())), put16(central, 0), put16(central, 0), put16(central, 0), put16(central, 0);
        put32(central, 0100644u << 16), put32(central, offset);
        central += e.name;
    }
    std::string end = "PK\x05\x06";
    put16(end, 0), put16(end, 0), put16(end, unsigned(entries.size())), put16(end, unsigned(entries.size()));
    put32(end, std::uint32_t(central.size())), put32(end, std::uint32_t(local.size())), put16(end, 0);
    return local + central + end;
}

std::size_t StoredBytesOffset(const std::string& archive, const std::string& name) {
    std::size_t at = 0;
    while ((at = archive.find(std::string("PK\x03\x04", 4), at)) != std::string::npos) {
        if (at + 30 > archive.size()) break;
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(archive[at + i]); };
        const std::size_t nameLength = byte(26) | (byte(27) << 8);
        const std::size_t extraLength = byte(28) | (byte(29) << 8);
        if (archive.compare(at + 30, nameLength, name) == 0) return at + 30 + nameLength + extraLength;
        at += 4;
    }
    return std::string::npos;
}
