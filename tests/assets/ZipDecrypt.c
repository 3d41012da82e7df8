#include "ZipDecrypt.h"

#include <zlib.h>

/* The header's helpers take a parameter some of them never use. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <crypt.h>
#pragma GCC diagnostic pop

void huedrop_zip_decrypt(const char* password, unsigned char* bytes, size_t size) {
    /* crypt.h walks the CRC table as unsigned long; zlib's entries may be narrower. */
    unsigned long table[256];
    const z_crc_t* crc = get_crc_table();
    for (int i = 0; i < 256; ++i) table[i] = crc[i];
    unsigned long keys[3];
    init_keys(password, keys, table);
    for (size_t i = 0; i < size; ++i) {
        int c = bytes[i];
        zdecode(keys, table, c);
        bytes[i] = (unsigned char)c;
    }
}
