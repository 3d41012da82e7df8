#pragma once
// Reads the current entry of an open archive whole: the stored bytes come through
// minizip's raw read, are decrypted with the traditional cipher when the entry is
// encrypted, then inflated with zlib. The result is checked before it is handed out:
// stated sizes within bounds before anything is allocated, the password's check byte,
// the whole stream read, and the CRC-32 and size of what came out. Anything else reads
// as "no such entry" (null with size 0), never as damaged bytes.
#include <unzip.h>

// The largest entry the game accepts; its biggest file (the atlas) is far below it.
constexpr unsigned long kZipEntrySizeLimit = 64ul << 20;

// password: null or empty for entries stored without encryption. archiveSize: bytes of
// the whole archive, which no entry's stored size can exceed. The bytes come from new[].
unsigned char* ReadCurrentZipEntry(unzFile zip, const char* password, unsigned long archiveSize, unsigned long* size);
