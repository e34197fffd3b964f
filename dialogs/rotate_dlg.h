// The Rotate dialog: turns a picture by whole degrees about a centre, with a progressive preview that a
// mouse drag turns (and, unless the coordinates are locked, re-centres).
#pragma once

#include <functional>
#include <memory>

#include "dialogs/dialog_services.h"
#include "picture/picture.h"
#include "picture/selection.h"
#include "vyx/vyx_window.h"

class CRotatePreviewThread;

enum RotateId {
  kRotateAngle = 1088,
  kRotateAngleSpin = 1092,
  kRotateExtrapolations = 1090,
  kRotateRepeat = 1100,
  kRotateColorLabel = 1271,
  kRotateColor = 1095,
  kRotateCentreX = 1096,
  kRotateCentreXSpin = 1097,
  kRotateCentreY = 1098,
  kRotateCentreYSpin = 1099,
  kRotatePercentX = 1106,
  kRotatePercentY = 1108,
  kRotateEnablePreview = 1089,
  kRotateLock = 1091,
  kRotateApply = 1086,
  kRotateCancel = 1087,
  kRotateX = 1105,
  kRotatePreview = 1085,
  kRotateReset = 1069,
  kRotateHelp = 1093,
  kRotateAbout = 1094,
};
// Save, Copy, View and Export of the picture the preview shows.
inline constexpr PicturePaneButtons kRotatePane{1101, 1102, 1103, 1110};

class CRotateDlg : public CVyxWindow {
 public:
  explicit CRotateDlg(QWidget* parent);
  ~CRotateDlg() override;

  // Runs modally on the picture (and the selection, when given): 1 when Apply turned it after
  // `saveUndo` (when given) took its whole-picture snapshot, 2 when cancelled or when the preview
  // pictures cannot be allocated (an error was shown then).
  int Run(CPicture* picture, const CSelection* selection, std::function<void()> saveUndo);
  // Opens the dialog modelessly (the modal run uses it too); false when out of memory.
  bool Attach(CPicture* picture, const CSelection* selection, std::function<void()> saveUndo);

  // A drag in the preview by `amount` that started at (sx, sy) in preview pixels.
  void OnPreviewDrag(int amount, int sx, int sy);
  const CPicture& WorkPicture() const { return work_; }
  const CPicture& DisplayPicture() const { return display_; }
  // Stops the preview worker and waits for it; safe to call more than once.
  void StopPreview();

  void done(int result) override;

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  void OnValueChanged(QWidget* control) override;

 private:
  bool Prepare(CPicture* picture, const CSelection* selection, std::function<void()> saveUndo);
  bool Checked(int id) const;
  int Value(int id) const;
  void SetValue(int id, int value);
  void Reset();
  void CentreEdited();
  void PercentEdited();
  void RestartPreview();
  void Apply();

  CPicture* picture_ = nullptr;
  const CSelection* selection_ = nullptr;
  std::function<void()> saveUndo_;
  CPicture work_;
  CPicture display_;
  std::unique_ptr<CSelection> selectionCopy_;
  std::unique_ptr<CRotatePreviewThread> worker_;
  bool guard_ = true;
};
