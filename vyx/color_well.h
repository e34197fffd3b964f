// Colour wells: a framed swatch showing one colour, or a hatch for no colour, that picks another colour
// when clicked. CVyxColor asks the desktop's colour dialog and tells its window through the listener
// when the colour changed; CColorWell hands the click to its owner's callback or asks the suite's colour
// dialog. FillCheckerPattern paints the transparency checker, taking its colours from two wells.
#pragma once

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

#include "picture/options.h"
#include "vyx/listener.h"

class CPicture;

// A colour as 0x00BBGGRR.
using ColorRef = uint32_t;
// White, the largest colour value: a stored colour is held to 0..this.
inline constexpr int kLargestColorRef = 0xFFFFFF;
inline QColor ColorRefToQColor(ColorRef c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
inline ColorRef QColorToColorRef(const QColor& c) {
  return static_cast<ColorRef>(c.red()) | static_cast<ColorRef>(c.green()) << 8 | static_cast<ColorRef>(c.blue()) << 16;
}

// The desktop's colour dialog: the chosen colour, or nothing when cancelled. The default shows the
// desktop's dialog with the process's custom colours; tests put their own in its place.
using SystemColorChooser = std::function<std::optional<QColor>(QWidget* owner, const QColor& initial)>;
void SetSystemColorChooser(SystemColorChooser chooser);
// The suite's colour dialog (title, colour) → the chosen colour, or the given one when cancelled.
// InitializeSharedDialogs installs it in every deliverable that starts the shared dialogs library;
// without it (a deliverable that never does) the desktop's dialog answers.
using SuiteColorDialog = std::function<ColorRef(ColorRef colour, const QString& title)>;
void SetSuiteColorDialog(SuiteColorDialog dialog);

inline constexpr const char* kSelectColorTitle = "Orvex Ky - Select Color";

class CVyxColor : public QWidget, public CVyxListener {
 public:
  explicit CVyxColor(QWidget* parent = nullptr);
  ~CVyxColor() override;

  ColorRef GetColor() const { return colour_; }
  // Blue, green, red, as picture pixels hold them.
  uint8_t* GetColorBytes(uint8_t* bgr) const;
  void GetRGB(int* red, int* green, int* blue) const;
  // The setters change the colour silently and keep the no-colour flag.
  void SetColor(ColorRef colour);
  void SetRGB(int red, int green, int blue);
  void SetColorRGB(uint32_t rgb);  // 0x00RRGGBB
  void SetNoColor(int noColor);
  int GetNoColor() const { return noColor_; }

  // Picks a colour; tells the window when the colour changed or the no-colour hatch went. 1 when it did.
  virtual int PickColor();

 protected:
  // Stores a picked colour and tells the window when something changed.
  int TakePickedColor(ColorRef picked);
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  ColorRef colour_ = 0;
  int noColor_ = 0;
};

class CColorWell : public CVyxColor {
 public:
  using PickCallback = std::function<int(ColorRef current)>;
  using CVyxColor::CVyxColor;

  // A click goes to the callback when both it and its context are set.
  void SetPickCallback(void* context, PickCallback callback) {
    context_ = context;
    callback_ = std::move(callback);
  }
  int PickColor() override;

 private:
  void* context_ = nullptr;
  PickCallback callback_;
};

// Fills the picture with the checker of the options: tiles of PatternWidth x PatternHeight, colours
// PatternColor0 and PatternColor1, which given wells overwrite first. A tile size of 0 or less becomes
// 16 in the options. Nothing happens without a picture with pixels.
void FillCheckerPattern(CPicture* picture, const CVyxColor* first, const CVyxColor* second,
                        OptionsRecord& options = AppliedOptions());
