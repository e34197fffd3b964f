// The Vyx windows' own captions: the four caption gradients shared by the process, the L-shaped
// caption painter of every CVyxWindow (a caption band at the top and a side band down the left edge
// with the title turned a quarter turn), the small caption button, and a text painter without a window.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPushButton>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

#include "picture/picture.h"
#include "vyx/win_rect.h"

class CVyxWindow;
class QPainter;

// Caption gradient pictures, 256 x 32 each: caption band active and inactive, side band active and
// inactive. Built on first use and kept for the process.
struct CaptionGradients {
  CPicture activeCaption;
  CPicture inactiveCaption;
  CPicture activeSide;
  CPicture inactiveSide;
};
const CaptionGradients& BuildCaptionGradients();

inline constexpr const char* kCaptionColorsKey = "Control Panel\\Colors\\";
// The user's gradient caption colour as "red green blue" text: the stored value, else 16 132 208
// (active) or 181 181 181 (inactive).
std::string GetGradientTitleColor(bool active);

// The longest title a caption draws, in characters.
inline constexpr int kMaxCaptionText = 259;

class CVyxCaptionBar {
 public:
  explicit CVyxCaptionBar(CVyxWindow* owner);
  virtual ~CVyxCaptionBar() = default;
  CVyxCaptionBar(const CVyxCaptionBar&) = delete;
  CVyxCaptionBar& operator=(const CVyxCaptionBar&) = delete;

  // Lays out the bands, the title and the caption buttons from the owner's client size.
  void RecalcLayout();
  // Lays out, then makes sure the gradients exist.
  void Update();
  void AddButton(QWidget* button);
  // Renders the side band for the state; 0 when the state is unchanged and not forced.
  int SetActive(int active, int force);
  int Refresh() { return SetActive(active_, 1); }
  int IsActive() const { return active_; }

  void Draw(QPainter& painter);
  void DrawTitleAt(QPainter& painter, int dx, int dy);
  virtual void DrawTitle(QPainter& painter) { DrawTitleAt(painter, 0, 0); }
  void GetRects(WinRect* caption, WinRect* side) const;
  // The owner's content area inside the L.
  WinRect GetInnerRect() const;
  // The bands and the content area inside the L of a window of the client size, for the bar and for
  // looking at a window from outside (an add-on's window, whose bar the caller cannot reach).
  static void BandRects(QSize client, bool toolWindow, WinRect* caption, WinRect* side);
  static WinRect InnerRectOf(QSize client, bool toolWindow);
  const CPicture& SidePicture() const { return sidePicture_; }
  const std::vector<QWidget*>& Buttons() const { return buttons_; }

 private:
  void PlaceButton(QWidget* button, int position);

  CVyxWindow* owner_;
  std::vector<QWidget*> buttons_;
  WinRect side_;
  WinRect caption_;
  int active_ = 1;
  WinRect content_;
  CPicture sidePicture_;
  WinRect title_;
};

// A button that the caption bar moves into the caption; a pointing hand over it.
class CVyxCaptionButton : public QPushButton {
 public:
  explicit CVyxCaptionButton(const QString& text, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Draws a title (text, optional icon, shadow, embossed when disabled) onto a parent at a rectangle.
class CVyxLabel {
 public:
  explicit CVyxLabel(QWidget* control = nullptr, int tag = 0);

  void Attach(QWidget* control, int tag);
  void SetParent(QWidget* parent) { parent_ = parent; }
  void SetRect(const WinRect& rect) { rect_ = rect; }
  const WinRect& Rect() const { return rect_; }
  void SetText(const QString& text, bool invalidate);
  const QString& Text() const { return text_; }
  // A colour that is not valid means transparent.
  void SetBackColor(const QColor& colour, bool invalidate);
  void SetTextColor(const QColor& colour, bool invalidate);
  void SetFormat(int flags, bool invalidate);
  void SetFont(const QFont* font);
  const QFont& Font() const { return font_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  void SetShadowOffset(int offset) { shadowOffset_ = offset; }
  void SetWordBreak(bool on) { wordBreak_ = on; }
  void SetIcon(const QIcon& icon) { icon_ = icon; }
  int Tag() const { return tag_; }
  // The text's extent measured from a 1 x 1 box; 0 without a parent.
  int CalcTextRect(WinRect* out) const;
  void Paint(QPainter& painter) const;

 private:
  void Invalidate() const;
  int DrawFlags() const;

  int tag_;
  QString text_;
  QColor backColor_;
  QColor textColor_ = Qt::black;
  QColor shadowColor_ = QColor(212, 212, 212);
  QColor embossLight_ = Qt::white;
  QColor embossDark_ = Qt::black;
  QFont font_;
  QWidget* parent_ = nullptr;
  WinRect rect_;
  int format_ = 0;
  bool transparent_ = true;
  bool enabled_ = true;
  QIcon icon_;
  int shadowOffset_ = 0;
  bool wordBreak_ = true;
};
