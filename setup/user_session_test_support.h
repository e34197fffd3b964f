// Fixtures that act as a user's desktop session in the setup's tests: a home folder of its own, menu
// entries started as a desktop starts them, and windows answered with keys on an X server of the test's own.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/temp_folder.h"
#include "testsupport/x_window_keys.h"

namespace setuptest {

// HOME points at a fresh folder for the life of the object, and the variables that would send the
// settings store, the data and the caches elsewhere are unset: everything lands where a new user's would.
class FreshHome {
 public:
  FreshHome() {
    for (const char* variable : kMoved) {
      const char* value = std::getenv(variable);
      saved_.emplace_back(variable, value == nullptr ? std::nullopt : std::optional<std::string>(value));
      unsetenv(variable);
    }
    std::filesystem::create_directories(Path());
    setenv("HOME", Path().c_str(), 1);
  }
  ~FreshHome() {
    for (const auto& [variable, value] : saved_) {
      if (value)
        setenv(variable.c_str(), value->c_str(), 1);
      else
        unsetenv(variable.c_str());
    }
  }
  FreshHome(const FreshHome&) = delete;
  FreshHome& operator=(const FreshHome&) = delete;

  std::filesystem::path Path() const { return folder_.Path() / "home"; }

  // Every file, link and folder under the home folder, relative to it.
  std::vector<std::string> Everything() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Path()))
      found.push_back(std::filesystem::relative(entry.path(), Path()).string());
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  static constexpr const char* kMoved[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                           "XDG_STATE_HOME", "ORVEXKY_CONFIG_DIR"};
  testsupport::TempFolder folder_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A command a menu entry starts, read from its .desktop file as a freedesktop desktop reads it (Exec with
// its quoting and field codes, Path).
struct DesktopCommand {
  std::vector<std::string> arguments;  // the program first
  std::string workingFolder;           // the entry's Path, empty when it has none
};

// The value of a key of the [Desktop Entry] group with the escapes of a string value decoded (\s, \n, \t,
// \r, \\); nothing when the key is missing.
inline std::optional<std::string> DesktopEntryValue(const std::string& file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  bool inEntry = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '[') {
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    if (!inEntry || line.compare(0, key.size() + 1, key + "=") != 0) continue;
    std::string value;
    for (std::size_t i = key.size() + 1; i < line.size(); ++i) {
      if (line[i] != '\\' || i + 1 == line.size()) {
        value += line[i];
        continue;
      }
      const char next = line[++i];
      value += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    }
    return value;
  }
  return std::nullopt;
}

// The Exec line of a menu entry split into arguments, with its field codes expanded as for a start
// without files: %f, %F, %u and %U arguments drop out, %i gives --icon and the Icon, %c the Name, %k the
// entry's own path, %% a '%', and the deprecated codes nothing. Inside double quotes a backslash keeps
// the next '"', '`', '$' or '\'.
inline DesktopCommand ReadDesktopCommand(const std::string& file) {
  DesktopCommand command;
  command.workingFolder = DesktopEntryValue(file, "Path").value_or("");
  const std::string exec = DesktopEntryValue(file, "Exec").value_or("");
  const std::string icon = DesktopEntryValue(file, "Icon").value_or("");
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  const auto finish = [&] {
    if (inArgument) command.arguments.push_back(current);
    current.clear();
    inArgument = false;
  };
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted) {
      if (c == '\\' && i + 1 < exec.size() && std::string("\"`$\\").find(exec[i + 1]) != std::string::npos)
        current += exec[++i];
      else if (c == '"')
        quoted = false;
      else
        current += c;
    } else if (c == ' ') {
      finish();
    } else if (c == '"') {
      quoted = inArgument = true;
    } else if (c == '%' && i + 1 < exec.size()) {
      const char code = exec[++i];
      if (code == '%') {
        current += '%';
        inArgument = true;
      } else if (code == 'i' && !icon.empty()) {
        command.arguments.push_back("--icon");
        current = icon;
        inArgument = true;
      } else if (code == 'c') {
        current += DesktopEntryValue(file, "Name").value_or("");
        inArgument = true;
      } else if (code == 'k') {
        current += file;
        inArgument = true;
      }
      // %f, %F, %u, %U without files, and the deprecated codes, expand to nothing.
    } else {
      current += c;
      inArgument = true;
    }
  }
  finish();
  return command;
}

// Answers the next window whose title matches the pattern: waits for it (while the process runs), then
// presses the key in it until it has closed. False when no such window came.
inline bool AnswerWindow(const std::string& display, QProcess& process, const std::string& titlePattern,
                         const std::string& key) {
  constexpr int kSeconds = 30;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kSeconds);
  while (testsupport::VisibleWindows(display, titlePattern).empty()) {
    if (process.state() != QProcess::Running || std::chrono::steady_clock::now() >= deadline) return false;
    process.waitForFinished(100);  // the process's end shows only when it is waited for
  }
  return testsupport::PressUntilClosed(display, titlePattern, key, kSeconds);
}

// The environment of a program started in the desktop session of an X server.
inline QProcessEnvironment DesktopEnvironment(const std::string& display) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("QT_QPA_PLATFORM");
  environment.insert("DISPLAY", QString::fromStdString(display));
  return environment;
}

}  // namespace setuptest
