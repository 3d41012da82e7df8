#include "progress/ShopMessages.h"

#include "bridge/Utf8.h"
#include "util/SafeFormat.h"

namespace shop {

std::string FailureMessage(const char* format, const char* error) {
    // Cutting the error first keeps a huge text from being copied whole into the format.
    const std::string cutError = bridge::TruncateUtf8(error ? error : "", kMessageLimit);
    return bridge::TruncateUtf8(FormatStr(format, cutError.c_str()), kMessageLimit);
}

}  // namespace shop
