// The PNG loader on any bytes: no crash, no allocation beyond the picture budget (the
// run's -rss_limit_mb and -malloc_limit_mb catch that), and a decoded picture is
// exactly width x height RGBA.
#include <cstdint>
#include <cstdlib>

#include "engine/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Image image;
    if (engine::decodePNG(data, size, image) &&
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        std::abort();
    return 0;
}
