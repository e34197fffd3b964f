// The painting tools' line walker: steps one pixel at a time along the longer axis while the other
// coordinate grows by a single-precision increment.
#pragma once

#include <cstdlib>

// Calls visit(x, y) with the exact coordinates of every step from (x1, y1) toward (x2, y2), the end point
// excluded; then, when `includeEnd` is set, once more at the end of the major axis with the running minor
// coordinate. One of the two coordinates is always whole.
template <typename Visit>
void WalkLine(int x1, int y1, int x2, int y2, bool includeEnd, Visit visit) {
  const int dx = x2 - x1, dy = y2 - y1;
  const bool yMajor = std::abs(dy) > std::abs(dx);
  const int majorStart = yMajor ? y1 : x1;
  const int majorEnd = yMajor ? y2 : x2;
  const int length = std::abs(majorEnd - majorStart);
  const int direction = majorEnd >= majorStart ? 1 : -1;
  const float increment = length == 0 ? 0.0f : static_cast<float>(yMajor ? dx : dy) / static_cast<float>(length);
  float minor = static_cast<float>(yMajor ? x1 : y1);
  int major = majorStart;
  auto call = [&](int m) {
    if (yMajor)
      visit(minor, static_cast<float>(m));
    else
      visit(static_cast<float>(m), minor);
  };
  for (int k = 0; k < length; ++k) {
    call(major);
    major += direction;
    minor += increment;
  }
  if (includeEnd) call(majorEnd);
}
