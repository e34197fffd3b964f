// CHeldKeyGate: lets the command of a key through once per press. A held key repeats as further presses,
// and the windowing system does not always mark them as repeats, so once a key has passed, its presses
// are refused until the key is released (or the application loses the keyboard, which hides the release).
#pragma once

#include <QObject>

#include <cstdint>
#include <vector>

class CHeldKeyGate : public QObject {
 public:
  explicit CHeldKeyGate(QObject* parent = nullptr);
  ~CHeldKeyGate() override;

  // Called when the key's command is due: true for the first press, false while the key is held since.
  bool Pass(int key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct HeldKey {
    int key;
    uint32_t scanCode;  // 0 when the press came without one
  };
  std::vector<HeldKey> held_;
  // The scan code of the key press being handled: the release may name the key without its modifier
  // (Shift let go first), but its scan code is the same.
  uint32_t pressScanCode_ = 0;
};
