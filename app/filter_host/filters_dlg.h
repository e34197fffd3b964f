// The Filters dialog: chooses a filter of a filter plug-in, edits its parameters, options and mask, shows a
// preview computed on a worker thread 100 ms after the last change, and on Apply runs the filter on the
// picture (and, when asked, on its alpha plane) with an undo snapshot of the document.
#pragma once

#include <QBasicTimer>

#include <atomic>
#include <memory>
#include <thread>

#include "app/addon_host/filter_list.h"
#include "app/filter_host/filter_run.h"
#include "picture/picture.h"
#include "vyx/vyx_window.h"

class CModuleCommand;
class PictureRefusalWatch;
class CSelection;
class CServiceDocument;

enum FiltersDlgId {
  kFiltersName = 1385,
  kFiltersPlugin = 1130,
  kFiltersParamButton0 = 1350,
  kFiltersParamEdit0 = 1355,
  kFiltersParamSmall0 = 1363,
  kFiltersScroll = 1360,
  kFiltersOption0 = 1374,
  kFiltersMaskCombo = 1131,
  kFiltersClipMap = 1386,
  kFiltersXAlpha = 1387,
  kFiltersNegative = 1335,
  kFiltersStretch = 1389,
  kFiltersRepeat = 1100,
  kFiltersTransparency = 1388,
  kFiltersTransparencySpin = 1476,
  kFiltersColorPreview = 1215,
  kFiltersAlphaPreview = 1216,
  kFiltersGauge = 1274,
  kFiltersStatus = 1402,
  kFiltersEnablePreview = 1384,
  kFiltersRed = 1300,
  kFiltersGreen = 1301,
  kFiltersBlue = 1302,
  kFiltersAlpha = 1396,
  kFiltersReset = 1346,
  kFiltersHelp = 1347,
  kFiltersAbout = 1348,
  kFiltersX = 1084,
  kFiltersApply = 1361,
  kFiltersCancel = 1362,
  kFiltersFilterHelp = 1372,
  kFiltersMaskView = 1473,
  kFiltersMaskSave = 1397,
  kFiltersMaskCopy = 1398,
  kFiltersMaskFullScreen = 1399,
};
// Save, Copy, View and Export of the colour and the alpha preview.
inline constexpr int kFiltersPreviewButtons[2][4] = {{1369, 1370, 1371, 1400}, {1373, 1390, 1392, 1401}};
// The spins of the five parameter rows.
inline constexpr int kFiltersParamSpins[5] = {1391, 1132, 1393, 1394, 1395};

class CFiltersDlg : public CVyxWindow {
 public:
  CFiltersDlg(QWidget* parent = nullptr);
  ~CFiltersDlg() override;

  // Runs the dialog on the picture for a filter command of a plug-in module: 1 applied, 2 cancelled or
  // closed (at once when something is missing or the plug-in cannot be loaded, after showing why). The
  // document, when given, takes the undo step and is refreshed: a whole-picture snapshot in picture mode,
  // the current sprite (the target) recorded in its composition history in composition mode.
  int Run(CPicture* target, CModuleCommand* command, bool red, bool green, bool blue, CSelection* selection,
          CServiceDocument* document);

  // What the tests look at.
  const FilterRecord* WorkingCopy() const;
  const CPicture& ColorPreview() const { return colorPreview_; }
  bool PreviewRunning() const { return worker_.joinable(); }
  // Counts the previews that finished and were shown.
  int PreviewsShown() const { return shown_; }
  // Stops a running preview and waits for its worker.
  void StopPreview();

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void timerEvent(QTimerEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  struct RecordCopy;
  int LoadPlugin(const std::string& path);
  void ResetSettings();
  void ShowRows();
  // Writes a parameter's value text; false when it is too long for the record.
  bool WriteParameter(int slot, const QString& text);
  void ShowOptions();
  void WriteMask();
  void Changed();
  void UpdatePreview();
  void PreviewFinished(int generation);
  void EndWith(int result);
  // The grey picture of the target's alpha (white without one) that the X alpha pane and an alpha filter
  // work on; false when the memory refused it.
  bool MakeGreyPicture();
  // Says that the memory refused the filter (a refused picture named) and ends with 2.
  void EndRefused(PictureRefusalWatch& refusals);
  void EnablePreviewButtons(bool enable);
  bool Checked(int id) const;
  // The picture the X alpha pane shows: the chosen mask, or null.
  CPicture* MaskPicture() const;
  void SetChecked(int id, bool on);

  CPicture* target_ = nullptr;
  CPicture grey_;
  CPicture colorPreview_;
  CPicture alphaPreview_;
  // What the preview worker fills.
  CPicture workColor_;
  CPicture workAlpha_;
  std::unique_ptr<CFilterList> list_;
  CModuleCommand* command_ = nullptr;
  int current_ = 0;
  int first_ = 0;
  std::unique_ptr<RecordCopy> working_;
  std::unique_ptr<RecordCopy> previewed_;
  bool previewedBoxes_[4] = {};
  bool red_ = true, green_ = true, blue_ = true;
  CSelection* selection_ = nullptr;
  CServiceDocument* document_ = nullptr;
  bool initialising_ = true;
  bool updating_ = false;
  QBasicTimer timer_;
  QBasicTimer progressTimer_;
  std::thread worker_;
  std::unique_ptr<CFilterProgressSink> sink_;
  std::atomic<int> progress_{0};
  int generation_ = 0;
  int shown_ = 0;
};

// Opens the Filters dialog for a plug-in filter command on the document's picture, or on its current
// sprite in composition mode (then without selection, the sprite recorded in the composition history),
// and refreshes the document when applied.
// 1 applied, 2 not.
int RunFilterPluginCommand(CModuleCommand& command, CServiceDocument* document, QWidget* parent = nullptr);
