/*
 * Turns bytes into code points while noting the offset of each malformed sequence, and formats
 * single code points for messages. Decoding goes on after an error, so one pass yields both the
 * readable text and all the damage. The encoder serves only the message formatting.
 */
#include "Utf8.h"

#include <cstdio>

namespace assets_test {

namespace {
// Picks the shortest form by range: U+20AC falls in the three-byte branch and gives E2 82 AC.
std::string encode(uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    return out;
}
}  // namespace

Utf8Result decodeUtf8Strict(const std::string& bytes) {
    Utf8Result result;
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        int extra;
        uint32_t cp;
        uint32_t smallest;  // below this the sequence is overlong
        if (lead < 0x80) {
            result.codePoints.push_back(lead);
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, cp = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F, smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, cp = lead & 0x07, smallest = 0x10000;
        } else {
            result.errors.push_back(i);
            ++i;
            continue;
        }
        int k = 1;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 through 0x82 to 0x20AC.
        for (; k <= extra; ++k) {
            if (i + size_t(k) >= n) break;
            const unsigned char next = static_cast<unsigned char>(bytes[i + size_t(k)]);
            if ((next & 0xC0) != 0x80) break;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (k <= extra || cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            result.errors.push_back(i);
            // k is at least 1, so the loop always advances. The byte that broke a sequence is not
            // skipped: E2 82 41 is one error at offset 0, and 41 is then read as "A".
            i += size_t(k);
            continue;
        }
        result.codePoints.push_back(cp);
        i += size_t(extra) + 1;
    }
    return result;
}

std::string describeCodePoint(uint32_t codePoint) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(codePoint));
    // Control characters are given by number only, since printing them would garble the message.
    if (codePoint < 0x20 || codePoint == 0x7F) return hex;
    return std::string(hex) + " '" + encode(codePoint) + "'";
}

}  // namespace assets_test
