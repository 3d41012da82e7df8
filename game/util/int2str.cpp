/*
 * Swaps a null format for "%d" before handing over to FormatInt.
 */
#include "util/int2str.h"

#include "util/SafeFormat.h"

std::string int2str(int value, const char* format) {
    return FormatInt(format ? format : "%d", value);
}
