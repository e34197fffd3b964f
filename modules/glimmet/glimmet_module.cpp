// The screen-capture module's exported record, its init and exit, and its one generator command "Capture",
// which runs the capture window: the captured pictures reach the host through its export buttons, so the
// command answers -1 and the host creates nothing itself.
#include "include/addon_export.h"
#include "include/module_header.h"
#include "modframe/module_frame.h"
#include "modules/glimmet/capture_dlg.h"
#include "picture/picture.h"

namespace {

constexpr const char* kGlimmetName = "Brelix Glimmet";

const ModuleHelpTopic kGlimmetTopics[] = {
    {"1. Table Of Content", "Glimmet.hlp", 0, "plug-ins/glimmet/index.htm"},
    {"2. Presentation", "Glimmet.hlp", 1, "plug-ins/glimmet/presentation.htm"},
    {"3. Type of capture", "Glimmet.hlp", 4, "plug-ins/glimmet/type.htm"},
    {"4. Options", "Glimmet.hlp", 9, "plug-ins/glimmet/options.htm"},
};

int CaptureBody(HostCall* call) {
  switch (call->code) {
    case kCallFilterText:
      call->strings->textOut[0] = '\0';
      return 1;
    case kCallProbe: {
      CurrentHostCall = call;
      CCaptureDlg window;
      window.Run(call);
      CurrentHostCall = nullptr;
      return -1;
    }
    default:
      return 0;
  }
}

int GlimmetCaptureEntry(HostCall* call) { return RunGuarded(call, CaptureBody); }

int GlimmetModuleInit() {
  CPicture::SetDefaultCreatorText(kGlimmetName);
  return RunModuleInit({kGlimmetName, 8, kGlimmetTopics});
}

void GlimmetModuleExit() {}

const ModuleCommand kGlimmetCommands[] = {
    {"Capture", kCommandGenerator, GlimmetCaptureEntry, 0},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

OVX_EXPORT const ModuleHeader ovxHeaderBloc = {0, kGlimmetName, 1, 0, "", GlimmetModuleInit, GlimmetModuleExit,
                                               kGlimmetCommands};
