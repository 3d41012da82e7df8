#include <png.h>

#include <csetjmp>
#include <cstring>
#include <exception>
#include <memory>

#include "engine/FileUtils.h"
#include "engine/Image.h"

namespace engine {

namespace {

// What one picture may cost before anything is allocated for it: the texture limit per
// side and a pixel budget (64 MiB of RGBA) far above the game's largest picture
// (1024 x 1024) and the tall screenshots (1080 x 2340).
constexpr png_uint_32 kMaxSide = 16384;
constexpr std::size_t kMaxPixels = std::size_t(4096) * 4096;

struct MemoryReader {
    const unsigned char* data;
    size_t size;
    size_t at;
};

void readFromMemory(png_structp png, png_bytep into, png_size_t length) {
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > r->size - r->at) png_error(png, "truncated");
    std::memcpy(into, r->data + r->at, length);
    r->at += length;
}

// Damaged pictures are expected input: no message, just the jump back.
void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

// The decoding state lives outside decodeRows, whose setjmp frame libpng's errors
// jump back to; nothing with a destructor is created between the setjmp and a jump.
struct Decoder {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int passes = 1;
    std::vector<uint8_t> row;
    std::vector<uint8_t> pixels;
};

bool readHeader(Decoder& d) {
    if (setjmp(png_jmpbuf(d.png))) return false;
    png_set_user_limits(d.png, kMaxSide, kMaxSide);
    png_read_info(d.png, d.info);
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(d.png, d.info, &d.width, &d.height, &depth, &colour, &interlace, nullptr, nullptr);
    if (d.width == 0 || d.height == 0 || std::size_t(d.width) * d.height > kMaxPixels) return false;
    // Everything becomes 8-bit RGBA with straight alpha.
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(d.png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(d.png);
    if (png_get_valid(d.png, d.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(d.png);
    if (depth == 16) png_set_strip_16(d.png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(d.png);
    png_set_add_alpha(d.png, 0xFF, PNG_FILLER_AFTER);  // no-op when alpha is already there
    d.passes = png_set_interlace_handling(d.png);
    png_read_update_info(d.png, d.info);
    return png_get_rowbytes(d.png, d.info) == std::size_t(d.width) * 4;
}

// Interlaced pictures revisit every row in each pass, so they need the whole buffer
// up front (within the budget above); plain ones grow by a row as each row arrives,
// so a truncated file costs only the rows it really holds.
bool decodeRows(Decoder& d, bool interlaced) {
    if (setjmp(png_jmpbuf(d.png))) return false;
    const std::size_t rowBytes = std::size_t(d.width) * 4;
    if (interlaced) {
        d.pixels.assign(rowBytes * d.height, 0);
        for (int pass = d.passes; pass > 0; --pass)
            for (png_uint_32 y = 0; y < d.height; ++y) png_read_row(d.png, d.pixels.data() + rowBytes * y, nullptr);
    } else {
        d.row.resize(rowBytes);
        for (png_uint_32 y = 0; y < d.height; ++y) {
            png_read_row(d.png, d.row.data(), nullptr);
            d.pixels.insert(d.pixels.end(), d.row.begin(), d.row.end());
        }
    }
    png_read_end(d.png, nullptr);
    return true;
}

}  // namespace

bool decodePNG(const unsigned char* data, size_t size, Image& out) {
    out = Image{};
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    MemoryReader reader{data, size, 0};
    Decoder d;
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!d.png) return false;
    d.info = png_create_info_struct(d.png);
    bool ok = false;
    try {
        if (d.info) {
            png_set_read_fn(d.png, &reader, readFromMemory);
            ok = readHeader(d) && decodeRows(d, d.passes > 1);
        }
    } catch (const std::exception&) {  // no memory for the rows: the picture is refused
        ok = false;
    }
    png_destroy_read_struct(&d.png, d.info ? &d.info : nullptr, nullptr);
    if (!ok) return false;
    out.width = static_cast<int>(d.width);
    out.height = static_cast<int>(d.height);
    out.rgba = std::move(d.pixels);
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
