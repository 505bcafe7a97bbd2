#pragma once
// Compact coin counts: 1200 -> "1.2K", 1234567 -> "1.23M". Exact: the quotient is worked out on integers, so
// no binary fraction ever shows. Stateless; any thread.
// Usage:
//   VyrNumber::FomatCoin(1999)   -> "2.00K"

#include <cstdint>
#include <string>

class VyrNumber {
  public:
    VyrNumber() = default;

    // Up to 999 (and every negative count) in plain decimal; from 1,000 the count in thousands ("K"),
    // millions
    // ("M") or billions ("B"). A quotient with at most two decimals is written in its shortest form; one with
    // more is rounded half-to-even to exactly two. The decimal separator is the global locale's.
    static std::string FomatCoin(std::int64_t coinCount);
};
