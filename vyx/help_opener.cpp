/*
 * Turns a help target into a local path or an on-line address and hands it to a replaceable
 * launcher. GetHelpKind sorts the target first, and OpenHelpPage acts on that kind, trying the
 * installed page before the on-line one. OpenHelpTopic adds the questions to the user around it.
 * The paths rest on the help folder and on-line base kept here, so LoadHelpSettings or
 * SetHelpFolders has to run before relative targets are opened. The remaining functions record
 * topics in the settings for a help list.
 */
#include "vyx/help_opener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <cstdio>

#include "picture/file_helpers.h"
#include "picture/options.h"
#include "picture/settings.h"
#include "platform/paths.h"
#include "platform/text_case.h"
#include "platform/ui_hooks.h"

namespace {

// Empty until LoadHelpSettings or SetHelpFolders fills it, and again when loading finds no folder.
std::string g_helpFolder;
std::string g_onlineBase = kDefaultHttpDir;

constexpr const char* kErrorTitle = "Orvex Ky Error";

int DesktopLauncher(const std::string& program, const std::string& argument) {
  // ShellOpenFile sets its own wait cursor, so the one below is only for starting a viewer.
  if (program.empty()) return ShellOpenFile(argument);
  platform::WaitCursorScope wait;
  const QString folder = QString::fromStdString(ExtractFolder(program, true));
  // The argument goes as a list element, so spaces in a path need no quoting. The viewer runs on
  // its own, and 1 means only that it started.
  return QProcess::startDetached(QString::fromStdString(program), {QString::fromStdString(argument)}, folder) ? 1 : 0;
}

HelpLauncher g_launcher = DesktopLauncher;

bool StartsWithNoCase(const std::string& text, const std::string& start) {
  return text.size() >= start.size() && platform::EqualsNoCase(std::string_view(text).substr(0, start.size()), start);
}

bool HasExtension(const std::string& path, const char* extension) {
  const std::string name = FindFileName(path);
  // A name without a dot counts as having no extension, whatever FindFileExtension returns for it.
  return name.find('.') != std::string::npos && platform::EqualsNoCase(FindFileExtension(name), extension);
}

// A relative target lies under the help folder.
std::string LocalPath(const std::string& target) {
  const std::string path = platform::ToPosixSeparators(target);
  return path.front() == '/' ? path : JoinPath(g_helpFolder, path);
}

std::string OnlineAddress(const std::string& page) {
  std::string path = platform::ToPosixSeparators(page);
  while (!path.empty() && path.front() == '/') path.erase(0, 1);
  std::string base = g_onlineBase;
  // Exactly one slash joins the two parts: "x/help" and "//a.htm" give "x/help/a.htm". An empty
  // base gets no slash.
  if (!base.empty() && base.back() != '/') base += '/';
  return base + path;
}

// Shows a local page or an address in the configured viewer, or else with the desktop's browser.
int ShowInViewer(const std::string& pathOrAddress) {
  // The empty program name tells the launcher to use the desktop; a configured viewer that is not
  // on disk ends up here too.
  if (HelpViewer.useDefaultViewer || !FileExists(HelpViewer.viewerPath)) return g_launcher("", pathOrAddress);
  return g_launcher(HelpViewer.viewerPath, pathOrAddress);
}

// The format must hold exactly two %s, which is why callers pass a number as text.
std::string Format(const char* format, const std::string& first, const std::string& second) {
  // This first call only measures. The size leaves out the closing null, so the second call is
  // given one more, and that null lands on the string's own terminator.
  const int size = std::snprintf(nullptr, 0, format, first.c_str(), second.c_str());
  std::string text(static_cast<size_t>(size), '\0');
  std::snprintf(text.data(), text.size() + 1, format, first.c_str(), second.c_str());
  return text;
}

}  // namespace

int LoadHelpSettings() {
  const std::string fallback = JoinPath(platform::CurrentFolder(), "help");
  g_onlineBase = ReadSettingString("", kHttpDirValue, kDefaultHttpDir);
  const std::string stored = platform::ToPosixSeparators(ReadSettingString("", kHelpDirValue, fallback));
  if (FolderExists(stored)) {
    g_helpFolder = stored;
  } else if (FolderExists(fallback)) {
    g_helpFolder = fallback;
  } else {
    g_helpFolder.clear();
    return 0;
  }
  // When the stored folder is gone, this replaces it with the fallback. With neither folder found
  // it is not reached, and the setting stays as it was.
  WriteSettingString("", kHelpDirValue, g_helpFolder);
  return 1;
}

const std::string& HelpFolder() { return g_helpFolder; }
const std::string& OnlineHelpBase() { return g_onlineBase; }

void SetHelpFolders(const std::string& helpFolder, const std::string& onlineBase) {
  g_helpFolder = platform::ToPosixSeparators(helpFolder);
  g_onlineBase = onlineBase;
}

int ShellOpenFile(const std::string& pathOrAddress) {
  platform::WaitCursorScope wait;
  const QString text = QString::fromStdString(pathOrAddress);
  // A path is not parsed as an address, so a "#" or "?" in a file name stays part of the name.
  const QUrl url = text.startsWith('/') ? QUrl::fromLocalFile(text) : QUrl(text);
  if (!url.isValid() || (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))) return 0;
  return QDesktopServices::openUrl(url) ? 1 : 0;
}

void SetHelpLauncher(HelpLauncher launcher) { g_launcher = launcher != nullptr ? launcher : DesktopLauncher; }

int GetHelpKind(const char* target) {
  if (target == nullptr) return kHelpUnknown;
  const std::string text = target;
  for (const char* scheme : {"http", "https"}) {
    // Addresses are tested before extensions, so one that ends in ".htm" is not taken for a local
    // page. The second form accepts a backslash after the colon.
    if (StartsWithNoCase(text, std::string(scheme) + "://") || StartsWithNoCase(text, std::string(scheme) + ":\\"))
      return kHelpWebAddress;
  }
  if (HasExtension(text, "htm") || HasExtension(text, "html")) return kHelpPage;
  if (HasExtension(text, "hlp")) return kHelpFile;
  return kHelpUnknown;
}

int HelpTargetAvailable(const char* target) {
  if (target == nullptr || *target == '\0') return 0;
  const int kind = GetHelpKind(target);
  // A page counts as available without a look at the disk, because it may still be opened on-line.
  if (kind == kHelpWebAddress || kind == kHelpPage) return 1;
  return FileExists(LocalPath(target));
}

int OpenHelpPage(const char* target, int topic, bool allowOnline) {
  (void)topic;  // pages carry no topic numbers
  if (target == nullptr || *target == '\0') return 0;
  std::string page = target;
  switch (GetHelpKind(target)) {
    case kHelpWebAddress:
      return ShowInViewer(page);
    case kHelpFile: {
      // No viewer for these here: their page of the same name stands in, when it is installed.
      RemoveNameExtension(page);
      // "guide.hlp" leads to "guide.htm" under the help folder. The on-line help is not tried for
      // it, even with allowOnline.
      const std::string local = LocalPath(page + ".htm");
      return FileExists(local) ? ShowInViewer(local) : 0;
    }
    case kHelpPage:
      break;
    default:
      return 0;  // only pages and addresses are opened: anything else could start a program
  }
  const std::string local = LocalPath(page);
  if (FileExists(local)) return ShowInViewer(local);
  if (!allowOnline) return 0;
  return ShowInViewer(OnlineAddress(page));
}

int OpenHelpTopic(const char* helpFile, int topic, const char* page, HelpQuestion ask) {
  // A null help file is of unknown kind and so enters this branch, where the page alone can serve.
  // A web address skips the page altogether.
  if (GetHelpKind(helpFile) != kHelpWebAddress) {
    const char* target = page;
    // A given page wins; without one, a help file that is itself a page takes its place and gets
    // the same on-line question.
    if (target == nullptr && helpFile != nullptr && GetHelpKind(helpFile) == kHelpPage) target = helpFile;
    if (target != nullptr) {
      // The first try stays local, so nothing goes on-line before the user has answered Yes.
      if (OpenHelpPage(target, topic, false)) return 1;
      const std::string text = Format(
          "Cannot open help file. Maybe file \"%s\" is missing. But you can consult this page online. Do you want "
          "to connect Brelix. Internet site?\n%s",
          LocalPath(target), OnlineAddress(target));
      if (ask(kErrorTitle, text.c_str(), 1) != 1) return 0;
      return OpenHelpPage(target, topic, true);
    }
  }
  // What remains is a web address, or a help file that came without a page.
  if (helpFile == nullptr) return 0;
  if (OpenHelpPage(helpFile, topic, true)) return 1;
  const std::string text =
      Format("Cannot open help file. Maybe file \"%s\" is missing or topic number ( %s ) does not exist.", helpFile,
             std::to_string(topic));
  ask(kErrorTitle, text.c_str(), 0);
  return 0;
}

void WriteHelpTopic(const std::string& section, const char* helpFile, int topic, const char* page) {
  // Both values are emptied first, so a topic without any target does not keep those of an earlier
  // call.
  WriteSettingString(section, "Help File", "");
  WriteSettingString(section, "Topic ID", "");
  // The page is written without a check that it exists.
  const char* target = HelpTargetAvailable(helpFile) ? helpFile : page;
  if (target == nullptr) return;
  WriteSettingString(section, "Help File", target);
  WriteSettingInt(section, "Topic ID", topic);
}

void RegisterPluginHelpTopic(const char* family, const char* title, const char* helpFile, int topic,
                             const char* page) {
  std::string section = std::string(kPluginHelpSection) + "\\" + (family != nullptr ? family : "");
  if (title != nullptr) section += std::string("\\") + title;
  WriteHelpTopic(section, helpFile, topic, page);
}

void DeletePluginHelpSection(const char* family) {
  // Without a family the section name would be that of the whole add-on list with a backslash
  // after it, so nothing is deleted.
  if (family != nullptr && *family != '\0') DeleteSettingSection(std::string(kPluginHelpSection) + "\\" + family);
}
