// The static elements of Vyx windows: the label (word-wrapped, vertically centred text with an optional
// icon, shadow and bold face), the etched separator line, the edit field with the listener's number
// helpers, the etched group frame with its title, and the status bar class of the frames.
#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QIcon>
#include <QLineEdit>
#include <QStatusBar>

#include <memory>
#include <optional>
#include <utility>

#include "vyx/caption_bar.h"
#include "vyx/listener.h"
#include "vyx/win_rect.h"

class CVyxText : public QAbstractButton, public CVyxListener {
 public:
  enum Alignment { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2 };

  explicit CVyxText(const QString& text = QString(), QWidget* parent = nullptr);
  ~CVyxText() override;

  // An invalid colour lets the window's face show through; any other colour fills the label.
  void SetBackColor(const QColor& colour, bool redraw);
  void SetTextColor(const QColor& colour, bool redraw);
  void EnableWindow(bool enable);
  int SetText(const QString& text) {
    CVyxListener::SetText(text);
    return 0;
  }
  // The alignment painting uses: the template's alignment style when it has one, else the field.
  int EffectiveAlignment() const;

  // What the owner sets directly.
  QColor textColor = Qt::black;
  QColor backColor = Qt::black;
  QColor embossColor = Qt::white;
  QColor disabledTextColor = Qt::black;
  QColor shadowColor = QColor(0xD4, 0xD4, 0xD4);
  int shadowOffset = 0;  // pixels right and down of the shadow copy; 0 = none
  int alignment = kAlignLeft;
  int backgroundMode = 1;  // 1: the window's face shows through; 0: filled with backColor
  QIcon icon;
  int ownFontHeight = 0;  // non-zero: fontHeight (pixels) replaces the font's height
  int bold = 0;
  int fontHeight = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class CVyxLine : public QWidget {
 public:
  explicit CVyxLine(QWidget* parent = nullptr) : QWidget(parent) {}

  // The 2-pixel strip the line is drawn in: vertical when the control is narrower than tall.
  WinRect Strip() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// An edit may hold a range (its spin control's): every number read from it or written into it is held to
// the range, however it was typed, pasted or read back from the settings, and a number outside the range is
// put right in the edit when typing ends.
class CVyxEdit : public QLineEdit, public CVyxListener {
 public:
  explicit CVyxEdit(const QString& text = QString(), QWidget* parent = nullptr);
  ~CVyxEdit() override;

  int SetText(const QString& text) {
    CVyxListener::SetText(text);
    return 0;
  }
  // The edit's own bounds (in either order), for an edit whose typed numbers may go beyond its spin's.
  void SetRange(int lower, int upper);
  // The spin's bounds, held unless the edit has bounds of its own.
  void SetSpinRange(int lower, int upper);
  // The edit takes any text again (a row that shows no number).
  void ClearRange() {
    range_.reset();
    ownRange_ = false;
  }
  const std::optional<std::pair<int, int>>& Range() const { return range_; }
  int GetInt() const { return HoldInt(TypedInt()); }
  // The number as typed, before it is held.
  int TypedInt() const { return CVyxListener::GetInt(); }
  double GetFloat() const;
  void SetInt(int value) { CVyxListener::SetInt(HoldInt(value)); }
  void SetFloat(double value, int decimals);

 private:
  int HoldInt(int value) const;
  double HoldFloat(double value) const;
  // Puts a typed number outside the range right.
  void HoldTypedNumber();

  void HoldTo(int lower, int upper);

  std::optional<std::pair<int, int>> range_;
  bool ownRange_ = false;
};

class CVyxGroupBox : public QGroupBox {
 public:
  explicit CVyxGroupBox(const QString& title = QString(), QWidget* parent = nullptr);

  // Prepares the title painter from the box's font and title; the frame is drawn only after it.
  void LayoutTitle();
  const WinRect& FrameRect() const { return frame_; }
  const WinRect& GapExtent() const { return gap_; }
  const CVyxLabel& TitlePainter() const { return *title_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::unique_ptr<CVyxLabel> title_;
  WinRect frame_;
  WinRect gap_;
};

// The frames' status bar; it only carries the Vyx class name.
class CVyxStatusBar : public QStatusBar {
 public:
  using QStatusBar::QStatusBar;
};
