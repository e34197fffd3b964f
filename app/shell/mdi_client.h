// The main window's workspace painter: it takes over the MDI area's background and paints it as a
// vertical gradient from black down to the desktop's workspace colour.
#pragma once

#include <QColor>
#include <QObject>

#include <vector>

class QMdiArea;
class QWidget;

// The colours of the h = height + 1 rows of a workspace `height` pixels high: each component steps by
// component x 65536 / h in 16.16 fixed point, truncated, so row 0 is black and the last row falls just
// short of the colour.
std::vector<QRgb> WorkspaceRowColors(int height, QColor workspace);

class CMDIClientWnd : public QObject {
 public:
  // Paints behind the area's windows from now on.
  explicit CMDIClientWnd(QMdiArea* area);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The area's viewport, watched; kept apart from the area, whose own calls are not valid while it is
  // being destroyed and its children still send events.
  QWidget* viewport_;
};
