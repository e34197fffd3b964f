/*
 * Fits a Qt scroll bar to a display that decides its own scroll position: the display's numbers go
 * onto the bar, and the user's actions go back to a handler as scroll codes.
 */
#include "vyx/view_scroll_bars.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

#include "vyx/list_helpers.h"

namespace {

// The scroll code of a bar action, or -1 for an action the displays do not take.
int ScrollCodeOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return kScrollLineUp;
    case QAbstractSlider::SliderSingleStepAdd: return kScrollLineDown;
    case QAbstractSlider::SliderPageStepSub: return kScrollPageUp;
    case QAbstractSlider::SliderPageStepAdd: return kScrollPageDown;
    case QAbstractSlider::SliderMove: return kScrollThumbTrack;
    default: return -1;
  }
}

}  // namespace

void SetScrollBarInfo(QScrollBar* bar, const ScrollInfo& info, int step) {
  const QSignalBlocker blocker(bar);
  // With minimum 0, maximum 99 and page 20 the last position is 80; a page larger than the range
  // leaves only the minimum.
  bar->setRange(info.minimum, std::max(info.minimum, info.maximum - info.page + 1));
  bar->setPageStep(std::max(1, info.page));
  bar->setSingleStep(std::max(1, step));
  bar->setValue(info.position);
}

void ConnectScrollBar(QScrollBar* bar, QObject* receiver, std::function<void(int code, int position)> handler) {
  QObject::connect(bar, &QAbstractSlider::actionTriggered, receiver, [bar, handler = std::move(handler)](int action) {
    const int code = ScrollCodeOf(action);
    if (code < 0) return;
    handler(code, bar->sliderPosition());
    // Qt emits this signal with the slider position moved but the value not, then sets the value
    // from the slider position. Resetting it here keeps the value the handler chose.
    bar->setSliderPosition(bar->value());
  });
}
