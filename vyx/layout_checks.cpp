/*
 * Compares rectangles that must share one coordinate system and returns each clash as a readable
 * text, an empty list meaning none.
 */
#include "vyx/layout_checks.h"

#include <algorithm>

namespace {

// A group frame's line is drawn twice, the second time a pixel right and down.
QRect DrawnLine(const QRect& line) { return line.united(line.translated(1, 1)); }

}  // namespace

std::vector<std::string> CrossingFaults(const std::vector<LayoutPiece>& controls, const std::vector<GroupFrame>& groups,
                                        const std::vector<Separator>& separators) {
  std::vector<std::string> faults;
  // A control gives one fault per group, however many of its lines it covers.
  for (const GroupFrame& group : groups)
    for (const LayoutPiece& control : controls)
      if (std::any_of(group.lines.begin(), group.lines.end(),
                      [&](const QRect& line) { return DrawnLine(line).intersects(control.outline); }))
        faults.push_back("control " + control.name + " covers the frame of group " + group.name);
  // Ink is tested here, not the outline, so a separator may run through a label's empty room.
  for (const Separator& separator : separators)
    for (const LayoutPiece& control : controls)
      if (separator.strip.intersects(control.ink))
        faults.push_back("line " + separator.name + " crosses control " + control.name);
  return faults;
}

// A title 50 wide needs 52 pixels, so a length of 40 lacks 12.
int SideTitleShortfall(int titleWidth, int length) { return std::max(0, 1 + titleWidth + 1 - length); }
