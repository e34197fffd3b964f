// The New Picture dialog: name, size and fill colour of a new picture, with the memory it will take.
// OK creates the picture; the caller turns it into a document.
#pragma once

#include <cstdint>
#include <memory>

#include "dialogs/picture_sizes.h"
#include "picture/picture.h"
#include "vyx/color_well.h"
#include "vyx/vyx_window.h"

enum NewPictureId {
  kNewPictureName = 1319,
  kNewPictureWidth = 1051,
  kNewPictureWidthSpin = 1063,
  kNewPictureHeight = 1052,
  kNewPictureHeightSpin = 1064,
  kNewPictureMemory = 1195,
  kNewPictureForeground = 1059,
  kNewPictureBackground = 1060,
  kNewPictureWhite = 1072,
  kNewPictureBlack = 1073,
  kNewPictureCustom = 1067,
  kNewPictureForeSwatch = 1076,
  kNewPictureBackSwatch = 1077,
  kNewPictureWhiteSwatch = 1078,
  kNewPictureBlackSwatch = 1079,
  kNewPictureCustomWell = 1074,
  kNewPictureOk = 1055,
  kNewPictureCancel = 1057,
  kNewPictureX = 1075,
  kNewPictureHelp = 1056,
  kNewPictureHelpGlyph = 1065,
  kNewPictureAbout = 1066,
};

// What the dialog is handed: the program's colours and the shared untitled counter.
struct NewPictureInput {
  ColorRef foreground = 0;
  ColorRef background = 0xFFFFFF;
  // The colours after the active document's channel switches; the fill uses these.
  ColorRef displayedForeground = 0;
  ColorRef displayedBackground = 0xFFFFFF;
  int* untitledCounter = nullptr;
};

// The memory text of the picture typed sides make (each held to 1..32000): four bytes per pixel, in 64-bit.
std::string NewPictureMemoryText(int width, int height);

class CNewPictureDlg : public CVyxWindow {
 public:
  CNewPictureDlg(const NewPictureInput& input, QWidget* parent);
  ~CNewPictureDlg() override;

  // Runs modally: the new picture (the caller owns it) after OK, null after Cancel, "X" or when the
  // picture could not be allocated (an error was shown then).
  std::unique_ptr<CPicture> Run();
  // The picture OK made, kept until Run hands it over.
  std::unique_ptr<CPicture> TakeResult() { return std::move(result_); }

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnValueChanged(QWidget* control) override;

 private:
  // The size the typed sides make, each held to 1..32000.
  PictureSize TypedSize() const;
  void ShowMemory();
  void Ok();
  int CheckedKind() const;

  NewPictureInput input_;
  std::unique_ptr<CPicture> result_;
};
