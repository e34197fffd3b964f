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
  held_.push_back({key, pressScanCode_});
  return true;
}

bool CHeldKeyGate::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
      pressScanCode_ = static_cast<QKeyEvent*>(event)->nativeScanCode();
      break;
    case QEvent::KeyRelease: {
      const auto* release = static_cast<QKeyEvent*>(event);
      if (release->isAutoRepeat()) break;
      const int key = release->key();
      const uint32_t scanCode = release->nativeScanCode();
      std::erase_if(held_, [&](const HeldKey& held) {
        return held.key == key || (scanCode != 0 && held.scanCode == scanCode);
      });
      break;
    }
    case QEvent::ApplicationDeactivate:
      held_.clear();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
