// The custom capture area: its first rectangle, the panel's numbers, the rectangle the panel's edits give,
// and the dimmed copy of the frozen screen around it.
#pragma once

class CPicture;

struct CaptureArea {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const CaptureArea&) const = default;
};

// The rectangle of first use: the middle half of a client area of this size.
CaptureArea DefaultCaptureArea(int width, int height);

// The eight numbers of the coordinates panel.
struct AreaNumbers {
  int left, top, right, bottom, centreX, centreY, width, height;
};
AreaNumbers NumbersOfArea(const CaptureArea& area);

// The rectangle from a centre and size (integer halves), or from four edges, clamped to the screen: left and
// top at least 0, right and bottom at most the screen's width and height.
CaptureArea AreaFromCentre(int centreX, int centreY, int width, int height, int screenWidth, int screenHeight);
CaptureArea ClampArea(CaptureArea area, int screenWidth, int screenHeight);

// A copy of the screen with every second pixel halved in a checkerboard (from the first pixel on even rows,
// the second on odd rows). Null when out of memory.
CPicture* BuildDimmedCopy(const CPicture& screen);
