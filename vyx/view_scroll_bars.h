// The scroll bars of picture displays: showing a ZoomView's scroll information on a bar, and turning
// the bar's actions into the scroll codes the displays handle.
#pragma once

#include <functional>

#include "vyx/zoom_view.h"

class QObject;
class QScrollBar;

// Range, page, line step and position; the bar's last position is the one that shows the last page.
void SetScrollBarInfo(QScrollBar* bar, const ScrollInfo& info, int step);
// Calls handler(code, position) for each line, page or thumb action of the bar (ScrollCode values),
// then leaves the bar at the position the handler set. Disconnected with the receiver.
void ConnectScrollBar(QScrollBar* bar, QObject* receiver, std::function<void(int code, int position)> handler);
