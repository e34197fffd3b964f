#include "modframe/module_help.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <cctype>
#include <cstdio>
#include <vector>

#include "include/ovx_dialogs.h"
#include "picture/file_helpers.h"
#include "picture/options.h"
#include "picture/registry.h"
#include "picture/settings.h"

namespace {

std::string helpDir;
std::string httpDir;

int DefaultLauncher(const std::string& program, const std::string& argument) {
  if (program.empty())
    return QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdString(argument))) ? 1 : 0;
  const QString folder = QFileInfo(QString::fromStdString(program)).absolutePath();
  return QProcess::startDetached(QString::fromStdString(program), {QString::fromStdString(argument)}, folder) ? 1
                                                                                                             : 0;
}

int DefaultQuestion(const char* title, const char* text, int yesNo) {
  return ovxDlgMessageBox(title, text, yesNo, !yesNo, yesNo) == 1 ? 1 : 0;
}

HelpLauncher launcher = DefaultLauncher;
HelpQuestion question = DefaultQuestion;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string HelpFolderPath(const std::string& name) {
  return !name.empty() && name[0] == '/' ? name : JoinPath(helpDir, name);
}

std::string Format(const char* pattern, const std::string& a, const std::string& b) {
  std::vector<char> text(std::snprintf(nullptr, 0, pattern, a.c_str(), b.c_str()) + 1);
  std::snprintf(text.data(), text.size(), pattern, a.c_str(), b.c_str());
  return text.data();
}

}  // namespace

void SetHelpLauncher(HelpLauncher replacement) { launcher = replacement ? replacement : DefaultLauncher; }
void SetHelpQuestion(HelpQuestion replacement) { question = replacement ? replacement : DefaultQuestion; }

void LoadHelpSettings() {
  helpDir = ReadSettingString("", "HelpDir", "");
  httpDir = ReadSettingString("", "HttpDir", "");
}

const std::string& ModuleHelpDir() { return helpDir; }
const std::string& ModuleHttpDir() { return httpDir; }

int GetHelpKind(const char* name) {
  if (name == nullptr) return -1;
  const std::string text(name);
  size_t letters = 0;
  while (letters < text.size() && std::isalpha(static_cast<unsigned char>(text[letters]))) ++letters;
  if (letters > 0 && (text.compare(letters, 3, "://") == 0 || text.compare(letters, 2, ":\\") == 0)) return 0;
  const size_t dot = text.rfind('.');
  if (dot == std::string::npos) return -1;
  const std::string extension = Lower(text.substr(dot + 1));
  if (extension == "htm" || extension == "html") return 1;
  if (extension == "hlp") return 2;
  return -1;
}

int HelpTargetExists(const char* name) {
  if (name == nullptr) return 0;
  const int kind = GetHelpKind(name);
  if (kind == 0 || kind == 1) return 1;
  return FileExists(HelpFolderPath(name));
}

int OpenHelpPage(const char* target, int topic, int allowOnline) {
  (void)topic;  // HTML help has no topic numbers: the page is the topic
  const int kind = GetHelpKind(target);
  if (kind == 0) return launcher("", target);
  if (kind == 2) {
    // WinHelp files have no viewer here: the .hlp name stands for the HTML help beside it.
    std::string page = HelpFolderPath(target);
    page.replace(page.size() - 3, 3, "htm");
    return FileExists(page) ? launcher("", page) : 0;
  }
  if (kind != 1) return 0;
  std::string page = HelpFolderPath(target);
  if (!FileExists(page)) {
    if (!allowOnline || httpDir.empty()) return 0;
    return launcher("", JoinPath(httpDir, target));
  }
  if (HelpViewer.useDefaultViewer || !FileExists(HelpViewer.viewerPath)) return launcher("", page);
  return launcher(HelpViewer.viewerPath, page);
}

void DeletePluginHelpSection(const char* moduleName) {
  DeleteRegistrySubTree(RegistryRoot::CurrentUser, std::string(kProductKey) + "Help\\Plug-ins\\", moduleName);
}

void RegisterPluginHelpTopic(const char* moduleName, const char* title, const char* helpFile, int topic,
                             const char* page) {
  const std::string key = std::string(kProductKey) + "Help\\Plug-ins\\" + moduleName + "\\" + title + "\\";
  std::string file, id;
  if (HelpTargetExists(helpFile)) {
    file = helpFile;
    id = std::to_string(topic);
  } else if (page != nullptr) {
    file = page;
    id = std::to_string(topic);
  }
  WriteRegistryString(RegistryRoot::CurrentUser, key, "Help File", file);
  WriteRegistryString(RegistryRoot::CurrentUser, key, "Topic ID", id);
}

int ShowModuleHelp(const char* helpFile, int topic, const char* page) {
  HelpViewer.useDefaultViewer = ReadRegistryInt(RegistryRoot::CurrentUser, kOptionsKey, "UseDefaultHTMLViewer", 1);
  HelpViewer.viewerPath = ReadRegistryString(RegistryRoot::CurrentUser, kOptionsKey, "HTMLViewer", "");
  if (!FileExists(HelpViewer.viewerPath)) HelpViewer.useDefaultViewer = 1;

  if (GetHelpKind(helpFile) != 0) {
    const char* chosen = page;
    if (chosen == nullptr && helpFile != nullptr && Lower(FindFileExtension(helpFile)) == "htm") chosen = helpFile;
    if (chosen != nullptr) {
      if (OpenHelpPage(chosen, topic, 0)) return 1;
      const std::string text =
          Format("Cannot open help file. Maybe file \"%s\" is missing. But you can consult this page online. Do "
                 "you want to connect Brelix. Internet site?\n%s",
                 HelpFolderPath(chosen), JoinPath(httpDir, chosen));
      if (!question("Orvex Ky Error", text.c_str(), 1)) return 0;
      return OpenHelpPage(chosen, topic, 1);
    }
  }
  if (helpFile == nullptr) return 0;
  if (OpenHelpPage(helpFile, topic, 1)) return 1;
  const std::string text =
      Format("Cannot open help file. Maybe file \"%s\" is missing or topic number ( %s ) does not exist.", helpFile,
             std::to_string(topic));
  question("Orvex Ky Error", text.c_str(), 0);
  return 0;
}
