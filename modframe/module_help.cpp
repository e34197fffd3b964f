/*
 * Opens help for module windows: the viewer settings are read from the registry again at each
 * request, then the shared opener gets the topic and a replaceable question callback.
 */
#include "modframe/module_help.h"

#include <string>

#include "include/ovx_dialogs.h"
#include "picture/file_helpers.h"
#include "picture/options.h"
#include "picture/registry.h"
#include "picture/settings.h"

namespace {

// With yesNo 1 the box gets 1, 0, 1, and with 0 it gets 0, 1, 0; answers other than 1 count as no.
int DefaultQuestion(const char* title, const char* text, int yesNo) {
  return ovxDlgMessageBox(title, text, yesNo, !yesNo, yesNo) == 1 ? 1 : 0;
}

HelpQuestion question = DefaultQuestion;

}  // namespace

void SetHelpQuestion(HelpQuestion replacement) { question = replacement ? replacement : DefaultQuestion; }

int ShowModuleHelp(const char* helpFile, int topic, const char* page) {
  HelpViewer.useDefaultViewer = ReadRegistryInt(RegistryRoot::CurrentUser, kOptionsKey, "UseDefaultHTMLViewer", 1);
  HelpViewer.viewerPath = ReadRegistryString(RegistryRoot::CurrentUser, kOptionsKey, "HTMLViewer", "");
  // Overrides even a stored 0, as there is no viewer to start.
  if (!FileExists(HelpViewer.viewerPath)) HelpViewer.useDefaultViewer = 1;
  return OpenHelpTopic(helpFile, topic, page, question);
}
