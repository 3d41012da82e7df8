#pragma once
// Small zip archives written in the test, entry by entry: stored or deflated, with or
// without the traditional encryption, so each fault can be placed exactly.
#include <string>
#include <vector>

struct ZipTestEntry {
    std::string name;
    std::string bytes;
    bool deflate = true;
    std::string password;  // empty: not encrypted
};

// The whole archive (local headers, central directory, end record).
std::string WriteZipArchive(const std::vector<ZipTestEntry>& entries);

// Where an entry's stored bytes begin in an archive written by WriteZipArchive (for
// damaging them); npos when the name is not found.
std::size_t StoredBytesOffset(const std::string& archive, const std::string& name);
