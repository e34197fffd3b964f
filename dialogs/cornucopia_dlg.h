// The Cornucopia window: chooses the picture the picture brush paints with, among the clipboard's picture
// and sprites, the pictures of the open documents and picture files the user loads, shown as 80 x 60
// thumbnails; "&Apply" hands the chosen picture, sized, spaced and faded, to the picture brush.
#pragma once

#include <memory>
#include <vector>

#include "dialogs/info_window_ports.h"
#include "picture/picture.h"
#include "vyx/vyx_window.h"

class CVyxColor;

enum CornucopiaId {
  kCornucopiaList = 1201,
  kCornucopiaRefresh = 1652,
  kCornucopiaLoad = 1653,
  kCornucopiaRemove = 1654,
  kCornucopiaCurrent = 1215,
  kCornucopiaSave = 1127,
  kCornucopiaCopy = 1128,
  kCornucopiaView = 1129,
  kCornucopiaExport = 1130,
  kCornucopiaColor0 = 1131,
  kCornucopiaColor1 = 1181,
  kCornucopiaWidth = 1104,
  kCornucopiaWidthSpin = 1118,
  kCornucopiaHeight = 1105,
  kCornucopiaHeightSpin = 1119,
  kCornucopiaSpacing = 1106,
  kCornucopiaSpacingSpin = 1120,
  kCornucopiaTransparency = 1108,
  kCornucopiaTransparencySpin = 1122,
  kCornucopiaApply = 1585,
  kCornucopiaClose = 1586,
  kCornucopiaCaptionX = 1031,
  kCornucopiaHelp = 1125,
  kCornucopiaAbout = 1126,
};

// The item values of the list's entries.
inline constexpr int kCornucopiaClipboardPicture = 0;
inline constexpr int kCornucopiaClipboardSprites = 1;
inline constexpr int kCornucopiaFirstDocument = 10;

// The thumbnail of a picture: an 80 x 60 checker of the two wells' colours with the picture,
// scaled down to fit when larger, centred over it and blended by its alpha.
void MakeCornucopiaThumbnail(CPicture* thumbnail, const CPicture& picture, const CVyxColor* first,
                             const CVyxColor* second);

class CCornucopiaDlg : public CVyxWindow {
 public:
  explicit CCornucopiaDlg(QWidget* parent);
  ~CCornucopiaDlg() override;

  // Rebuilds the list: the clipboard's picture and sprites, the open documents, the loaded files.
  void Refresh();
  // Adds an entry for the picture; its index, or 0 (nothing added) without a picture.
  int AddListItem(const CPicture* picture, const QString& text, int value);
  // The picture becomes current: a copy of it is kept and shown over the checker.
  void SetCurrent(const CPicture* picture);
  // A double click on the entry at `row`.
  void ChooseItem(int row);
  // Loads picture files into the list.
  void LoadFiles(const std::vector<std::string>& paths);

  const CPicture* Current() const { return current_.get(); }
  const CPicture& PreviewPicture() const { return preview_; }
  int ItemCount() const;
  int ItemValue(int row) const;
  QString ItemText(int row) const;
  // A colour well changed.
  void OnValueChanged(QWidget* control) override;

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  void SelectionChanged();
  void Apply();

  std::unique_ptr<CPicture> current_;
  CPicture preview_;
  std::unique_ptr<CPicture> clipboardPicture_;
  std::unique_ptr<CPicture> clipboardSprites_;
  std::vector<OpenPictureEntry> documents_;
  std::vector<std::unique_ptr<CPicture>> files_;
  std::vector<std::string> fileNames_;
  int firstFileValue_ = kCornucopiaFirstDocument;
};

// Shows the Cornucopia window, created without parent on the first request and kept until the program
// ends, and refreshes its list; 0 does nothing.
void ShowCornucopiaWindow(int show);
// Makes the picture brush's requests show the window.
void InstallCornucopiaWindow();
// The window once it was made, else null.
CCornucopiaDlg* CornucopiaWindow();
