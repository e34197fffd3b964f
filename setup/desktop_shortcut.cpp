/*
 * Builds the text of a desktop entry and hands it over to be written in one piece. MakeShortcut
 * checks the target and the texts first, and only then creates the link folder and writes. The
 * command passes through three layers in a fixed order: quoting of each argument, doubling of '%',
 * then escaping of backslashes for the entry's string value.
 */
#include "setup/desktop_shortcut.h"

#include <filesystem>

#include "platform/atomic_file.h"
#include "setup/setup_paths.h"

namespace {

// A string value of a desktop entry: backslashes are escaped.
std::string EntryString(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// An empty argument is quoted too, since bare it would vanish from the line.
std::string QuotedArgument(const std::string& argument) {
  const bool plain = !argument.empty() && argument.find_first_of(" \t\"'\\><~|&;$*?#()`=%") == std::string::npos;
  if (plain) return argument;
  std::string out = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string DesktopExecLine(const std::string& program, const std::vector<std::string>& arguments) {
  std::string line = QuotedArgument(program);
  for (const std::string& argument : arguments) line += " " + QuotedArgument(argument);
  // '%' starts a field code in Exec; a literal one is doubled.
  std::string escaped;
  for (const char c : line) {
    if (c == '%') escaped += '%';
    escaped += c;
  }
  // Comes last because it must also escape the backslashes the quoting added: the argument a$b is
  // first "a\$b" and then "a\\$b" in the entry.
  return EntryString(escaped);
}

int MakeShortcut(const std::string& folder, const std::string& target, const std::string& linkFolder,
                 const std::string& linkName, const std::string& description, const ShortcutOptions& options,
                 std::string* reason) {
  const std::string targetPath = JoinSetupPath(folder, target);
  const std::string linkPath = JoinSetupPath(linkFolder, linkName);
  std::error_code error;
  if (!std::filesystem::is_regular_file(targetPath, error)) return 0;
  std::string name = FileNameOf(linkPath);
  // A dot in front does not start an extension: "Viewer.desktop" gives Viewer, while ".desktop"
  // stays whole.
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  std::vector<std::string> texts = {targetPath, linkPath, description, name, options.icon};
  texts.insert(texts.end(), options.arguments.begin(), options.arguments.end());
  // A line break would end the value and let the rest of the text pass for another line of the
  // entry, so this is checked before anything is created.
  for (const std::string& text : texts) {
    if (!HoldsLineBreak(text)) continue;
    if (reason != nullptr) *reason = "a text of it holds a line break";
    return -1;
  }
  // The "%F" is added after DesktopExecLine, which would double its '%' and turn the field code
  // into plain text.
  std::string entry = "[Desktop Entry]\nType=Application\nName=" + EntryString(name) +
                      "\nComment=" + EntryString(description) +
                      "\nExec=" + DesktopExecLine(targetPath, options.arguments) + (options.takesFiles ? " %F" : "") +
                      "\nPath=" + EntryString(FolderOf(targetPath)) + "\nTerminal=false\n";
  if (!options.icon.empty()) entry += "Icon=" + EntryString(options.icon) + "\n";
  if (std::filesystem::create_directories(FolderOf(linkPath), error); error) {
    if (reason != nullptr) *reason = "cannot create the folder " + FolderOf(linkPath) + " (" + error.message() + ")";
    return -1;
  }
  return platform::ReplaceFileContents(linkPath, entry, reason) ? 1 : -1;
}
