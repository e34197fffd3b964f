// The main window's workspace: the MDI area, painted as a vertical gradient from black down to the
// desktop's workspace colour.
#pragma once

#include <QColor>
#include <QMdiArea>

#include <vector>

// The colours of the h = height + 1 rows of a workspace `height` pixels high: each component steps by
// component x 65536 / h in 16.16 fixed point, truncated, so row 0 is black and the last row falls just
// short of the colour.
std::vector<QRgb> WorkspaceRowColors(int height, QColor workspace);

class CMDIClientWnd : public QMdiArea {
 public:
  explicit CMDIClientWnd(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};
