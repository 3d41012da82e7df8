#pragma once
// Sums of counts (scores, coins, tool stock) that stop at the int's limits instead of
// wrapping round: a balance at its top stays there, it never turns negative.
#include <climits>

namespace rules {

inline int saturatingAdd(int a, int b) {
    int sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT_MAX : INT_MIN;
    return sum;
}

}  // namespace rules
