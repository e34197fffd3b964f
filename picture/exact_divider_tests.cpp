#include "picture/exact_divider.h"

#include <gtest/gtest.h>

namespace {

TEST(ExactDividerTest, MatchesIntegerDivisionForEveryWindowSum) {
  // Every divisor a window can have, at the sums where a quotient changes.
  for (int divisor = 1; divisor <= 32001; ++divisor) {
    const ExactDivider divide(divisor);
    for (int q = 0; q <= 255; ++q) {
      const int low = q * divisor;
      const int high = low + divisor - 1;
      if (divide(low) != static_cast<uint32_t>(q) || (q < 255 && divide(high) != static_cast<uint32_t>(q)))
        FAIL() << "divisor " << divisor << " quotient " << q;
    }
  }
}

}  // namespace
