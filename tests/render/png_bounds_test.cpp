// What a damaged or oversized PNG may cost: the loader refuses pictures above its
// budget before allocating, grows its rows as they arrive (a truncated file costs only
// the rows it holds), and turns a failed allocation into a refused picture. The
// program replaces operator new to see every allocation the loader makes.
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/Image.h"

namespace {

// Largest single request in bytes since a test last set it to 0. Atomic, because the replaced
// operator new serves every thread of the program.
std::atomic<std::size_t> largestRequest{0};
std::atomic<std::size_t> failAbove{0};  // 0: never fail

// Records the size before it decides whether to fail, so a refused request counts in
// largestRequest as well. A request equal to failAbove still goes through.
void* allocate(std::size_t n) {
    std::size_t seen = largestRequest.load();
    // On failure the exchange reloads seen, so the loop ends once n is stored or another thread
    // has stored a value at least as large.
    while (n > seen && !largestRequest.compare_exchange_weak(seen, n)) {
    }
    const std::size_t limit = failAbove.load();
    if (limit != 0 && n > limit) throw std::bad_alloc();
    // malloc(0) may return null, but operator new must return a usable pointer, so a request of 0
    // bytes asks for 1.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
// The replaced new takes its memory from malloc, so the matching deletes, sized forms included,
// must hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Bytes = std::vector<unsigned char>;

// PNG stores numbers with the high byte first: 16384, or 0x4000, goes out as 00 00 40 00.
void put32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// The length written first counts the body alone, while the CRC written last covers type and body
// but not the length; type must hold four characters.
void chunk(Bytes& out, const char* type, const Bytes& body) {
    put32(out, static_cast<uint32_t>(body.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// A PNG header for an 8-bit RGBA picture of the given size, followed by the first
// bytes of its (never finished) compressed rows.
Bytes truncatedPng(uint32_t width, uint32_t height) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    put32(ihdr, width);
    put32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(out, "IHDR", ihdr);
    Bytes idat = {0x78, 0x9C, 0x62, 0x60, 0x18, 0x05, 0xA3, 0x60, 0x14, 0x0C, 0x77, 0x00, 0x00};
    chunk(out, "IDAT", idat);
    // The IDAT chunk ends with 13 body bytes and a 4-byte CRC. Dropping 6 takes the CRC and the
    // last two body bytes, so the length field promises 13 bytes and 11 are there.
    out.resize(out.size() - 6);  // cut inside the chunk
    return out;
}

// Writes a picture with libpng's full writer, which can produce every colour type,
// depth and interlacing; the pixels are a gradient so every row differs.
Bytes encodeWithLibpng(uint32_t w, uint32_t h, int colour, int depth, int interlace, bool withTrns) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here. The empty result lets a caller tell a failed
    // encoding from a picture.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return Bytes();
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, w, h, depth, colour, interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colour == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[16];
        for (int i = 0; i < 16; ++i) palette[i] = {png_byte(i * 16), png_byte(255 - i * 16), png_byte(i * 7)};
        png_set_PLTE(png, info, palette, 16);
        if (withTrns) {
            png_byte alpha[4] = {0, 64, 128, 200};
            png_set_tRNS(png, info, alpha, 4, nullptr);
        }
    }
    png_write_info(png, info);
    const int channels = colour == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : colour == PNG_COLOR_TYPE_RGB ? 3
                         : colour == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    // Packed size of one row: 37 pixels of 2-bit gray need 74 bits and so 10 bytes.
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<Bytes> rows(h, Bytes(rowBytes));
    // An 8-bit palette row holds one index per byte, kept below 16 because the palette has 16
    // entries. A 4-bit row may hold arbitrary bytes, since each half is a valid index.
    for (uint32_t y = 0; y < h; ++y)
        for (size_t i = 0; i < rowBytes; ++i)
            rows[y][i] = colour == PNG_COLOR_TYPE_PALETTE && depth == 8 ? png_byte((i + y) % 16)
                                                                          : png_byte((i * 37 + y * 11 + channels) & 0xFF);
    std::vector<png_bytep> pointers;
    for (auto& r : rows) pointers.push_back(r.data());
    // Takes whole rows for interlaced pictures too and makes the Adam7 passes itself.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// libpng's simplified reader, the loader's earlier form, as the reference decoding.
bool referenceDecode(const Bytes& file, engine::Image& out) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, file.data(), file.size())) return false;
    // Must be set before PNG_IMAGE_SIZE, which computes the buffer from it: 37 x 23 in RGBA gives
    // 3404 bytes.
    img.format = PNG_FORMAT_RGBA;
    out.rgba.assign(PNG_IMAGE_SIZE(img), 0);
    out.width = int(img.width);
    out.height = int(img.height);
    const bool ok = png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr) != 0;
    png_image_free(&img);
    return ok;
}

TEST(PngBounds, TruncatedFilesCostOnlyWhatTheyHold) {
    const struct {
        uint32_t width, height;
        const char* why;
    } cases[] = {
        {16384, 16384, "at the side limit, 1 GiB of pixels: over the budget"},
        {4096, 4096, "inside the budget: rows are allocated as they arrive"},
        {16384, 1024, "wide"},
        {1, 16384, "tall"},
        {20000, 1, "over the side limit"},
    };
    for (const auto& c : cases) {
        const Bytes file = truncatedPng(c.width, c.height);
        // Reset after the file is built, so the mark covers the decoding and not the test's own
        // buffers.
        largestRequest = 0;
        engine::Image image;
        EXPECT_FALSE(engine::decodePNG(file.data(), file.size(), image)) << c.why;
        // Less than 1 MiB in one piece. Reserving 4096 x 4096 x 4 bytes up front would ask for 64
        // MiB and fail here.
        EXPECT_LT(largestRequest.load(), std::size_t(1) << 20) << c.why;
        EXPECT_TRUE(image.rgba.empty());
    }
}

TEST(PngBounds, AFailedAllocationRefusesThePicture) {
    const Bytes file = encodeWithLibpng(256, 256, PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, false);
    ASSERT_FALSE(file.empty());
    for (int interlace : {PNG_INTERLACE_NONE, PNG_INTERLACE_ADAM7}) {
        const Bytes f = encodeWithLibpng(256, 256, PNG_COLOR_TYPE_RGB_ALPHA, 8, interlace, false);
        engine::Image image;
        // Set after the encoding, so that only the decoder runs short; a row of 1024 bytes stays
        // far below the limit.
        failAbove = 64 * 1024;  // the 256 KiB of pixels cannot be had
        // Starts as true so that a throw, which leaves it unassigned, also fails the check below.
        bool ok = true;
        EXPECT_NO_THROW(ok = engine::decodePNG(f.data(), f.size(), image));
        failAbove = 0;
        EXPECT_FALSE(ok);
        EXPECT_TRUE(engine::decodePNG(f.data(), f.size(), image));  // and with memory it reads
    }
}

TEST(PngBounds, EveryColourTypeDecodesAsTheSimplifiedReaderDoes) {
    const struct {
        int colour, depth, interlace;
        bool trns;
        const char* name;
    } cases[] = {
        {PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, false, "rgba"},
        {PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, false, "rgb"},
        {PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, false, "gray"},
        {PNG_COLOR_TYPE_GRAY, 2, PNG_INTERLACE_NONE, false, "gray 2-bit"},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, false, "gray+alpha"},
        {PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, true, "palette with transparency"},
        {PNG_COLOR_TYPE_PALETTE, 4, PNG_INTERLACE_NONE, false, "4-bit palette"},
        {PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_ADAM7, false, "interlaced rgba"},
        {PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7, false, "interlaced rgb"},
    };
    for (const auto& c : cases) {
        // At 37 x 23 the packed 2-bit and 4-bit rows end inside a byte and the Adam7 passes have
        // uneven sizes, so padding mistakes show up.
        const Bytes file = encodeWithLibpng(37, 23, c.colour, c.depth, c.interlace, c.trns);
        ASSERT_FALSE(file.empty()) << c.name;
        engine::Image got, expected;
        ASSERT_TRUE(referenceDecode(file, expected)) << c.name;
        ASSERT_TRUE(engine::decodePNG(file.data(), file.size(), got)) << c.name;
        EXPECT_EQ(got.width, 37) << c.name;
        EXPECT_EQ(got.height, 23) << c.name;
        EXPECT_EQ(got.rgba, expected.rgba) << c.name;
    }
    // 16-bit channels are cut to their high byte.
    const Bytes deep = encodeWithLibpng(5, 4, PNG_COLOR_TYPE_RGB, 16, PNG_INTERLACE_NONE, false);
    engine::Image got;
    ASSERT_TRUE(engine::decodePNG(deep.data(), deep.size(), got));
    // Only the size and the alpha of the first pixel are checked: 80 bytes, and 0xFF because this
    // RGB file carries no alpha.
    EXPECT_EQ(got.rgba.size(), 5u * 4u * 4u);
    EXPECT_EQ(got.rgba[3], 0xFF);
}

}  // namespace
