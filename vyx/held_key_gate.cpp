/*
 * Keeps a list of the keys whose command has passed and refuses them while they stay on it. The
 * filter sits on the application, so it sees key events before the widgets do. A release only
 * stamps its entry with a time; the next press settles whether the entry stays.
 */
#include "vyx/held_key_gate.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>

CHeldKeyGate::CHeldKeyGate(QObject* parent) : QObject(parent) { QCoreApplication::instance()->installEventFilter(this); }

CHeldKeyGate::~CHeldKeyGate() {
  if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
}

bool CHeldKeyGate::Pass(int key) {
  if (std::any_of(held_.begin(), held_.end(), [key](const HeldKey& held) { return held.key == key; })) return false;
  // The scan code is that of the press the filter saw last, so Pass belongs in the handling of
  // that press.
  held_.push_back({key, pressScanCode_, std::nullopt});
  return true;
}

bool CHeldKeyGate::IsKeyOf(const HeldKey& held, const QKeyEvent& event) {
  return held.key == event.key() || (held.scanCode != 0 && held.scanCode == event.nativeScanCode());
}

void CHeldKeyGate::Pressed(const QKeyEvent& press) {
  pressScanCode_ = press.nativeScanCode();
  // A press at the very time a held key was released repeats that key; anything else shows the release
  // was real.
  std::vector<HeldKey> kept;
  for (const HeldKey& held : held_) {
    // A key released at 500 stays held if its own press is also stamped 500; a press at 530 drops
    // it.
    if (!held.releasedAt) kept.push_back(held);
    else if (*held.releasedAt == press.timestamp() && IsKeyOf(held, press)) kept.push_back({held.key, held.scanCode, std::nullopt});
  }
  held_ = std::move(kept);
}

void CHeldKeyGate::Released(const QKeyEvent& release) {
  if (release.isAutoRepeat()) return;
  for (HeldKey& held : held_)
    if (IsKeyOf(held, release)) held.releasedAt = release.timestamp();
}

bool CHeldKeyGate::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    // A shortcut can fire without a KeyPress, so the scan code is already taken here.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
      Pressed(*static_cast<QKeyEvent*>(event));
      break;
    case QEvent::KeyRelease:
      Released(*static_cast<QKeyEvent*>(event));
      break;
    case QEvent::ApplicationDeactivate:
      held_.clear();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
