/*
 * Covers the primary screen with a window of the same size and animates it by one timer. Open
 * captures the desktop, builds the gradient and starts the reveal; Step advances the counters and
 * the phase, and paintEvent draws the state they describe from scratch. The timer stops once the
 * backdrop is whole and runs again from Close, whose callback is called after the window is
 * hidden. The capture must be taken before the window is shown, or it would hold the splash
 * itself.
 */
#include "setup/setup_splash.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QScreen>

#include "setup/setup_icon.h"

namespace {

constexpr int kTimerMs = 10;
constexpr int kRevealRowsPerStep = 20;
constexpr int kWipeSteps = 30;

QString TitleText() { return QStringLiteral("Brelix Orvex Ky") + QChar(0x2122) + QStringLiteral(" Installation"); }

constexpr const char* kFooter = "Orvex Ky by Brelix - orvexky.brelix.example\nAll rights reserved.";

}  // namespace

QImage MakeVerticalGradient(QSize size, QColor top, QColor bottom) {
  QImage image(size, QImage::Format_RGB32);
  // A size without rows or columns gives a null image; leaving here also keeps the division by the
  // height below from dividing by zero.
  if (image.isNull()) return image;
  const int height = size.height();
  const int from[3] = {top.red(), top.green(), top.blue()};
  const int to[3] = {bottom.red(), bottom.green(), bottom.blue()};
  int value[3];
  int step[3];
  for (int c = 0; c < 3; ++c) {
    value[c] = from[c] << 16;
    // From 0 to 255 over 4 rows the step is 63.75 in fixed point, so the rows hold 0, 63, 127 and
    // 191: the bottom colour is approached but not reached.
    step[c] = ((to[c] - from[c]) << 16) / height;
  }
  for (int y = 0; y < height; ++y) {
    const QRgb color = qRgb(value[0] >> 16, value[1] >> 16, value[2] >> 16);
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    std::fill(row, row + size.width(), color);
    for (int c = 0; c < 3; ++c) value[c] += step[c];
  }
  return image;
}

std::vector<int> RevealOrder(int height) {
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(std::max(height, 0)));
  for (int y = 0; y < height; y += 2) order.push_back(y);
  // Starts at the last odd row: height 5 gives 0, 2, 4, 3, 1 and height 4 gives 0, 2, 3, 1.
  for (int y = height - 1 - (height % 2 == 0 ? 0 : 1); y > 0; y -= 2) order.push_back(y);
  return order;
}

CSetupSplash::CSetupSplash() : QWidget(nullptr, Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_OpaquePaintEvent);  // the painting covers the whole window
  setWindowIcon(SetupIcon());
  setWindowTitle(QStringLiteral("Orvex Ky - Setup"));
  timer_.setInterval(kTimerMs);
  connect(&timer_, &QTimer::timeout, this, [this] { Step(); });
}

void CSetupSplash::Open() {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 800, 600);
  screen_ = screen != nullptr ? screen->grabWindow(0).toImage() : QImage();
  // A failed capture, or one in device pixels on a scaled screen, differs in size and is replaced
  // by black; Step measures the wipe by this image's height.
  if (screen_.size() != area.size()) {
    screen_ = QImage(area.size(), QImage::Format_RGB32);
    screen_.fill(Qt::black);
  }
  backdrop_ = MakeVerticalGradient(area.size(), palette().color(QPalette::Active, QPalette::Highlight), Qt::black);
  revealOrder_ = RevealOrder(area.height());
  revealed_ = 0;
  phase_ = Phase::kRevealing;
  setGeometry(area);
  show();
  timer_.start();
}

void CSetupSplash::Close(std::function<void()> closed) {
  closed_ = std::move(closed);
  wiped_ = 0;
  phase_ = Phase::kWiping;
  timer_.start();
}

void CSetupSplash::Step() {
  if (phase_ == Phase::kRevealing) {
    revealed_ = std::min(revealOrder_.size(), revealed_ + kRevealRowsPerStep);
    if (revealed_ == revealOrder_.size()) {
      phase_ = Phase::kShown;
      timer_.stop();
    }
  } else if (phase_ == Phase::kWiping) {
    // A height of 1080 gives 18 pixels a step and 30 steps; the minimum of 1 keeps the wipe moving
    // on heights under 60.
    wiped_ += std::max(1, screen_.height() / 2 / kWipeSteps);
    if (wiped_ >= screen_.height() / 2) {
      timer_.stop();
      hide();
      // The callback is taken out of the member before it runs, so it runs once and may itself set
      // a new one through Close.
      if (closed_) std::exchange(closed_, nullptr)();
      return;
    }
  } else {
    timer_.stop();
  }
  update();
}

void CSetupSplash::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (phase_ == Phase::kRevealing) {
    painter.drawImage(rect(), screen_);
    for (std::size_t i = 0; i < revealed_; ++i) {
      const int y = revealOrder_[i];
      painter.drawImage(QRect(0, y, width(), 1), backdrop_, QRect(0, y, backdrop_.width(), 1));
    }
    return;
  }
  painter.drawImage(rect(), backdrop_);
  QFont title(QStringLiteral("Times New Roman"));
  title.setPixelSize(36);
  title.setBold(true);
  title.setItalic(true);
  painter.setFont(title);
  const QFontMetrics titleMetrics(title);
  const QPoint titleAt(16, 16 + titleMetrics.ascent());
  painter.setPen(Qt::black);
  painter.drawText(titleAt + QPoint(4, 4), TitleText());
  painter.setPen(palette().color(QPalette::Active, QPalette::HighlightedText));
  painter.drawText(titleAt, TitleText());

  QFont footer(QStringLiteral("Arial"));
  footer.setPixelSize(15);
  footer.setBold(true);
  painter.setFont(footer);
  const QRect footerBox(0, 0, width(), height() - 2);
  const int flags = Qt::AlignHCenter | Qt::AlignBottom;
  painter.setPen(Qt::black);
  painter.drawText(footerBox.translated(2, 2), flags, QString::fromUtf8(kFooter));
  painter.setPen(Qt::white);
  painter.drawText(footerBox, flags, QString::fromUtf8(kFooter));

  if (phase_ == Phase::kWiping) {
    // The saved desktop closes in from the four edges.
    QRegion frame(rect());
    frame -= QRegion(rect().adjusted(wiped_, wiped_, -wiped_, -wiped_));
    painter.setClipRegion(frame);
    painter.drawImage(rect(), screen_);
  }
}
