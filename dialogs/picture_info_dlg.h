// The Picture Information dialog: a picture's size, depth, colour count, unpacked size, format and path,
// beside fitted previews of its colours and of its alpha plane as grey, each with the preview buttons.
#pragma once

#include <cstdint>
#include <memory>

#include "picture/picture.h"
#include "vyx/vyx_window.h"

enum PictureInfoId {
  kPictureInfoWidth = 1104,
  kPictureInfoHeight = 1105,
  kPictureInfoBits = 1106,
  kPictureInfoColors = 1108,
  kPictureInfoSize = 1109,
  kPictureInfoType = 1227,
  kPictureInfoPath = 1207,
  kPictureInfoColorView = 1226,
  kPictureInfoColorSave = 1222,
  kPictureInfoColorCopy = 1223,
  kPictureInfoColorShow = 1224,
  kPictureInfoColorExport = 1228,
  kPictureInfoAlphaView = 1233,
  kPictureInfoAlphaSave = 1230,
  kPictureInfoAlphaCopy = 1231,
  kPictureInfoAlphaShow = 1232,
  kPictureInfoAlphaExport = 1234,
  kPictureInfoHelp = 1220,
  kPictureInfoAbout = 1221,
  kPictureInfoX = 1225,
  kPictureInfoClose = 1229,
};

// Bytes of the picture's pixels unpacked: width x height x bits / 8, without overflow for any size.
int64_t UnpackedPictureSize(int width, int height, int bits);
// 2 to the power of the bit count, at most 24 bits counted.
int64_t PossibleColorCount(int bits);

class CPictureInfoDlg : public CVyxWindow {
 public:
  explicit CPictureInfoDlg(QWidget* parent);

  // Shows the picture's facts modally; the grey picture of its alpha lives for the run.
  void Run(CPicture* picture);
  // Opens the dialog modelessly on the picture (the modal run does the same set-up).
  void Attach(CPicture* picture);
  const CPicture* AlphaPicture() const { return alpha_.get(); }

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  void MakeAlphaPicture();

  CPicture* picture_ = nullptr;
  std::unique_ptr<CPicture> alpha_;
};
