// What the layout check finds wrong among a window's controls, as plain functions of their rectangles:
// controls painted over a group frame's lines, separators drawn through controls, and a side band too
// short for its title.
#pragma once

#include <QRect>

#include <string>
#include <vector>

// A control as the checks see it, in its window's coordinates.
struct LayoutPiece {
  std::string name;  // how a fault names it
  QRect outline;     // all it paints: the control with its sunken frame
  QRect ink;         // what a line through it would spoil: a label's text, else the outline
};

// A group frame with its lines, and a separator with its strip.
struct GroupFrame {
  std::string name;
  std::vector<QRect> lines;
};
struct Separator {
  std::string name;
  QRect strip;
};

// Each control whose outline covers a line of a group frame (it paints over the line, which then
// shows broken), and each separator whose strip runs through a control's ink.
std::vector<std::string> CrossingFaults(const std::vector<LayoutPiece>& controls, const std::vector<GroupFrame>& groups,
                                        const std::vector<Separator>& separators);

// How many pixels the side band's `length` below the caption band lacks for a title `titleWidth`
// wide, which starts a pixel in and keeps a pixel clear at the far end; 0 when it fits.
int SideTitleShortfall(int titleWidth, int length);
