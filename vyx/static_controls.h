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
#include "vyx/held_number.h"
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

// An edit with a range is a number field: whatever reaches it (typed, pasted, set by code, read back from
// the settings) reads as a number held to the range (HeldNumber), and the field shows that number: at once
// when code sets it or the range arrives, and when typing ends for what was typed or pasted.
class CVyxEdit : public QLineEdit, public CVyxListener {
 public:
  explicit CVyxEdit(const QString& text = QString(), QWidget* parent = nullptr);
  ~CVyxEdit() override;

  // A number field shows the text's held number.
  int SetText(const QString& text);
  // The edit's own bounds (in either order), for an edit whose typed numbers may go beyond its spin's.
  void SetRange(int lower, int upper);
  // The spin's bounds, held unless the edit has bounds of its own.
  void SetSpinRange(int lower, int upper);
  // The edit takes any text again (a row that shows no number).
  void ClearRange() {
    range_.reset();
    ownRange_ = false;
  }
  // A decimal field keeps fractions; a number field is otherwise whole.
  void SetDecimal(bool decimal);
  bool IsDecimal() const { return decimal_; }
  // An empty field that keeps its blank says that no value is given (sides whose values differ); any other
  // empty field shows its held number once typing ends.
  void SetKeepBlank(bool keep) { keepBlank_ = keep; }
  bool KeepsBlank() const { return keepBlank_; }
  const std::optional<std::pair<int, int>>& Range() const { return range_; }
  int GetInt() const;
  // The number as typed, before it is held.
  int TypedInt() const { return CVyxListener::GetInt(); }
  double GetFloat() const;
  void SetInt(int value);
  void SetFloat(double value, int decimals);
  // What the field shows for a text: the text's held number, or the text itself when the edit holds none.
  QString HeldText(const QString& text) const;

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  std::optional<HeldNumber> Rule() const;
  // Puts the held number in place of a text that does not show it.
  void ShowHeld();
  void HoldTo(int lower, int upper);

  std::optional<std::pair<int, int>> range_;
  bool ownRange_ = false;
  bool decimal_ = false;
  bool keepBlank_ = false;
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
