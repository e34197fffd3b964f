/*
 * Runs other programs through QProcess with their arguments as a list, and finds out with stat and
 * access why a file cannot be run. StartProcess does not make that check itself, so a caller who
 * wants it calls WhyProgramCannotRun separately.
 */
#include "setup/process_start.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QStringList>

#include <cerrno>
#include <cstring>

int StartProcess(bool noWait, const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& workingFolder, std::string* why) {
  QStringList list;
  for (const std::string& argument : arguments) list << QString::fromStdString(argument);
  QProcess process;
  process.setProgram(QString::fromStdString(program));
  process.setArguments(list);
  process.setWorkingDirectory(QString::fromStdString(workingFolder));
  const auto fail = [&] {
    if (why != nullptr) *why = process.errorString().toStdString();
    return 0;
  };
  // A detached program outlives this QProcess, so its end is not seen here.
  if (noWait) return process.startDetached() ? 1 : fail();
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start();
  if (!process.waitForStarted(-1)) return fail();
  // -1 waits without a time limit. The program's exit code is not passed on.
  process.waitForFinished(-1);
  return 1;
}

std::string WhyProgramCannotRun(const std::string& program) {
  struct stat info {};
  if (::stat(program.c_str(), &info) != 0) return std::strerror(errno);
  if (!S_ISREG(info.st_mode)) return "it is not a file";
  // Root may run a file only when some execute bit is set, as access() tells.
  if (::access(program.c_str(), X_OK) != 0) return std::string("it may not be run (") + std::strerror(errno) + ")";
  return {};
}
