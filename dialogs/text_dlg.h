// The text tool window: a piece of text set up (font, size, attributes, alignment, colour, the text
// itself) with live previews, rendered on "&OK" into a new sprite whose colour is the text colour and
// whose alpha is the smoothed shape of the text. Settings section "Qad", written whenever it closes.
#pragma once

#include <memory>

#include "dialogs/text_render.h"
#include "picture/sprite.h"
#include "vyx/vyx_window.h"

enum TextId {
  kTextFont = 1000,
  kTextWidth = 1104,
  kTextWidthSpin = 1219,
  kTextHeight = 1105,
  kTextHeightSpin = 1223,
  kTextBold = 1043,
  kTextItalic = 1045,
  kTextUnderline = 1046,
  kTextStrikeOut = 1047,
  kTextColorBox = 1059,
  kTextRed = 1008,
  kTextRedSpin = 1024,
  kTextGreen = 1009,
  kTextGreenSpin = 1025,
  kTextBlue = 1010,
  kTextBlueSpin = 1026,
  kTextColorCombo = 1007,
  kTextPalette = 1044,
  kTextPaletteRed = 1058,
  kTextPaletteGreen = 1060,
  kTextPaletteBlue = 1061,
  kTextSelect = 1039,
  kTextFontPreview = 1021,
  kTextText = 1022,
  kTextAlignLeft = 1158,
  kTextAlignCentre = 1159,
  kTextAlignRight = 1160,
  kTextSave = 1042,
  kTextCopy = 1050,
  kTextView = 1041,
  kTextReset = 1033,
  kTextHelp = 1034,
  kTextAbout = 1035,
  kTextOk = 1249,
  kTextCancel = 1250,
  kTextX = 1028,
};

inline constexpr const char* kTextSection = "Qad";
inline constexpr const char* kDefaultPreviewText = "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz0132456789";

class CTextDlg : public CVyxWindow {
 public:
  explicit CTextDlg(QWidget* parent);
  ~CTextDlg() override;

  // Runs modally; the rendered sprite at (0, 0) when it ended with "&OK", else none.
  std::unique_ptr<CSprite> Run();
  // The sprite "&OK" rendered, handed over.
  std::unique_ptr<CSprite> TakeSprite() { return std::move(sprite_); }
  // The style and text the controls hold now.
  TextStyle Style() const;
  QString Text() const;
  // Colour box colour, blue, green, red.
  void TextColor(uint8_t* bgr) const;
  void UpdateFont();
  const QFont& PreviewFont() const { return previewFont_; }
  int AlignmentMode() const { return mode_; }

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  int Number(int id) const;
  void SetMode(int mode);
  void Reset();
  void SaveSettings(int code);
  void PaletteMouse(uint32_t rgb, int click);
  void ColorChosen();

  int mode_ = kTextLeft;
  bool ready_ = false;
  QFont previewFont_;
  std::unique_ptr<CSprite> sprite_;
};
