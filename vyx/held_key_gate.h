// CHeldKeyGate: lets the command of a key through once per press. A held key repeats as further presses,
// and the windowing system does not always mark them as repeats, so once a key has passed, its presses
// are refused until the key is released (or the application loses the keyboard, which hides the release).
// An unmarked repeat comes as a release and a press of the same key at the same time: such a release
// counts only when no such press follows it.
#pragma once

#include <QObject>

#include <cstdint>
#include <optional>
#include <vector>

class QKeyEvent;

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
    uint32_t scanCode;                   // 0 when the press came without one
    std::optional<uint64_t> releasedAt;  // the time of a release that may still prove a repeat
  };
  // The key of the event, by its key or, when both have one, its scan code: a release may name the key
  // without its modifier (Shift let go first), but its scan code is the same.
  static bool IsKeyOf(const HeldKey& held, const QKeyEvent& event);
  void Pressed(const QKeyEvent& press);
  void Released(const QKeyEvent& release);

  std::vector<HeldKey> held_;
  uint32_t pressScanCode_ = 0;  // of the key press being handled
};
