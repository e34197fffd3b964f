#include "app/desktop/desktop_applications.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>

namespace {

using Group = std::map<std::string, std::string>;
using Groups = std::map<std::string, Group>;

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The groups of an INI-style file (desktop entries, application lists) with their keys; the first value
// of a key counts. Empty when the file cannot be read.
Groups ReadGroups(const std::string& path) {
  Groups groups;
  std::ifstream file(path);
  Group* group = nullptr;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      const size_t close = line.find(']');
      group = close != std::string::npos ? &groups[line.substr(1, close - 1)] : nullptr;
      continue;
    }
    const size_t equals = line.find('=');
    if (group != nullptr && equals != std::string::npos)
      group->emplace(Trimmed(line.substr(0, equals)), Trimmed(line.substr(equals + 1)));
  }
  return groups;
}

std::string ValueOf(const Groups& groups, const std::string& group, const std::string& key) {
  const auto found = groups.find(group);
  if (found == groups.end()) return {};
  const auto value = found->second.find(key);
  return value != found->second.end() ? value->second : std::string();
}

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(';', start), text.size());
    if (end > start) items.push_back(Trimmed(text.substr(start, end - start)));
    start = end + 1;
  }
  return items;
}

// A desktop entry's string value with its escapes (\s \n \t \r \\) undone.
std::string Unescaped(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    switch (const char next = value[++i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default:
        out += '\\';
        out += next;
    }
  }
  return out;
}

// The user's folder of a kind first, then the system's, as the XDG base-directory rules name them.
std::vector<std::string> XdgFolders(const char* homeVariable, const char* homeBelowHome, const char* listVariable,
                                    const char* listDefault) {
  std::vector<std::string> folders;
  const QString home = qEnvironmentVariable(homeVariable);
  folders.push_back(home.startsWith('/') ? home.toStdString() : QDir::homePath().toStdString() + homeBelowHome);
  QString list = qEnvironmentVariable(listVariable);
  if (list.isEmpty()) list = listDefault;
  for (const QString& folder : list.split(':', Qt::SkipEmptyParts))
    if (folder.startsWith('/')) folders.push_back(folder.toStdString());
  return folders;
}

std::vector<std::string> DataFolders() {
  return XdgFolders("XDG_DATA_HOME", "/.local/share", "XDG_DATA_DIRS", "/usr/local/share:/usr/share");
}

// An executable file by its absolute path, or a program the search path finds.
bool IsStartableProgram(const std::string& program) {
  if (program.empty()) return false;
  if (program.front() != '/') return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
  const QFileInfo file(QString::fromStdString(program));
  return file.isFile() && file.isExecutable();
}

// The Exec line of the entry with that id in the first data folder that holds one ("a-b.desktop" may
// also sit in "a/b.desktop"), when it is an application that starts without a terminal and whose program
// is there; none otherwise.
std::optional<std::string> UsableExec(const std::string& id, const std::vector<std::string>& dataFolders) {
  if (id.size() <= 8 || id.compare(id.size() - 8, 8, ".desktop") != 0 || id.find('/') != std::string::npos ||
      id.front() == '.')
    return std::nullopt;
  for (const std::string& folder : dataFolders) {
    std::string relative = id;
    for (size_t dash = 0;;) {
      const std::string path = folder + "/applications/" + relative;
      if (QFileInfo(QString::fromStdString(path)).isFile()) {
        const Groups entry = ReadGroups(path);
        const auto value = [&](const char* key) { return ValueOf(entry, "Desktop Entry", key); };
        const std::string type = value("Type");
        if ((!type.empty() && type != "Application") || value("Hidden") == "true" || value("Terminal") == "true")
          return std::nullopt;
        if (!value("TryExec").empty() && !IsStartableProgram(Unescaped(value("TryExec")))) return std::nullopt;
        const std::string exec = Unescaped(value("Exec"));
        const std::vector<std::string> arguments = ExecLineArguments(exec, "");
        if (arguments.empty() || !IsStartableProgram(arguments.front())) return std::nullopt;
        return exec;
      }
      dash = relative.find('-', dash);
      if (dash == std::string::npos) break;
      relative[dash] = '/';
    }
  }
  return std::nullopt;
}

// The file's type, its aliases and the types it belongs to, the most particular first.
std::vector<std::string> TypeNames(const std::string& path) {
  const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(path));
  if (!type.isValid()) return {};
  std::vector<std::string> names{type.name().toStdString()};
  for (const QString& name : type.aliases() + type.allAncestors()) names.push_back(name.toStdString());
  return names;
}

// The desktop's default program for the file's type: for the type, then for each type it belongs to, the
// first usable entry of the default applications of the application lists (in their order of weight),
// else of the added associations less the removed ones, else of the folders' caches.
std::optional<std::string> DefaultExec(const std::string& path) {
  const std::vector<std::string> types = TypeNames(path);
  if (types.empty()) return std::nullopt;
  const std::vector<std::string> dataFolders = DataFolders();
  std::vector<std::string> listFolders =
      XdgFolders("XDG_CONFIG_HOME", "/.config", "XDG_CONFIG_DIRS", "/etc/xdg");
  for (const std::string& folder : dataFolders) listFolders.push_back(folder + "/applications");
  const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toLower().split(':', Qt::SkipEmptyParts);
  std::vector<Groups> lists;
  for (const std::string& folder : listFolders) {
    for (const QString& desktop : desktops)
      lists.push_back(ReadGroups(folder + "/" + desktop.toStdString() + "-mimeapps.list"));
    lists.push_back(ReadGroups(folder + "/mimeapps.list"));
  }
  std::vector<Groups> caches;
  for (const std::string& folder : dataFolders) caches.push_back(ReadGroups(folder + "/applications/mimeinfo.cache"));

  for (const std::string& type : types) {
    for (const Groups& list : lists)
      for (const std::string& id : SplitList(ValueOf(list, "Default Applications", type)))
        if (std::optional<std::string> exec = UsableExec(id, dataFolders)) return exec;
    std::set<std::string> removed;
    for (const Groups& list : lists)
      for (const std::string& id : SplitList(ValueOf(list, "Removed Associations", type))) removed.insert(id);
    std::vector<std::string> associated;
    for (const Groups& list : lists)
      for (const std::string& id : SplitList(ValueOf(list, "Added Associations", type))) associated.push_back(id);
    for (const Groups& cache : caches)
      for (const std::string& id : SplitList(ValueOf(cache, "MIME Cache", type))) associated.push_back(id);
    for (const std::string& id : associated)
      if (removed.count(id) == 0)
        if (std::optional<std::string> exec = UsableExec(id, dataFolders)) return exec;
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> ExecLineArguments(const std::string& exec, const std::string& file) {
  std::vector<std::string> arguments;
  std::string word;
  bool inWord = false, quoted = false, fileGiven = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (c == '%' && i + 1 < exec.size()) {
      // %% is a percent sign; %f %F %u %U take the file; every other code stands for nothing here.
      const char code = exec[++i];
      if (code == '%') {
        word += '%';
        inWord = true;
      } else if (std::strchr("fFuU", code) != nullptr) {
        word += file;
        inWord = fileGiven = true;
      }
    } else if (c == '\\' && i + 1 < exec.size()) {
      word += exec[++i];
      inWord = true;
    } else if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) arguments.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quoted) return {};
  if (inWord) arguments.push_back(word);
  if (arguments.empty()) return {};
  if (!fileGiven) arguments.push_back(file);
  return arguments;
}

std::string DesktopDefaultCommand(const std::string& path) { return DefaultExec(path).value_or(std::string()); }

std::vector<std::string> DesktopOpenArguments(const std::string& path) {
  const std::optional<std::string> exec = DefaultExec(path);
  return exec ? ExecLineArguments(*exec, path) : std::vector<std::string>();
}
