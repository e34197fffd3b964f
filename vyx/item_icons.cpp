/*
 * Paces the loading of item icons and decides which are worth showing: a view's tick can ask
 * OwnItemIcon for one item and keep its generic icon when the answer is null.
 */
#include "vyx/item_icons.h"

#include <QWidget>

#include "vyx/file_icons.h"
#include "vyx/system_fonts.h"

namespace {

constexpr int kIconTickMs = 10;
// One flag serves all the timers, so a tick of one view also holds back those of another.
bool iconTickRunning = false;

}  // namespace

CItemIconTimer::CItemIconTimer(std::function<void()> tick) {
  timer_.setInterval(kIconTickMs);
  QObject::connect(&timer_, &QTimer::timeout, [tick = std::move(tick)] {
    // A skipped tick is not made up for; the timer simply fires again.
    if (iconTickRunning) return;
    iconTickRunning = true;
    tick();
    iconTickRunning = false;
  });
}

QIcon OwnItemIcon(const std::string& path, const QIcon& genericFile, const QIcon& genericFolder) {
  const QIcon icon = GetFileIcon(path);
  if (icon.isNull() || SameSmallIcon(icon, genericFile) || SameSmallIcon(icon, genericFolder)) return {};
  return icon;
}

void FollowItemCursor(QWidget* viewport, bool overItem) {
  if (overItem)
    viewport->setCursor(VyxCursor(kPointingHandCursor));
  else
    viewport->unsetCursor();
}
