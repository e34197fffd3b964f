/*
 * Shows a colour map stretched over the control and reports the colour under the mouse. The map is
 * either the full one from RebuildMap or a strip of given colours from SetStrip, and GetColorAt
 * scales a control point back to a map pixel. Without a map there is no colour to answer; the
 * first paint creates one if nobody has.
 */
#include "vyx/color_map_ctrl.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include <cstring>

#include "vyx/picture_bitmap.h"
#include "vyx/system_fonts.h"

namespace {

constexpr int kStripHeight = 32;

}  // namespace

CColorMapCtrl::CColorMapCtrl(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, Qt sends moves only while a button is held, and plain hovering would report
  // nothing.
  setMouseTracking(true);
  setCursor(VyxCursor(kDropperCursor));
}

CColorMapCtrl::~CColorMapCtrl() = default;

void CColorMapCtrl::RebuildMap() {
  if (map_ != nullptr)
    map_->Build();
  else
    map_ = std::make_unique<CTrueColorMap>();
  update();
}

void CColorMapCtrl::SetStrip(int count, const uint8_t* colours) {
  if (map_ == nullptr) map_ = std::make_unique<CTrueColorMap>();
  if (colours == nullptr || !map_->Create(count, kStripHeight)) return;
  // All 32 rows get the same colours, so the caller must supply count x 3 bytes, three for each
  // colour.
  for (int y = 0; y < kStripHeight; ++y) std::memcpy(map_->GetRow(y), colours, static_cast<size_t>(count) * 3);
  update();
}

int CColorMapCtrl::GetColorAt(const QPoint* point, uint8_t* bgr) const {
  const QPoint at = point != nullptr ? *point : mapFromGlobal(QCursor::pos());
  if (!rect().contains(at) || map_ == nullptr || !map_->HasPixels()) return 0;
  const float horizontal = static_cast<float>(width()) / static_cast<float>(map_->GetWidth());
  const float vertical = static_cast<float>(height()) / static_cast<float>(map_->GetHeight());
  // A control 200 wide over a map 100 wide has a scale of 2, so x = 51 reads column 25. The point
  // lies inside the control, so its width and height are not zero.
  const auto x = static_cast<uint16_t>(static_cast<int>(static_cast<float>(at.x()) / horizontal));
  const auto y = static_cast<uint16_t>(static_cast<int>(static_cast<float>(at.y()) / vertical));
  map_->GetPixel(x, y, bgr);
  return 1;
}

void CColorMapCtrl::paintEvent(QPaintEvent*) {
  if (map_ == nullptr) RebuildMap();
  QPainter painter(this);
  if (map_ != nullptr && map_->HasPixels())
    DrawPicture(painter, rect(), map_.get());
  else
    painter.fillRect(rect(), Qt::black);
}

void CColorMapCtrl::Report(QMouseEvent* event) {
  if (!callback_ || context_ == nullptr) return;
  const QPoint at = event->position().toPoint();
  // A move outside the control (the button held while dragging off it) has no colour to report.
  uint8_t bgr[3] = {0, 0, 0};
  if (!GetColorAt(&at, bgr)) return;
  // Packed with red highest: the bytes 1, 2, 3 become 0x030201.
  const uint32_t rgb = static_cast<uint32_t>(bgr[2]) << 16 | static_cast<uint32_t>(bgr[1]) << 8 | bgr[0];
  // buttons() gives what is held down during the event, which also works for moves, where button()
  // names none.
  callback_(at.x(), at.y(), rgb, (event->buttons() & Qt::LeftButton) ? 1 : 0,
            (event->buttons() & Qt::RightButton) ? 1 : 0);
}

void CColorMapCtrl::mouseMoveEvent(QMouseEvent* event) {
  Report(event);
  QWidget::mouseMoveEvent(event);
}

void CColorMapCtrl::mousePressEvent(QMouseEvent* event) {
  // A pick is the control's own: passed on, a press near the edge would reach the panel around the
  // control and tear it off.
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
    Report(event);
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}
