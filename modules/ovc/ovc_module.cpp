// The composition filters module's exported record and its seven commands. Each works on the current
// sprite of the active composition or, without one, on the active picture, refuses sprite groups, runs
// its dialog on code 24 and applies on code 15.
#include "include/addon_export.h"
#include "include/module_header.h"
#include "include/ovx_dialogs.h"
#include "modframe/module_frame.h"
#include "modules/filtercommon/filter_write_back.h"
#include "modules/ovc/ovc_dialogs.h"
#include "modules/ovc/ovc_filters.h"
#include "modules/ovc/ovc_settings.h"
#include "modules/ovc/skew_dlg.h"
#include "modules/ovc/transparency_dlg.h"
#include "modules/ovc/wave_dlg.h"
#include "picture/picture.h"
#include "picture/sprite.h"

namespace {

// Used both in the header record and by OvcInit, so the two registrations cannot drift apart.
constexpr const char* kOvcName = "Orvex Ky Composer";
constexpr const char* kErrorTitle = "OVC - Error Message";
constexpr const char* kGroupRefused = "This filter cannot be applied on grouped sprites.";
constexpr const char* kTooLarge = "Picture to generate will be too large";

// The third value does not follow the numbering in the titles: "2. Blur" has 1 and "6. Tint" has
// 0. Moving or renumbering a row must leave that value with its page.
const ModuleHelpTopic kOvcTopics[] = {
    {"1. Table Of Content", "ovc.hlp", 6, "plug-ins/ovc/index.htm"},
    {"2. Blur", "ovc.hlp", 1, "plug-ins/ovc/blur.htm"},
    {"3. Drop Shadow", "ovc.hlp", 3, "plug-ins/ovc/dropshadow.htm"},
    {"4. Ripple Effect", "ovc.hlp", 4, "plug-ins/ovc/ripple.htm"},
    {"5. Skew", "ovc.hlp", 7, "plug-ins/ovc/skew.htm"},
    {"6. Tint", "ovc.hlp", 0, "plug-ins/ovc/tint.htm"},
    {"7. Transparency", "ovc.hlp", 2, "plug-ins/ovc/transparency.htm"},
    {"8. Wave Effect", "ovc.hlp", 5, "plug-ins/ovc/wave.htm"},
};

void ShowError(const char* text) { ovxDlgMessageBox(kErrorTitle, text, 0, 1, 0); }

// The filter's target: the current sprite whatever it holds, else the active picture.
struct Target {
  CPicture* picture = nullptr;
  int isSprite = 0;
  // The cast is reached only when isSprite is nonzero, so a plain picture is never read as a
  // CSprite.
  bool IsGroup() const { return isSprite && static_cast<CSprite*>(picture)->GetChildCount() != 0; }
};

Target ChooseTarget(HostCall* call) {
  Target target;
  target.picture = GetFilterTarget(call, &target.isSprite, 1);
  return target;
}

// Refuses a missing target (0) or a group (the message, then -1); 1 lets the filter go on.
int CheckTarget(const Target& target, bool quietGroup = false) {
  if (target.picture == nullptr) return 0;
  if (target.IsGroup()) {
    // Only the apply path of TransparencyBody passes quietGroup; the group is still refused with
    // -1 there, just without the message box.
    if (!quietGroup) ShowError(kGroupRefused);
    return -1;
  }
  return 1;
}

// The outcome of a filter that made a new picture: written back into the target, or why not.
int FinishResult(HostCall* call, const Target& target, OvcResult outcome, const CPicture& result) {
  // Only kDone leaves the switch. The other outcomes return first, so a partly made result never
  // reaches the target.
  switch (outcome) {
    case OvcResult::kTooLarge: ShowError(kTooLarge); return 0;
    case OvcResult::kNoMemory: return 0;
    // A stop by the user gives -1, the same value the bodies return for a cancelled dialog; 0
    // stands for a failure.
    case OvcResult::kCancelled: return -1;
    case OvcResult::kDone: break;
  }
  // The isSprite flag set together with the pointer decides the writer, which is also what makes
  // the cast valid.
  const int written = target.isSprite ? WriteResultToSprite(static_cast<CSprite*>(target.picture), &result, call)
                                      : WriteResultToPicture(target.picture, &result, call);
  return written == 1 ? 1 : 0;
}

// Options and apply arrive as separate calls, and the settings are read anew in both. The dialog
// edits this local copy and nothing is stored here afterwards, so storing is left to the dialog.
// Its window opens before a target is looked for, so it can be used with no picture open. The
// result is 1 for success, -1 for a cancel or a refused group, and 0 for a failure or a code not
// handled.
int BlurBody(HostCall* call) {
  // The bodies set this global before anything else, so it is in place when settings are read, a
  // dialog opens or an error is shown.
  CurrentHostCall = call;
  BlurSettings settings = ReadBlurSettings();
  if (call->code == kCallOptions) return CBlurDlg(&settings).DoModal() == 1 ? 1 : -1;
  if (call->code != kCallApply) return 0;
  const Target target = ChooseTarget(call);
  if (const int check = CheckTarget(target); check != 1) return check;
  CPicture result;
  // FinishResult takes the picture by reference, so it sees the pixels BlurPicture wrote whichever
  // argument is evaluated first. Taking it by value could copy the picture while still empty.
  return FinishResult(call, target,
                      BlurPicture(target.picture, &result, settings.horizontal, settings.vertical, call->progress),
                      result);
}

// The dialog is given the target picture, so the target is chosen and checked before either path,
// unlike in BlurBody.
int TransparencyBody(HostCall* call) {
  CurrentHostCall = call;
  if (call->code != kCallOptions && call->code != kCallApply) return 0;
  const Target target = ChooseTarget(call);
  if (call->code == kCallOptions) {
    if (const int check = CheckTarget(target); check != 1) return check;
    return CTransparencyDlg(target.picture).Run() == 1 ? 1 : -1;
  }
  if (const int check = CheckTarget(target, true); check != 1) return check;
  // The filter changes the picture in place and does not go through FinishResult, so a sprite's
  // undo step has to be pushed first. If that fails, the command ends with the pixels untouched.
  if (target.isSprite && !PushSpriteUndo(static_cast<CSprite*>(target.picture), call)) return 0;
  return ApplyTransparency(target.picture, ReadTransparencyAmount(), call->progress) == 1 ? 1 : 0;
}

int TintBody(HostCall* call) {
  CurrentHostCall = call;
  TintSettings settings = ReadTintSettings();
  if (call->code == kCallOptions) return CTintDlg(&settings).DoModal() == 1 ? 1 : -1;
  if (call->code != kCallApply) return 0;
  const Target target = ChooseTarget(call);
  if (const int check = CheckTarget(target); check != 1) return check;
  // Tinting also works in place, so the undo step comes before the first changed pixel.
  // TintPicture reports no outcome, hence the fixed 1 below.
  if (target.isSprite && !PushSpriteUndo(static_cast<CSprite*>(target.picture), call)) return 0;
  TintPicture(target.picture, settings.color, settings.transparency, call->progress);
  return 1;
}

int DropShadowBody(HostCall* call) {
  CurrentHostCall = call;
  DropShadowSettings settings = ReadDropShadowSettings();
  if (call->code == kCallOptions) return CDropShadowDlg(&settings).DoModal() == 1 ? 1 : -1;
  if (call->code != kCallApply) return 0;
  const Target target = ChooseTarget(call);
  if (const int check = CheckTarget(target); check != 1) return check;
  if (!target.isSprite) return 1;  // a shadow needs a sprite: a plain picture stays as it is
  CPicture result;
  return FinishResult(call, target,
                      DropShadowPicture(static_cast<CSprite*>(target.picture), settings, &result, call->progress),
                      result);
}

// Serves both the Wave and the Ripple command, which share an entry and differ only in the last
// value of their table rows. A param of 1 means ripple and any other value means wave; the kind
// then selects the stored settings, the dialog's mode and the displacement.
int WaveBody(HostCall* call) {
  CurrentHostCall = call;
  if (call->code != kCallOptions && call->code != kCallApply) return 0;
  const DisplaceKind kind = call->param == 1 ? kRipple : kWave;
  DisplaceSettings settings = ReadDisplaceSettings(kind);
  const Target target = ChooseTarget(call);
  if (call->code == kCallOptions) {
    // With no picture the options call ends like a cancelled dialog, with -1. CheckTarget alone
    // would give 0, as it does on apply.
    if (target.picture == nullptr) return -1;
    if (const int check = CheckTarget(target); check != 1) return check;
    if (CWaveDlg(target.picture, &settings, kind).DoModal() != 1) return -1;
    // Reached only after the dialog returned 1. On a cancel, whatever it changed in the local copy
    // is dropped and the stored settings stay as they were.
    WriteDisplaceSettings(kind, settings);
    return 1;
  }
  if (const int check = CheckTarget(target); check != 1) return check;
  CPicture result;
  return FinishResult(call, target, DisplacePicture(target.picture, &result, settings, kind, call->progress), result);
}

// Follows the pattern of WaveBody: the dialog needs the target picture, and the settings are
// stored here only once it was accepted.
int SkewBody(HostCall* call) {
  CurrentHostCall = call;
  if (call->code != kCallOptions && call->code != kCallApply) return 0;
  SkewSettings settings = ReadSkewSettings();
  const Target target = ChooseTarget(call);
  if (call->code == kCallOptions) {
    if (target.picture == nullptr) return -1;
    if (const int check = CheckTarget(target); check != 1) return check;
    if (CSkewDlg(target.picture, &settings).DoModal() != 1) return -1;
    WriteSkewSettings(settings);
    return 1;
  }
  if (const int check = CheckTarget(target); check != 1) return check;
  CPicture result;
  return FinishResult(call, target,
                      SkewPicture(target.picture, &result, settings.horizontalAngle, settings.verticalAngle,
                                  call->progress),
                      result);
}

// The command table points to these wrappers and not to the bodies, so each command runs inside
// RunGuarded.
int OvcBlurEntry(HostCall* call) { return RunGuarded(call, BlurBody); }
int OvcTransparencyEntry(HostCall* call) { return RunGuarded(call, TransparencyBody); }
int OvcTintEntry(HostCall* call) { return RunGuarded(call, TintBody); }
int OvcDropShadowEntry(HostCall* call) { return RunGuarded(call, DropShadowBody); }
int OvcWaveEntry(HostCall* call) { return RunGuarded(call, WaveBody); }
int OvcSkewEntry(HostCall* call) { return RunGuarded(call, SkewBody); }

int OvcInit() {
  CPicture::SetDefaultCreatorText("Brelix OVC");
  return RunModuleInit({kOvcName, 16, kOvcTopics, "Brelix OVC Filters"});
}

void OvcExit() {}

// The header record takes this table as a bare pointer without a count, so the row of nulls marks
// its end and new commands belong above it.
const ModuleCommand kOvcCommands[] = {
    {"Blur", kCommandFilter, OvcBlurEntry, 0},
    {"Transparency", kCommandFilter, OvcTransparencyEntry, 0},
    {"Tint", kCommandFilter, OvcTintEntry, 0},
    {"Drop Shadow", kCommandFilter, OvcDropShadowEntry, 0},
    {"Wave Effect", kCommandFilter, OvcWaveEntry, 0},
    {"Ripple Effect", kCommandFilter, OvcWaveEntry, 1},
    {"Skew", kCommandFilter, OvcSkewEntry, 0},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

OVX_EXPORT const ModuleHeader ovxHeaderBloc = {
    0, kOvcName, 1, 2, "Brelix Orvex Ky Composer Extension", OvcInit, OvcExit, kOvcCommands};
