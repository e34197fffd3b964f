/*
 * Connects the program's help calls to the shared opener by supplying the message box it asks
 * with, and builds the registry section names under which topics and links are written or deleted.
 */
#include "app/shell/help_system.h"

#include <string>

#include "picture/settings.h"
#include "platform/ui_hooks.h"

namespace {

int AskWithMessageBox(const char* title, const char* text, int yesNo) {
  // Nonzero yesNo offers Yes and No, zero offers OK alone.
  return platform::Ui().MessageBox(title, text, yesNo != 0, yesNo == 0, yesNo != 0);
}

std::string TopicSection(const char* root, const char* first, const char* second) {
  std::string section = root;
  if (first != nullptr) section += std::string("\\") + first;
  if (second != nullptr) section += std::string("\\") + second;
  return section;
}

}  // namespace

int ShowHelp(const char* helpFile, int topic, const char* page) {
  return OpenHelpTopic(helpFile, topic, page, AskWithMessageBox);
}

void RegisterHelpTopic(const char* book, const char* title, const char* helpFile, int topic, const char* page) {
  WriteHelpTopic(TopicSection(kHelpSection, book, title), helpFile, topic, page);
}

void DeleteHelpSection(const char* name) {
  // A null name would leave the path at the root of the help lists, and every book would go.
  if (name != nullptr && *name != '\0') DeleteSettingSection(TopicSection(kHelpSection, name, nullptr));
}

void RegisterInternetLink(const char* name, const char* address) {
  WriteSettingString(TopicSection(kInternetSection, name, nullptr), "Help File", address != nullptr ? address : "");
}
