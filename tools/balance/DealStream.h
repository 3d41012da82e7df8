#pragma once
// The C library's rand() stream, one per game: srand(seed) followed by rand() calls gives
// exactly the numbers this stream gives after DealStream(seed). glibc's reentrant form
// keeps the state here instead of in the one process-wide generator, so threads can deal
// independent games at once.
#include <stdlib.h>

namespace balance {

class DealStream {
public:
    explicit DealStream(unsigned seed);
    DealStream(const DealStream&) = delete;
    DealStream& operator=(const DealStream&) = delete;

    int operator()();

private:
    // 128 bytes: the size of glibc's default state, so the sequence equals rand()'s.
    char state_[128] = {};
    random_data data_ = {};
};

}  // namespace balance
