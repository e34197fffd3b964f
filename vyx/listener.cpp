#include "vyx/listener.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

#include "picture/number_texts.h"
#include "platform/numbers.h"
#include "vyx/window_text.h"

void CVyxListener::MoveNextTo(QWidget* reference, int flags) {
  if (owner_ == nullptr) return;
  QWidget* parent = owner_->isWindow() ? nullptr : owner_->parentWidget();
  QRect area;
  if (reference != nullptr) {
    const QRect screen(reference->mapToGlobal(QPoint(0, 0)), reference->size());
    area = parent != nullptr ? QRect(parent->mapFromGlobal(screen.topLeft()), screen.size()) : screen;
  } else if (parent != nullptr) {
    area = parent->rect();
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->geometry();
  }
  const int w = owner_->width();
  const int h = owner_->height();
  int x = owner_->x();
  int y = owner_->y();
  const int right = area.x() + area.width();
  const int bottom = area.y() + area.height();
  if (flags & kMoveLeftOf) x = area.x() - w, y = area.y();
  if (flags & kMoveRightOf) x = right, y = area.y();
  if (flags & kMoveAbove) x = area.x(), y = area.y() - h;
  if (flags & kMoveBelow) x = area.x(), y = bottom;
  if (flags & kMoveCentreAcross) x = area.x() + area.width() / 2 + (-w) / 2;
  if (flags & kMoveCentreDown) y = area.y() + area.height() / 2 + (-h) / 2;
  owner_->move(x, y);
}

void CVyxListener::MoveBy(int dx, int dy) {
  if (owner_ != nullptr) owner_->move(owner_->x() + dx, owner_->y() + dy);
}

QString CVyxListener::OwnerText() const {
  return owner_ != nullptr ? WindowText(owner_).left(kMaxWindowText) : QStringLiteral("0");
}

int CVyxListener::GetInt() const {
  return platform::ParseIntPrefix(OwnerText().toStdString()).value_or(0);
}

double CVyxListener::GetFloat() const {
  // "nan" and "inf" are no values a user means: they read as no number.
  const double value = platform::ParseDoublePrefix(OwnerText().toStdString()).value_or(0.0);
  return std::isfinite(value) ? value : 0.0;
}

void CVyxListener::SetText(const QString& text) {
  if (owner_ == nullptr || WindowText(owner_) == text) return;
  SetWindowText(owner_, text);
  owner_->repaint();
}

void CVyxListener::SetInt(int value) { SetText(QString::fromStdString(platform::FormatInt(value))); }

void CVyxListener::SetFloat(double value, int decimals) { SetText(FloatText(value, decimals)); }

void CVyxListener::SetRatio(double factor) { SetText(RatioText(factor)); }

QString FloatText(double value, int decimals) {
  std::string text = platform::FormatFixed(value);
  TrimDecimalZeros(text);
  const size_t point = text.find('.');
  if (decimals >= 0 && point != std::string::npos) {
    text.append(static_cast<size_t>(decimals), '0');
    text.resize(point + 1 + static_cast<size_t>(decimals));
  }
  return QString::fromStdString(text);
}

QString RatioText(double factor) {
  // Whole parts through double, so no factor can overflow an integer.
  if (factor < 1.0) return QStringLiteral("1:") + QString::number(std::trunc(1.0 / factor), 'f', 0);
  return QString::number(std::trunc(factor), 'f', 0) + QStringLiteral(":1");
}
