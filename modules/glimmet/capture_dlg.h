// The capture window: the hot key, the zone to capture, and the list of captured pictures with a preview
// and buttons that save, copy, show or open them in the host. "&Start" minimises it and waits for the hot
// key; each press captures the zone. Without an X11 session "&Start" captures once by itself.
#pragma once

#include <memory>
#include <vector>

#include "include/host_call.h"
#include "modframe/module_dialog.h"
#include "modules/glimmet/capture/capture_hot_key.h"
#include "picture/picture.h"

enum CaptureControlId {
  kCapturePreview = 1001, kCaptureStart = 1002, kCaptureClose = 1004, kCaptureExport = 1027, kCaptureHelp = 1030,
  kCaptureReset = 1033, kCaptureDelete = 1034, kCaptureFullScreen = 1035, kCaptureWindow = 1036,
  kCaptureClient = 1037, kCaptureDeleteAll = 1038, kCaptureSave = 1039, kCaptureAlt = 1040, kCaptureShift = 1041,
  kCaptureCtrl = 1042, kCaptureMultiple = 1043, kCaptureScroll = 1044, kCaptureDirectExport = 1045,
  kCaptureX = 1046, kCaptureCopy = 1047, kCaptureCustom = 1048, kCaptureView = 1049, kCaptureKeys = 1063,
};

// The capture zones, as the setting CaputeZone stores them.
enum CaptureZone { kZoneFullScreen = 0, kZoneWindow = 1, kZoneClient = 2, kZoneCustom = 3 };

class CCaptureDlg : public CModuleDialog {
 public:
  CCaptureDlg();
  ~CCaptureDlg() override;

  // Runs the window; the call's host service opens pictures in the host. 1 Close, 2 "X".
  int Run(HostCall* call);

  // The hot key arrived: captures the checked zone now.
  void CaptureNow();
  // A captured picture: a copy joins the list and is shown; with direct export it opens in the host too.
  void AddCapture(const CPicture& picture);
  int PictureCount() const { return static_cast<int>(pictures_.size()); }
  int ShownIndex() const { return shown_; }
  const CPicture* ShownPicture() const { return shown_ >= 0 ? pictures_[shown_].get() : nullptr; }
  bool IsWaiting() const { return hotKey_.IsRegistered(); }
  int CheckedZone() const;

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnOk() override;
  void changeEvent(QEvent* event) override;

 private:
  void OnStart();
  void Restore();
  void ShowPicture(int index);
  void DeletePicture();
  void DeleteAll();
  void UpdatePictureButtons();
  void OnZoneChosen();
  void ExportToHost(CPicture* picture);

  HostCall* call_ = nullptr;
  std::vector<std::unique_ptr<CPicture>> pictures_;
  int shown_ = -1;
  CCaptureHotKey hotKey_;
  bool capturingWithoutKey_ = false;  // "Start" without an X11 session: one capture is on its way
};
