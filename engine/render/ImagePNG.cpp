#include <png.h>

#include <cstring>
#include <memory>

#include "engine/FileUtils.h"
#include "engine/Image.h"

namespace engine {

bool decodePNG(const unsigned char* data, size_t size, Image& out) {
    out = Image{};
    if (!data || size < 8) return false;
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size)) return false;
    img.format = PNG_FORMAT_RGBA;  // 8-bit sRGB output is straight alpha
    // Refuse absurd sizes before allocating (a damaged header must not exhaust memory).
    if (img.width == 0 || img.height == 0 || img.width > 16384 || img.height > 16384) {
        png_image_free(&img);
        return false;
    }
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&img);
        return false;
    }
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.rgba = std::move(pixels);
    return true;
}

bool loadPNG(const std::string& fileName, Image& out) {
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(FileUtils::getInstance()->getFileData(fileName.c_str(), "rb", &size));
    if (!data) {
        out = Image{};
        return false;
    }
    return decodePNG(data.get(), size, out);
}

bool writePNG(const std::string& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
        return false;
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(image.width);
    img.height = static_cast<png_uint_32>(image.height);
    img.format = PNG_FORMAT_RGBA;
    bool ok = png_image_write_to_file(&img, path.c_str(), 0, image.rgba.data(), 0, nullptr) != 0;
    png_image_free(&img);
    return ok;
}

}  // namespace engine
