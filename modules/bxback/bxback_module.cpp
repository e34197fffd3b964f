// The background module's exported record, its init and exit, and its five generator commands: code 14
// marks each as a generator, 13 runs its settings dialog, 10 and 11 paint the host's new picture.
#include <cstring>
#include <memory>

#include "include/addon_export.h"
#include "include/module_header.h"
#include "modframe/module_frame.h"
#include "modframe/module_settings.h"
#include "modules/bxback/background_renders.h"
#include "modules/bxback/bxback_dialogs.h"
#include "modules/bxback/clipboard_dialog.h"
#include "picture/picture.h"

namespace {

constexpr const char* kBxBackName = "Brelix Background";

// The number in a row is the help topic and does not follow the row order: Clipboard is the third
// row but topic 2, the same 2 that CClipboardDlg hands to its base class.
const ModuleHelpTopic kBxBackTopics[] = {
    {"1. Table Of Content", "bxback.hlp", 0, "plug-ins/background/index.htm"},
    {"2. Checkerboard", "bxback.hlp", 4, "plug-ins/background/checkerboard.htm"},
    {"3. Clipboard", "bxback.hlp", 2, "plug-ins/background/clipboard.htm"},
    {"4. Gradient", "bxback.hlp", 1, "plug-ins/background/gradient.htm"},
    {"5. Random", "bxback.hlp", 3, "plug-ins/background/random.htm"},
    {"6. Square Gradient", "bxback.hlp", 5, "plug-ins/background/sgradient.htm"},
};

// The settings the last OK left for the render step.
RandomSettings TheRandomSettings;
// Random and Gradient carry their settings from step to step in these variables. Checkerboard and
// Square Gradient have none, because their render steps read the stored module settings again.
GradientSettings TheGradientSettings;
// The Clipboard generator's result, kept from its settings step to its render step.
std::unique_ptr<CPicture> TheClipboardPicture;

// Both ends count as valid: 1 and kMaxPictureSide pass, 0 and kMaxPictureSide + 1 do not.
bool IsPictureSide(int side) { return side >= 1 && side <= kMaxPictureSide; }

// Answers the settings step: the picture's name and description.
int AnswerSettings(HostCall* call, const char* name, int width, int height, int hasAlpha) {
  // The size is tested before anything is written, so an answer of 0 leaves the call's name and
  // description untouched.
  if (!IsPictureSide(width) || !IsPictureSide(height)) return 0;
  // strncpy writes no terminator when the name fills the space, so the last byte is set by hand.
  std::strncpy(call->strings->nameOut, name, kHostCallTextSize - 1);
  call->strings->nameOut[kHostCallTextSize - 1] = '\0';
  *call->desc = {static_cast<uint32_t>(width), static_cast<uint32_t>(height), 24, static_cast<uint16_t>(hasAlpha), 0};
  return 1;
}

// The host's picture exists with pixels of a size a generator may paint.
bool IsRenderTarget(const CPicture* picture) {
  // The null test has to come first, as the other tests call into the picture.
  return picture != nullptr && picture->HasPixels() && IsPictureSide(picture->GetWidth()) &&
         IsPictureSide(picture->GetHeight());
}

// The common shape of a generator entry: 14 and anything unknown here, the settings and render steps given.
int RunGenerator(HostCall* call, int (*settings)(HostCall*), int (*render)(HostCall*)) {
  // The host gets 1 for done, 0 for refused or unknown, and -1 when a settings dialog ended
  // without OK.
  switch (call->code) {
    case kCallFilterText:
      call->strings->textOut[0] = '\0';
      return 1;
    case kCallProbe:
      return settings(call);
    case kCallRead:
    case kCallReadAlias:
      // The target is checked here once for all five generators; the render steps use
      // call->picture without a test of their own.
      return IsRenderTarget(call->picture) ? render(call) : 0;
    default:
      return 0;
  }
}

// The dialog works on TheRandomSettings itself, so after an OK the render step finds the new
// values there. This is the one generator that may announce an alpha channel.
int RandomSettingsStep(HostCall* call) {
  CRandomDlg dialog;
  if (dialog.Run(&TheRandomSettings) != 1) return -1;
  const RandomSettings& s = TheRandomSettings;
  return AnswerSettings(call, "Random picture", s.width, s.height, s.alpha);
}

int RandomRenderStep(HostCall* call) {
  RenderRandom(call->picture, TheRandomSettings, call->progress);
  return 1;
}

// Each field is passed as its own default, so a value missing from the store keeps what the
// CheckerboardSettings constructor gave it.
CheckerboardSettings ReadCheckerboardSettings() {
  CheckerboardSettings s;
  s.width = ReadModuleSettingInt("Checkerboard", "Width", s.width);
  s.height = ReadModuleSettingInt("Checkerboard", "Height", s.height);
  s.blocWidth = ReadModuleSettingInt("Checkerboard", "BlocWidth", s.blocWidth);
  s.blocHeight = ReadModuleSettingInt("Checkerboard", "BlocHeight", s.blocHeight);
  // The names stand in the byte order of the colours, blue first, so one index i serves both. The
  // cast keeps the low eight bits: a stored 300 would read as 44.
  const char* names[2][3] = {{"Color0_Blue", "Color0_Green", "Color0_Red"}, {"Color1_Blue", "Color1_Green", "Color1_Red"}};
  uint8_t* colours[2] = {s.color0, s.color1};
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < 3; ++i) colours[c][i] = static_cast<uint8_t>(ReadModuleSettingInt("Checkerboard", names[c][i], colours[c][i]));
  // Zero and negative sizes are replaced before use: a stored width of -3 becomes 640, a block
  // width of 0 becomes 1.
  if (s.width <= 0) s.width = 640;
  if (s.height <= 0) s.height = 480;
  if (s.blocWidth <= 0) s.blocWidth = 1;
  if (s.blocHeight <= 0) s.blocHeight = 1;
  return s;
}

int CheckerboardSettingsStep(HostCall* call) {
  // The dialog edits this local copy. When it does not end with OK, the step returns before the
  // writes below.
  CheckerboardSettings s = ReadCheckerboardSettings();
  CCheckerboardDlg dialog;
  if (dialog.Run(&s) != 1) return -1;
  // The same replacements again, now for what the dialog returned, so the answer and the stored
  // values agree.
  if (s.width <= 0) s.width = 640;
  if (s.height <= 0) s.height = 480;
  if (s.blocWidth <= 0) s.blocWidth = 1;
  if (s.blocHeight <= 0) s.blocHeight = 1;
  // The answer is held back until the values are stored, because CheckerboardRenderStep takes them
  // from the store and not from this call.
  const int answer = AnswerSettings(call, "Checkerboard picture", s.width, s.height, 0);
  WriteModuleSettingInt("Checkerboard", "Width", s.width);
  WriteModuleSettingInt("Checkerboard", "Height", s.height);
  WriteModuleSettingInt("Checkerboard", "BlocWidth", s.blocWidth);
  WriteModuleSettingInt("Checkerboard", "BlocHeight", s.blocHeight);
  WriteModuleSettingInt("Checkerboard", "Color0_Red", s.color0[2]);
  WriteModuleSettingInt("Checkerboard", "Color0_Green", s.color0[1]);
  WriteModuleSettingInt("Checkerboard", "Color0_Blue", s.color0[0]);
  WriteModuleSettingInt("Checkerboard", "Color1_Red", s.color1[2]);
  WriteModuleSettingInt("Checkerboard", "Color1_Green", s.color1[1]);
  WriteModuleSettingInt("Checkerboard", "Color1_Blue", s.color1[0]);
  return answer;
}

int CheckerboardRenderStep(HostCall* call) {
  RenderCheckerboard(call->picture, ReadCheckerboardSettings(), call->progress);
  return 1;
}

// First index the corner, second the byte within its colour (blue, green, red), matching
// SquareCorners::color.
const char* const kCornerNames[4][3] = {
    {"Color0_Blue", "Color0_Green", "Color0_Red"},
    {"Color1_Blue", "Color1_Green", "Color1_Red"},
    {"Color2_Blue", "Color2_Green", "Color2_Red"},
    {"Color3_Blue", "Color3_Green", "Color3_Red"},
};

// Without stored values the corners are red, green, blue and yellow; the bytes are blue first, so
// {0, 255, 255} is yellow.
SquareCorners ReadSquareCorners() {
  SquareCorners corners{{{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {0, 255, 255}}};
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i < 3; ++i)
      corners.color[c][i] = static_cast<uint8_t>(ReadModuleSettingInt("SquareGradient", kCornerNames[c][i], corners.color[c][i]));
  return corners;
}

int SquareGradientSettingsStep(HostCall* call) {
  int width = ReadModuleSettingInt("SquareGradient", "Width", 640);
  int height = ReadModuleSettingInt("SquareGradient", "Height", 480);
  if (width < 1) width = 640;
  if (height < 1) height = 480;
  SquareCorners corners = ReadSquareCorners();
  CSquareGradientDlg dialog;
  if (dialog.Run(&width, &height, &corners) != 1) return -1;
  if (width < 1) width = 640;
  if (height < 1) height = 480;
  // As with the checkerboard, the writes that follow are what the render step will read. The size
  // is stored too, but only the next settings step uses it.
  const int answer = AnswerSettings(call, "Square Gradient Picture", width, height, 0);
  WriteModuleSettingInt("SquareGradient", "Width", width);
  WriteModuleSettingInt("SquareGradient", "Height", height);
  for (int c = 0; c < 4; ++c)
    for (int i = 2; i >= 0; --i) WriteModuleSettingInt("SquareGradient", kCornerNames[c][i], corners.color[c][i]);
  return answer;
}

int SquareGradientRenderStep(HostCall* call) {
  RenderSquareGradient(call->picture, ReadSquareCorners(), call->progress);
  return 1;
}

// Like Random, this edits the shared variable in place, and the render step depends on it staying
// unchanged in between.
int GradientSettingsStep(HostCall* call) {
  CGradientDlg dialog;
  if (dialog.Run(&TheGradientSettings) != 1) return -1;
  return AnswerSettings(call, "Random picture", TheGradientSettings.width, TheGradientSettings.height, 0);
}

int GradientRenderStep(HostCall* call) {
  RenderGradient(call->picture, TheGradientSettings);
  return 1;
}

int ClipboardSettingsStep(HostCall* call) {
  // Made on first use and then reused. CClipboardDlg::Run copies into it only on OK, so a
  // cancelled dialog leaves the previous result in place.
  if (!TheClipboardPicture) TheClipboardPicture = std::make_unique<CPicture>();
  CClipboardDlg dialog;
  if (dialog.Run(TheClipboardPicture.get()) != 1) return -1;
  return AnswerSettings(call, "Clipboard picture", TheClipboardPicture->GetWidth(), TheClipboardPicture->GetHeight(), 0);
}

int ClipboardRenderStep(HostCall* call) {
  // A render call with no settings step before it has nothing to copy and is refused.
  if (!TheClipboardPicture) return 0;
  return CopyClipboardPicture(call->picture, *TheClipboardPicture, call->progress);
}

// A generator is a pair of steps bound here, an entry below that passes the body through
// RunGuarded, and a row in kBxBackCommands. A new one needs all three.
int RandomBody(HostCall* call) { return RunGenerator(call, RandomSettingsStep, RandomRenderStep); }
int CheckerboardBody(HostCall* call) { return RunGenerator(call, CheckerboardSettingsStep, CheckerboardRenderStep); }
int SquareGradientBody(HostCall* call) {
  return RunGenerator(call, SquareGradientSettingsStep, SquareGradientRenderStep);
}
int GradientBody(HostCall* call) { return RunGenerator(call, GradientSettingsStep, GradientRenderStep); }
int ClipboardBody(HostCall* call) { return RunGenerator(call, ClipboardSettingsStep, ClipboardRenderStep); }

int BxBackGradientEntry(HostCall* call) { return RunGuarded(call, GradientBody); }
int BxBackRandomEntry(HostCall* call) { return RunGuarded(call, RandomBody); }
int BxBackClipboardEntry(HostCall* call) { return RunGuarded(call, ClipboardBody); }
int BxBackCheckerboardEntry(HostCall* call) { return RunGuarded(call, CheckerboardBody); }
int BxBackSquareGradientEntry(HostCall* call) { return RunGuarded(call, SquareGradientBody); }

int BxBackInit() {
  CPicture::SetDefaultCreatorText(kBxBackName);
  return RunModuleInit({kBxBackName, 16, kBxBackTopics});
}

// TheClipboardPicture needs no release here, since its unique_ptr frees it when the module's
// static objects are destroyed.
void BxBackExit() {}

// The header passes this table without a count, so the row with the null name has to stay last.
const ModuleCommand kBxBackCommands[] = {
    {"Gradient", kCommandGenerator, BxBackGradientEntry, 0},
    {"Random", kCommandGenerator, BxBackRandomEntry, 0},
    {"Clipboard", kCommandGenerator, BxBackClipboardEntry, 0},
    {"Checkerboard", kCommandGenerator, BxBackCheckerboardEntry, 0},
    {"Square Gradient", kCommandGenerator, BxBackSquareGradientEntry, 0},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

// This stands outside the unnamed namespace because names in there have internal linkage and
// cannot be exported. The record holds pointers to the tables and functions above, all of which
// last as long as the module is loaded.
OVX_EXPORT const ModuleHeader ovxHeaderBloc = {
    0, kBxBackName, 1, 2, "Brelix Background Generator", BxBackInit, BxBackExit, kBxBackCommands};
