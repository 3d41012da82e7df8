#include "shell/ZipEntryRead.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

#include "shell/ZipTraditionalCrypto.h"

namespace {

constexpr int kMethodStored = 0;
constexpr unsigned kFlagEncrypted = 1u;
constexpr unsigned kFlagDataDescriptor = 8u;
// Deflate cannot expand data by more than about 1032 : 1.
constexpr unsigned long kDeflateMaxRatio = 1032;

// Whether the sizes the directory states are possible before anything is allocated.
bool plausibleSizes(const unz_file_info& info, bool encrypted, unsigned long archiveSize) {
    const unsigned long header = encrypted ? ZipTraditionalCrypto::kHeaderSize : 0;
    if (info.uncompressed_size > kZipEntrySizeLimit || info.compressed_size > archiveSize) return false;
    if (info.compressed_size < header) return false;
    const unsigned long body = info.compressed_size - header;
    if (info.compression_method == kMethodStored) return body == info.uncompressed_size;
    return info.uncompressed_size <= body * kDeflateMaxRatio + 64;
}

// The byte the encryption header ends with, which tells a wrong password at once.
unsigned char checkByte(const unz_file_info& info) {
    return static_cast<unsigned char>((info.flag & kFlagDataDescriptor) ? (info.dosDate >> 8) : (info.crc >> 24));
}

// Inflates or copies the decrypted stream into out, piece by piece as it is read.
class Unpacker {
public:
    Unpacker(bool deflated, unsigned char* out, unsigned long size) : deflated_(deflated), out_(out), size_(size) {
        if (deflated_) ok_ = initialised_ = inflateInit2(&zs_, -MAX_WBITS) == Z_OK;
        zs_.next_out = out_;
        zs_.avail_out = static_cast<uInt>(size_);
    }
    ~Unpacker() {
        if (initialised_) inflateEnd(&zs_);
    }
    Unpacker(const Unpacker&) = delete;
    Unpacker& operator=(const Unpacker&) = delete;

    bool feed(unsigned char* bytes, unsigned long count) {
        if (!ok_) return false;
        if (!deflated_) {
            if (count > size_ - written_) return ok_ = false;
            std::copy(bytes, bytes + count, out_ + written_);
            written_ += count;
            return true;
        }
        zs_.next_in = bytes;
        zs_.avail_in = static_cast<uInt>(count);
        while (zs_.avail_in > 0 && !ended_) {
            // With the stated size filled, only the stream's end may still come: a
            // one-byte probe that receives a byte means the entry is longer than stated.
            const bool full = zs_.avail_out == 0;
            unsigned char probe = 0;
            if (full) {
                zs_.next_out = &probe;
                zs_.avail_out = 1;
            }
            const int status = inflate(&zs_, Z_NO_FLUSH);
            if (full && zs_.avail_out == 0) return ok_ = false;
            if (full) zs_.avail_out = 0;
            if (status == Z_STREAM_END) ended_ = true;
            else if (status != Z_OK) return ok_ = false;
        }
        return true;
    }

    // True when exactly the stated size came out (and a deflate stream ended).
    bool complete() {
        if (!ok_) return false;
        if (!deflated_) return written_ == size_;
        if (!ended_ && size_ == zs_.total_out) {
            // The end marker may still wait in zlib's bit buffer when the output filled exactly.
            unsigned char probe = 0;
            zs_.next_out = &probe;
            zs_.avail_out = 1;
            ended_ = inflate(&zs_, Z_FINISH) == Z_STREAM_END && zs_.avail_out == 1;
        }
        return ended_ && zs_.total_out == size_;
    }

private:
    bool deflated_;
    unsigned char* out_;
    unsigned long size_;
    unsigned long written_ = 0;
    z_stream zs_{};
    bool initialised_ = false;
    bool ok_ = true;
    bool ended_ = false;
};

}  // namespace

unsigned char* ReadCurrentZipEntry(unzFile zip, const char* password, unsigned long archiveSize, unsigned long* size) {
    if (size) *size = 0;
    if (!zip) return nullptr;
    unz_file_info info{};
    char name[260];
    if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) return nullptr;
    const bool encrypted = (info.flag & kFlagEncrypted) != 0;
    const bool hasPassword = password && *password;
    if (encrypted && !hasPassword) return nullptr;
    if (info.compression_method != kMethodStored && info.compression_method != Z_DEFLATED) return nullptr;
    if (!plausibleSizes(info, encrypted, archiveSize)) return nullptr;

    int method = 0, level = 0;
    if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK) return nullptr;
    // One spare byte, so an empty entry is still a (non-null) result.
    std::unique_ptr<unsigned char[]> out(new unsigned char[info.uncompressed_size + 1]);
    Unpacker unpacker(method == Z_DEFLATED, out.get(), info.uncompressed_size);
    ZipTraditionalCrypto cipher(encrypted ? password : nullptr);

    unsigned char chunk[16384];
    unsigned long stored = 0;
    unsigned long headerLeft = encrypted ? ZipTraditionalCrypto::kHeaderSize : 0;
    bool good = true;
    int got;
    while (good && (got = unzReadCurrentFile(zip, chunk, sizeof chunk)) > 0) {
        stored += static_cast<unsigned long>(got);
        unsigned char* bytes = chunk;
        unsigned long count = static_cast<unsigned long>(got);
        if (encrypted) cipher.decrypt(bytes, count);
        if (headerLeft > 0) {
            const unsigned long take = count < headerLeft ? count : headerLeft;
            headerLeft -= take;
            if (headerLeft == 0 && bytes[take - 1] != checkByte(info)) good = false;  // wrong password
            bytes += take;
            count -= take;
        }
        if (good && count > 0) good = unpacker.feed(bytes, count);
    }
    if (got < 0) good = false;
    unzCloseCurrentFile(zip);
    if (!good || headerLeft > 0 || stored != info.compressed_size || !unpacker.complete()) return nullptr;
    if (crc32(0, out.get(), static_cast<uInt>(info.uncompressed_size)) != info.crc) return nullptr;
    if (size) *size = info.uncompressed_size;
    return out.release();
}
