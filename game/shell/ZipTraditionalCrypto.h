#pragma once
// The zip format's traditional password encryption (the three-key stream cipher of
// PKWARE's application note, section 6.1). Debian's minizip is built without it, so the
// archive layer decrypts raw entry reads itself. Written by hand: small, and no listed
// library offers it.
#include <cstddef>
#include <cstdint>

class ZipTraditionalCrypto {
public:
    // Keys initialised from the password's bytes.
    explicit ZipTraditionalCrypto(const char* password);

    // In place. An entry's stored bytes start with the 12-byte encryption header.
    void decrypt(unsigned char* bytes, std::size_t count);
    void encrypt(unsigned char* bytes, std::size_t count);

    static constexpr std::size_t kHeaderSize = 12;

private:
    unsigned char keyStreamByte() const;
    void updateKeys(unsigned char plain);

    std::uint32_t keys_[3];
};
