/*
 * Seeds a private glibc random_r state and draws one number per call.
 */
#include "DealStream.h"

namespace balance {

DealStream::DealStream(unsigned seed) { initstate_r(seed, state_, sizeof state_, &data_); }

int DealStream::operator()() {
    int32_t value = 0;
    random_r(&data_, &value);
    return value;
}

}  // namespace balance
