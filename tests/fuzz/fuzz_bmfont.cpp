// The BMFont text parser, then the label layout over the parsed font: some fixed texts
// (ASCII, CJK, malformed UTF-8) and the file's own bytes as text, at several widths
// and every alignment.
#include <cstdint>
#include <string>

#include "engine/BMFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::BMFontConfiguration font;
    const bool parsed = font.parse(text);
    if (font.size() < 0) __builtin_trap();  // sizes are magnitudes
    if (!parsed) return 0;
    const std::string samples[] = {
        "Good Job!\n%d blocks  +%d", "\xE6\x98\xA5\xE5\xA4\xA9 \xE4\xBD\xA0\xE5\xA5\xBD",
        "\xC0\x80\xED\xA0\x80\xF4\x90\x80\x80\xFF", text.substr(0, 256)};
    engine::TextLayout layout;
    for (const std::string& s : samples)
        for (float width : {0.f, 37.5f, 400.f})
            for (auto align : {engine::TextAlignment::Left, engine::TextAlignment::Center, engine::TextAlignment::Right})
                engine::layoutText(font, s, width, align, layout);
    return 0;
}
