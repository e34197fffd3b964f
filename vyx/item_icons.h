// What the folder views share for their items: the timer that gives them their own icons one item per
// tick, the test of whether an icon is worth showing, and the hand cursor over the items.
#pragma once

#include <QIcon>
#include <QTimer>

#include <functional>
#include <string>

class QWidget;

// Runs `tick` every 10 ms while started. A tick never runs inside another item-icon tick (message
// pumping inside one must not start the next).
class CItemIconTimer {
 public:
  explicit CItemIconTimer(std::function<void()> tick);
  void Start() { timer_.start(); }
  void Stop() { timer_.stop(); }

 private:
  QTimer timer_;
};

// The file's own icon when it differs from both generic ones the views show first; a null icon
// otherwise.
QIcon OwnItemIcon(const std::string& path, const QIcon& genericFile, const QIcon& genericFolder);

// The pointing hand over an item of the view, the view's own cursor elsewhere.
void FollowItemCursor(QWidget* viewport, bool overItem);
