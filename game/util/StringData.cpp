#include "util/StringData.h"

#include <cstring>

StringData::StringData(char* line) : id(nullptr), text(nullptr) {
    if (!line) return;
    char* equals = std::strchr(line, '=');
    if (!equals) return;
    *equals = '\0';
    char* value = equals + 1;
    // The two quotes are dropped independently: a text may lose only its opening or closing one.
    if (*value == '"') ++value;
    const size_t length = std::strlen(value);
    if (length > 0 && value[length - 1] == '"') value[length - 1] = '\0';
    text = value;
    id = line;
}
