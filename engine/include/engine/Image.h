#pragma once
// Decoded pictures: 8-bit RGBA with straight (unpremultiplied) alpha, rows top-down.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, first row is the top
};

// Decodes a PNG held in memory; false (and out left empty) on damaged data.
bool decodePNG(const unsigned char* data, size_t size, Image& out);
// Reads a PNG through the file-lookup service, so search paths and archives apply.
bool loadPNG(const std::string& fileName, Image& out);
// Writes an RGBA image as PNG to a plain file path.
bool writePNG(const std::string& path, const Image& image);

}  // namespace engine
