// CVyxListener: the change-listener part that windows and controls carry, with its four callbacks
// (each doing nothing unless overridden) and the text and placement helpers that act on its owner.
#pragma once

#include <QString>

#include <cstdint>

class QWidget;

// Placement flags of MoveNextTo, applied in this order, each later one overriding what it sets.
enum MoveNextToFlags : int {
  kMoveLeftOf = 1,
  kMoveRightOf = 2,
  kMoveAbove = 4,
  kMoveBelow = 8,
  kMoveCentreAcross = 0x10,
  kMoveCentreDown = 0x20,
};

// The longest window text the helpers read.
inline constexpr int kMaxWindowText = 259;

class CVyxListener {
 public:
  virtual ~CVyxListener() = default;

  virtual void OnValueChanged(QWidget* control) { (void)control; }
  virtual void OnPictureChanged(QWidget* view) { (void)view; }
  virtual void OnPreviewDone(uint32_t sender) { (void)sender; }
  virtual void OnEvent(uint32_t a, uint32_t b, uint32_t c) {
    (void)a;
    (void)b;
    (void)c;
  }

  void SetOwner(QWidget* owner) { owner_ = owner; }
  QWidget* Owner() const { return owner_; }

  // Moves the owner beside the reference (or its parent's client area), keeping its size.
  void MoveNextTo(QWidget* reference, int flags);
  void MoveBy(int dx, int dy);

  // The owner's text read as a decimal number (leading blanks skipped, up to the first character that
  // does not fit); 0 when there is no number or no owner.
  int GetInt() const;
  double GetFloat() const;

  // Each writer changes the owner's text only when it differs, and then repaints the owner at once.
  void SetInt(int value);
  // The "%f" text trimmed of needless zeros, then given exactly `decimals` digits after the point
  // (-1 keeps the trimmed text; 0 keeps the point itself).
  void SetFloat(double value, int decimals);
  // A zoom factor as "1:n" below 1, else "n:1" (whole parts truncated).
  void SetRatio(double factor);
  void SetText(const QString& text);

 private:
  QString OwnerText() const;

  QWidget* owner_ = nullptr;
};

// The texts the writers produce, for callers that need them without a window.
QString FloatText(double value, int decimals);
QString RatioText(double factor);
