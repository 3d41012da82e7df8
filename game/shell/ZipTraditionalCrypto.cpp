/*
 * Applies a byte-wise XOR stream cipher whose three keys change with every plaintext byte. The
 * constructor runs the password through updateKeys, and decrypt or encrypt carries on from that
 * state. The keys are never reset, so bytes must be passed in stream order, and another entry
 * needs a new object.
 */
#include "shell/ZipTraditionalCrypto.h"

#include <zlib.h>

namespace {
// One step of the CRC-32 the cipher mixes its keys with (zlib's table).
std::uint32_t crcStep(std::uint32_t crc, unsigned char byte) {
    static const z_crc_t* const table = get_crc_table();
    return static_cast<std::uint32_t>(table[(crc ^ byte) & 0xFF]) ^ (crc >> 8);
}
}  // namespace

ZipTraditionalCrypto::ZipTraditionalCrypto(const char* password) : keys_{0x12345678u, 0x23456789u, 0x34567890u} {
    if (!password) return;
    for (const char* p = password; *p; ++p) updateKeys(static_cast<unsigned char>(*p));
}

unsigned char ZipTraditionalCrypto::keyStreamByte() const {
    // Cutting t to 16 bits keeps the product inside 32 bits, as 65535 * 65534 is below 2^32.
    const std::uint32_t t = (keys_[2] | 2u) & 0xFFFFu;
    return static_cast<unsigned char>(((t * (t ^ 1u)) >> 8) & 0xFFu);
}

void ZipTraditionalCrypto::updateKeys(unsigned char plain) {
    keys_[0] = crcStep(keys_[0], plain);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFFu)) * 134775813u + 1u;
    keys_[2] = crcStep(keys_[2], static_cast<unsigned char>(keys_[1] >> 24));
}

void ZipTraditionalCrypto::decrypt(unsigned char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<unsigned char>(bytes[i] ^ keyStreamByte());
        // The keys advance on plaintext, so this must follow the XOR.
        updateKeys(bytes[i]);
    }
}

void ZipTraditionalCrypto::encrypt(unsigned char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char plain = bytes[i];
        bytes[i] = static_cast<unsigned char>(plain ^ keyStreamByte());
        updateKeys(plain);
    }
}
