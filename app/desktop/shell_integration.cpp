#include "app/desktop/shell_integration.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "app/desktop/desktop_applications.h"
#include "picture/file_helpers.h"
#include "picture/registry.h"
#include "picture/string_utils.h"
#include "platform/atomic_file.h"
#include "platform/registry_store.h"
#include "platform/text_case.h"
#include "platform/ui_hooks.h"
#include "vyx/file_icons.h"

namespace {

constexpr RegistryRoot kClasses = RegistryRoot::ClassesRoot;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The registry's default value of a key under the classes root.
std::string ReadDefault(const std::string& key) { return ReadRegistryString(kClasses, key + "\\", "", ""); }
void WriteDefault(const std::string& key, const std::string& text) { WriteRegistryString(kClasses, key + "\\", "", text); }

// Extensions and type names become file names of the desktop's entries only when they hold nothing but
// letters, digits and a few marks: a name from an add-on's filter text never reaches another folder.
bool IsPlainName(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == '+';
  });
}

std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// One argument of a desktop entry's Exec line: quoted, with the marks desktop entries reserve escaped,
// then escaped once more as a desktop-entry string.
std::string DesktopExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  std::string escaped;
  for (char c : quoted) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return escaped;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Writes the file unless it holds the text already; true when it changed.
bool WriteTextFile(const std::string& path, const std::string& text) {
  if (FileExists(path) && ReadWholeFile(path) == text) return false;
  QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
  platform::AtomicFileWriter writer(path);
  return writer.IsOpen() && writer.Write(text.data(), text.size()) && writer.Commit();
}

std::string MimePackagePath(const std::string& extension) {
  return JoinPath(DesktopDataFolder(), "mime/packages/orvexky-" + Lower(extension.substr(1)) + ".xml");
}

std::string DesktopFilePath(const std::string& typeName) {
  return JoinPath(DesktopDataFolder(), "applications/" + FileTypeDesktopFileName(typeName));
}

int gEntriesBatchDepth = 0;
bool gEntriesChanged = false;

// Lets the desktop read the changed entries again, when its tools are installed.
void RunDesktopDatabaseTools() {
  const QString data = QString::fromStdString(DesktopDataFolder());
  const QString mime = QStandardPaths::findExecutable("update-mime-database");
  if (!mime.isEmpty()) QProcess::startDetached(mime, {data + "/mime"});
  const QString desktop = QStandardPaths::findExecutable("update-desktop-database");
  if (!desktop.isEmpty()) QProcess::startDetached(desktop, {data + "/applications"});
}

void RefreshDesktopDatabases() {
  if (gEntriesBatchDepth > 0)
    gEntriesChanged = true;
  else
    RunDesktopDatabaseTools();
}

void WriteDesktopEntries(const std::string& extension, const std::string& typeName, const std::string& description,
                         const std::string& program, bool passFile) {
  if (!IsPlainName(extension) || !IsPlainName(typeName) || program.find('\n') != std::string::npos) return;
  const std::string mime = FileTypeMimeName(typeName);
  const bool mimeChanged = WriteTextFile(MimePackagePath(extension),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                "  <mime-type type=\"" + mime + "\">\n"
                "    <comment>" + XmlEscaped(description) + "</comment>\n"
                "    <glob pattern=\"*" + XmlEscaped(Lower(extension)) + "\"/>\n"
                "  </mime-type>\n"
                "</mime-info>\n");
  std::string text = "[Desktop Entry]\nType=Application\nName=" + description + "\nExec=" +
                     DesktopExecArgument(program) + (passFile ? " %f" : "") + "\nMimeType=" + mime +
                     ";\nNoDisplay=true\nTerminal=false\n";
  const bool desktopChanged = WriteTextFile(DesktopFilePath(typeName), text);
  if (mimeChanged || desktopChanged) RefreshDesktopDatabases();
}

}  // namespace

CDesktopEntriesBatch::CDesktopEntriesBatch() { ++gEntriesBatchDepth; }

CDesktopEntriesBatch::~CDesktopEntriesBatch() {
  if (--gEntriesBatchDepth > 0 || !gEntriesChanged) return;
  gEntriesChanged = false;
  RunDesktopDatabaseTools();
}

std::string DesktopDataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
}

std::string FileTypeMimeName(const std::string& typeName) {
  std::string name = Lower(typeName);
  std::replace(name.begin(), name.end(), '.', '-');
  return "application/x-" + name;
}

std::string FileTypeDesktopFileName(const std::string& typeName) {
  std::string name = Lower(typeName);
  std::replace(name.begin(), name.end(), '.', '-');
  return "orvexky-" + name + ".desktop";
}

int RegisterFileType(const std::string& extension, const std::string& typeName, const std::string& description,
                     const std::string& program, int iconIndex, bool iconFromProgram, bool passFile) {
  if (extension.find('*') != std::string::npos) return 0;
  WriteDefault(extension, typeName);
  WriteDefault(typeName, description);
  WriteDefault(typeName + "\\Shell\\Open\\Command", passFile ? program + " %1" : program);
  WriteDefault(typeName + "\\DefaultIcon", iconFromProgram ? program + "," + std::to_string(iconIndex) : "%1");
  WriteDesktopEntries(extension, typeName, description, program, passFile);
  return 1;
}

void UnregisterFileType(const std::string& extension, const std::string& typeName) {
  if (extension.find('*') != std::string::npos) return;
  platform::RegistryDeleteTree(kClasses, extension);
  platform::RegistryDeleteTree(kClasses, typeName);
  if (IsPlainName(extension) && IsPlainName(typeName)) {
    const bool mimeRemoved = QFile::remove(QString::fromStdString(MimePackagePath(extension)));
    const bool desktopRemoved = QFile::remove(QString::fromStdString(DesktopFilePath(typeName)));
    if (mimeRemoved || desktopRemoved) RefreshDesktopDatabases();
  }
}

namespace {

// The open command the classes root holds for the path's type, cleaned as the shell cleans it; the path
// itself for a program file; empty when it holds none.
std::string ClassesRootCommand(const std::string& path) {
  std::string extension = FindFileExtension(FindFileName(path));
  if (extension == FindFileName(path)) extension = path;  // no dot: the text is the extension itself
  if (extension.empty()) return {};
  if (extension.front() != '.') extension.insert(0, ".");
  if (platform::EqualsNoCase(extension, ".exe")) return path;
  auto cleaned = [](const std::string& command) {
    std::string windows;
    GetWindowsAndCurrentFolder(&windows, nullptr);
    return RemoveSubstringNoCase(ReplaceSubstringNoCase(command, "%systemroot%", windows), "/dde");
  };
  const std::string direct = ReadDefault(extension + "\\Shell\\Open\\Command");
  if (!direct.empty()) return cleaned(direct);
  const std::string typeName = ReadDefault(extension);
  if (typeName.empty()) return {};
  const std::string command = ReadDefault(typeName + "\\Shell\\Open\\Command");
  if (command.empty()) return {};
  return cleaned(command) + " ";
}

// A classes-root command made into a program and its one argument, the file. The command is the program
// alone or followed by " %1", as RegisterFileType writes it; the program's path may hold blanks.
std::vector<std::string> ClassesCommandArguments(std::string command, const std::string& file) {
  const auto trimEnd = [&command] {
    while (!command.empty() && command.back() == ' ') command.pop_back();
  };
  trimEnd();
  if (command.size() >= 3 && command.compare(command.size() - 3, 3, " %1") == 0) command.resize(command.size() - 3);
  trimEnd();
  if (command.size() >= 2 && command.front() == '"' && command.back() == '"') command = command.substr(1, command.size() - 2);
  if (command.empty()) return {};
  return {command, file};
}

}  // namespace

std::string FindAssociatedProgram(const std::string& path) {
  const std::string command = ClassesRootCommand(path);
  return !command.empty() || path.empty() ? command : DesktopDefaultCommand(path);
}

int HasOpenCommand(const std::string& path) { return FindAssociatedProgram(path).empty() ? 0 : 1; }

int OpenWithAssociatedProgram(const std::string& path) {
  if (!FileExists(path)) return 0;
  const std::string command = ClassesRootCommand(path);
  std::vector<std::string> arguments;
  if (command == path)
    arguments = {path};  // a program file runs itself
  else
    arguments = !command.empty() ? ClassesCommandArguments(command, path) : DesktopOpenArguments(path);
  if (arguments.empty()) return 0;
  platform::WaitCursorScope wait;
  const std::string program = arguments.front();
  arguments.erase(arguments.begin());
  return RunProgram(program, arguments, ExtractFolder(path, true));
}

std::string GetFileTypeName(const std::string& path) {
  const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(path));
  const QString comment = type.isValid() ? type.comment() : QString();
  return comment.isEmpty() ? "Unknown" : comment.toStdString();
}

QIcon ExtractIconFromText(const std::string& text) {
  const size_t comma = text.rfind(',');
  return GetFileIcon(comma == std::string::npos ? text : text.substr(0, comma));
}

namespace {

QStringList ArgumentList(const std::vector<std::string>& arguments) {
  QStringList list;
  for (const std::string& argument : arguments) list << QString::fromStdString(argument);
  return list;
}

}  // namespace

int RunProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder) {
  return QProcess::startDetached(QString::fromStdString(program), ArgumentList(arguments),
                                 QString::fromStdString(folder))
             ? 1
             : 0;
}

int RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder, std::function<void()> ended) {
  // Without a parent and deleted only once the program has ended: destroying a QProcess stops its program,
  // and a program waited for runs on when the host ends first. Its standard channels are the host's, as
  // for a program that is not waited for.
  auto* process = new QProcess();
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->setInputChannelMode(QProcess::ForwardedInputChannel);
  if (!folder.empty()) process->setWorkingDirectory(QString::fromStdString(folder));
  QObject::connect(process, &QProcess::finished, process, [process, ended = std::move(ended)] {
    process->deleteLater();
    if (ended) ended();
  });
  process->start(QString::fromStdString(program), ArgumentList(arguments));
  // Returns once the program runs or has failed to: the exec itself, not the program's run.
  if (!process->waitForStarted(-1)) {
    delete process;
    return 0;
  }
  return 1;
}

int StartProgramNoWait(const std::string& program) {
  RunProgram(program, {}, {});
  return 1;
}
