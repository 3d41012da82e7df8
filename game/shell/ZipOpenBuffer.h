#pragma once
// Opens a zip archive held in memory, through minizip's I/O function table, without
// copying it: the block must outlive the handle. The block is named to minizip by the
// text "%lx+%lx" (start address and length in hexadecimal). Null when the block does
// not hold a zip archive.
#include <unzip.h>

unzFile unzOpenBuffer(const void* data, unsigned long size);
