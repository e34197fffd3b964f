// The full-screen view's scrolling without a window: which directions can scroll, the positions and
// their clamping, the keys that scroll rather than close, where the picture is drawn, and when the
// mouse near an edge reveals a scroll bar. The view shows the picture one screen pixel per picture pixel.
#pragma once

#include <QPoint>

inline constexpr int kFullScreenLine = 1;
inline constexpr int kFullScreenPage = 20;
// Mouse positions this close to the right or bottom edge reveal that edge's scroll bar.
inline constexpr int kScrollBarRevealDistance = 30;

class FullScreenScroll {
 public:
  // Positions back to 0; a null picture is 0 x 0 and scrolls nowhere.
  void SetUp(int pictureWidth, int pictureHeight, int clientWidth, int clientHeight);

  bool CanScrollX() const { return clientWidth_ < pictureWidth_; }
  bool CanScrollY() const { return clientHeight_ < pictureHeight_; }
  int MaxX() const { return CanScrollX() ? pictureWidth_ - clientWidth_ : 0; }
  int MaxY() const { return CanScrollY() ? pictureHeight_ - clientHeight_ : 0; }
  int X() const { return x_; }
  int Y() const { return y_; }

  // Each moves or sets a position, clamped to its range; true when it changed (the view then redraws).
  bool ScrollXTo(int position);
  bool ScrollYTo(int position);
  bool ScrollXBy(int delta) { return ScrollXTo(x_ + delta); }
  bool ScrollYBy(int delta) { return ScrollYTo(y_ + delta); }

  // A key pressed in the view (Qt key code). Page Up/Down and Home/End jump to the ends, the arrows move
  // one page. Answers whether the key scrolls (the view stays) and sets `moved` when a position changed;
  // any other key closes the view.
  bool OnKey(int key, bool* moved);

  // The client position of the picture's top-left corner: centred along an axis where the picture is
  // smaller than the client, else shifted by the scroll position.
  QPoint PictureOrigin() const;
  // Whether the picture leaves part of the client area to the background.
  bool LeavesBackground() const { return pictureWidth_ < clientWidth_ || pictureHeight_ < clientHeight_; }

  // Scroll bars the mouse at this client position reveals (only where scrolling is possible).
  bool RevealsVerticalBar(QPoint mouse) const;
  bool RevealsHorizontalBar(QPoint mouse) const;

 private:
  int pictureWidth_ = 0, pictureHeight_ = 0;
  int clientWidth_ = 0, clientHeight_ = 0;
  int x_ = 0, y_ = 0;
};
