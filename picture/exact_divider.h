// Integer division by a fixed divisor through one multiplication, exact for the sums of averaging windows.
#pragma once

#include <cstdint>

// sum / divisor (truncated) for divisors 1..65535 and sums of up to 255 * divisor: with m = 2^40 / d + 1 the
// error of (sum * m) >> 40 stays below one unit as long as sum * d < 2^40.
class ExactDivider {
 public:
  ExactDivider() = default;
  explicit ExactDivider(int divisor) : multiplier_((uint64_t{1} << 40) / static_cast<uint64_t>(divisor) + 1) {}
  uint32_t operator()(int sum) const {
    return static_cast<uint32_t>((static_cast<uint64_t>(sum) * multiplier_) >> 40);
  }

 private:
  uint64_t multiplier_ = (uint64_t{1} << 40) + 1;
};
