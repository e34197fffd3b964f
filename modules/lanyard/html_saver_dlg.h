// The window of the "Split picture" saver: output folder and prefix, the grid, the cell format, the page's
// table and colours, and a preview of the whole page generated into a private temporary folder.
#pragma once

#include <QTemporaryDir>
#include <string>

#include "modules/lanyard/split_page_options.h"
#include "picture/picture.h"
#include "vyx/vyx_window.h"

class CPagePreviewPane;

enum HtmlSaverControlId {
  kHtmlComputePreview = 1004, kHtmlBrowserButton = 1005, kHtmlOk = 1011, kHtmlCancel = 1012, kHtmlHelpButton = 1014,
  kHtmlOriginalPane = 1028, kHtmlClose = 1031, kHtmlSpeedOptions = 1032, kHtmlGauge = 1033,
  kHtmlBlockWidthSpin = 1037, kHtmlBlockHeightSpin = 1038, kHtmlBrowser = 1043, kHtmlLines = 1044,
  kHtmlColumns = 1045, kHtmlBlockWidth = 1046, kHtmlBlockHeight = 1047, kHtmlSpacing = 1048,
  kHtmlImageOptions = 1049, kHtmlPrefix = 1050, kHtmlPath = 1051, kHtmlLinesSpin = 1056, kHtmlColumnsSpin = 1057,
  kHtmlSpacingSpin = 1058, kHtmlFormat = 1062, kHtmlBorder = 1065, kHtmlInsertHtml = 1066, kHtmlBorderSpin = 1067,
  kHtmlIntelliTab = 1071, kHtmlBackground = 1077, kHtmlStatus = 1081, kHtmlInfo = 1082, kHtmlResult = 1083,
  kHtmlHelp = 1125, kHtmlSave = 1128, kHtmlCopy = 1129, kHtmlExport = 1130, kHtmlView = 1131,
  kHtmlPrefixSelect = 1132, kHtmlPathSelect = 1133, kHtmlBackgroundSelect = 1134, kHtmlBgColor = 1135,
  kHtmlTextColor = 1136, kHtmlLinkColor = 1137, kHtmlVLinkColor = 1138,
};

class CHtmlSaverDlg : public CVyxWindow {
 public:
  CHtmlSaverDlg();
  ~CHtmlSaverDlg() override;

  // 1 after OK (the options hold the choice and are stored), 2 after Cancel or X.
  int Run(CPicture* picture, SplitPageOptions* options);
  // Generates the page into the temporary folder and shows it, as "Compute Preview" does.
  void ComputePreview();
  // The private folder of the previews; empty when it could not be made.
  std::string TemporaryFolder() const;
  // The page of the last preview, which "Preview in browser" opens.
  const std::string& PreviewPage() const { return previewPage_; }

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnValueChanged(QWidget* control) override;
  void reject() override;

 private:
  void ShowOptions();
  void ReadControls();
  void OnGridChanged();
  void OnBlockSizeChanged();
  void ShowGrid(int lines, int columns, int blockWidth, int blockHeight);
  void EnableCompute();
  void SelectPrefix();
  void SelectPath();
  void SelectBackground();
  CPagePreviewPane* Pane() const;
  static void GaugeRange(int first, int last);
  static int GaugeStep(int position);
  static void StatusText(const char* text, const char* caption);

  CPicture* picture_ = nullptr;
  SplitPageOptions* options_ = nullptr;
  QTemporaryDir temporary_;
  std::string previewPage_;
  bool initialised_ = false;
  bool busy_ = false;
};
