// The packed archive's entry reader on archives as they come from disk: any bytes held
// in memory, opened through unzOpenBuffer, then every entry (up to a bound) read whole
// with the archive password, as the file lookup reads them (located by name, then
// read). What comes out must be exactly what the directory states: its size and CRC-32.
#include <unzip.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/ArchivePassword.h"
#include "shell/ZipEntryRead.h"
#include "shell/ZipOpenBuffer.h"

namespace {

constexpr int kEntryLimit = 64;

// Reads the current entry and checks it against what the directory says.
void readAndCheck(unzFile zip, const char* password, unsigned long archiveSize) {
    unz_file_info info{};
    if (unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return;
    unsigned long size = 12345;
    unsigned char* bytes = ReadCurrentZipEntry(zip, password, archiveSize, &size);
    if (!bytes) {
        if (size != 0) std::abort();  // nothing read is reported as nothing
        return;
    }
    if (size != info.uncompressed_size || size > kZipEntrySizeLimit) std::abort();
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), bytes, static_cast<uInt>(size));
    if (crc != info.crc) std::abort();
    delete[] bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    unzFile zip = unzOpenBuffer(data, size);
    if (!zip) return 0;
    const unsigned long archiveSize = static_cast<unsigned long>(size);
    std::vector<std::string> names;
    int entries = 0;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK && entries < kEntryLimit; rc = unzGoToNextFile(zip), ++entries) {
        char name[256];
        unz_file_info info{};
        if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        names.emplace_back(name);
        readAndCheck(zip, ArchivePassword(), archiveSize);
        readAndCheck(zip, "", archiveSize);
    }
    // The look-up's way: by name, then read (a repeated name finds the first).
    for (std::size_t i = 0; i < names.size() && i < 8; ++i)
        if (unzLocateFile(zip, names[i].c_str(), 1) == UNZ_OK) readAndCheck(zip, ArchivePassword(), archiveSize);
    unzClose(zip);
    return 0;
}
