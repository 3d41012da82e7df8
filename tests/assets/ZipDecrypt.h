#pragma once
// The zip format's traditional password decryption, through the zip reader's own
// crypt.h (Debian builds libminizip without it, so its password-open refuses).
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Decrypts an entry's stored bytes in place (the 12-byte encryption header included).
void huedrop_zip_decrypt(const char* password, unsigned char* bytes, size_t size);

#ifdef __cplusplus
}
#endif
