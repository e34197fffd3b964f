// What the main window learns from the events of the whole program, so that nothing of it has to poll:
// user input (a click, a key, a drop) and windows of the program shown or hidden may change what its
// commands allow; input also tells that the user is at work. Requests for an update that come together
// make one update, run once the events in hand are handled.
#pragma once

#include <QObject>

#include <functional>

class CActivityWatch : public QObject {
 public:
  // Watches every event of the program from now on; `update` brings the commands up to date, `input` is
  // told of each click, key or drop.
  CActivityWatch(QObject* parent, std::function<void()> update, std::function<void()> input);

  // Asks for one update after the events in hand.
  void RequestUpdate();
  bool UpdatePending() const { return pending_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> update_;
  std::function<void()> input_;
  bool pending_ = false;
};
