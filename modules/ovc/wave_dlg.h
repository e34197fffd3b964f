// The Wave and Ripple dialog: amplitudes, frequencies and offsets (only the X ones for Ripple), what is
// displaced and whether the picture grows, with a progressive preview over a checkerboard.
#pragma once

#include <memory>
#include <mutex>

#include "modules/ovc/ovc_filters.h"
#include "modules/ovc/ovc_preview_dlg.h"
#include "modules/ovc/wave_preview.h"

enum WaveDlgId {
  kWaveHelp = 1015,
  kWaveApply = 1016,
  kWaveCancel = 1017,
  kWaveClose = 1001,
  kWaveSave = 1021,
  kWaveCopy = 1022,
  kWaveView = 1023,
  kWaveExport = 1024,
  kWaveEnable = 1025,
  kWavePreviewButton = 1026,
  kWaveAlpha = 1027,
  kWaveRgb = 1028,
  kWaveResize = 1029,
  kWaveWell1 = 1030,
  kWaveWell0 = 1031,
  kWaveReset = 1032,
  kWaveXAmplitude = 1046,
  kWaveYAmplitude = 1048,
  kWaveXFrequency = 1050,
  kWaveYFrequency = 1052,
  kWaveXOffset = 1054,
  kWaveYOffset = 1056,
  kWavePane = 1058,
  kWaveProgress = 1061,
};

class CWaveDlg : public COvcPreviewDlg, public CPreviewView {
 public:
  CWaveDlg(const CPicture* target, DisplaceSettings* settings, DisplaceKind kind);
  ~CWaveDlg() override;

  CWavePreviewThread* Worker() const { return worker_.get(); }
  const CPicture& Output() const { return output_; }

  // Called on the worker after each pass: keeps a copy and composes it on the dialog's own thread.
  void DrawPreviewPass(const CPicture& work) override;

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnOk() override;
  void OnPreviewSettingsChanged() override { RequestPreview(false); }
  void done(int result) override;

 private:
  DisplaceSettings ReadControls() const;
  void ShowSettings(const DisplaceSettings& settings);
  // Starts the worker again on the shown settings; without `force` only when "Enable Preview" is on.
  void RequestPreview(bool force);

  const CPicture* target_;
  DisplaceSettings* settings_;
  DisplaceKind kind_;
  void ComposePass();

  CPicture output_;
  std::mutex passLock_;
  CPicture pass_;  // the last pass, copied on the worker
  std::unique_ptr<CWavePreviewThread> worker_;
  int busy_ = 1;
};
