/*
 * Holds the state a loaded module shares and wraps its life in two routines. RunModuleInit resets
 * that state, then loads options, theme, help, fonts and dialogs in turn, and publishes the help
 * topics last. RunGuarded runs command bodies, passes a picture refusal back through the call
 * record and turns an escaping exception into the answer 0. The two meet in the fault flag, which
 * init clears and the guard sets.
 */
#include "modframe/module_frame.h"

#include "include/ovx_dialogs.h"
#include "modframe/module_help.h"
#include "modframe/module_settings.h"
#include "picture/picture.h"
#include "picture/picture_memory.h"
#include "vyx/shared_dialogs.h"
#include "vyx/system_fonts.h"
#include "platform/qt/qt_clipboard.h"
#include "vyx/theme_client.h"

HostCall* CurrentHostCall = nullptr;

namespace {

// The maker's support address named in the guard's report; empty drops the sentence that names it.
constexpr const char* kSupportAddress = "";

OptionsRecord moduleOptions;
std::string moduleName;
bool faultShown = false;

void ShowFaultInMessageBox(const char* caption, const char* text) {
  (void)caption;
  ovxDlgMessageBox("Brelix Faultscope", text, 0, 1, 0);
}

// Not null at any time, since SetFaultReporter puts the default in place of null; the guard calls
// it without a test.
FaultReporter faultReporter = ShowFaultInMessageBox;

}  // namespace

OptionsRecord& ModuleOptions() { return moduleOptions; }
const std::string& ModuleName() { return moduleName; }
void SetModuleName(const std::string& name) { moduleName = name; }
void SetFaultReporter(FaultReporter reporter) { faultReporter = reporter ? reporter : ShowFaultInMessageBox; }

// The name goes in first because ModuleSettingsPath builds its keys from it; spec.name must not be
// null.
int RunModuleInit(const ModuleFrameSpec& spec) {
  // The library may stay mapped between loads: every load starts from fresh module state.
  SetModuleName(spec.name);
  faultShown = false;
  CurrentHostCall = nullptr;
  platform::UseDesktopClipboard();
  ReadModuleOptions(&moduleOptions, spec.defaultPatternSize);
  // A failure here leaves the new name and options in place but the published help topics
  // untouched.
  if (!LoadThemeOrReport(kDefaultThemePath)) return 0;
  LoadHelpSettings();
  LoadSystemFonts();
  InitializeSharedDialogs();
  const char* family = spec.helpFamily != nullptr ? spec.helpFamily : spec.name;
  // Deletion comes before registration; the other way round it would take the new topics with it.
  DeletePluginHelpSection(family);
  for (const ModuleHelpTopic& topic : spec.topics)
    RegisterPluginHelpTopic(family, topic.title, topic.helpFile, topic.topic, topic.page);
  return 1;
}

std::string FaultscopeText() {
  std::string text =
      "Faultscope reports the following message :\nAn internal error occurred in the current module. This error "
      "was temporally inhibited. But Faultscope cannot evaluate the seriousness of this error and doesn\u2019t "
      "know if it will be able to contain it for a long time. Now Faultscope will unfreeze this module to let "
      "you continue what you were doing, but it is greatly recommended to save your work, exit the program and "
      "run it one more time.";
  if (*kSupportAddress != '\0')
    text += std::string(" If you read this message, please contact Brelix at ") + kSupportAddress +
            " and explain what were the circumstances when this error occurred. It will help Brelix improving "
            "this program, thanks for all.";
  return text;
}

namespace {

// The module's copy of the picture code notes its refusals on watches of its own: the call's picture carries
// the first one back to the host.
void CarryRefusal(HostCall* call, const PictureRefusalWatch& refusals) {
  // Without a call or a picture there is nothing to carry the refusal, and it is dropped.
  if (refusals.Refused() && call != nullptr && call->picture != nullptr)
    call->picture->CarryRefusal(*refusals.Refused());
}

}  // namespace

int RunGuarded(HostCall* call, int (*body)(HostCall* call)) {
  // Declared outside the try so that it covers the whole body and can still be read after an
  // exception.
  PictureRefusalWatch refusals;
  try {
    const int result = body(call);
    CarryRefusal(call, refusals);
    return result;
  } catch (...) {
  }
  CarryRefusal(call, refusals);
  if (!faultShown) {
    // Set before the reporter runs, so a fault raised while the report is open, or a reporter that
    // throws, does not lead to a second report.
    faultShown = true;
    try {
      // The text is a temporary that dies when the call returns; a reporter that keeps it must
      // copy it.
      faultReporter("Brelix Faultscope", FaultscopeText().c_str());
    } catch (...) {
    }
  }
  return 0;
}
