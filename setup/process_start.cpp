#include "setup/process_start.h"

#include <QProcess>
#include <QStringList>

int StartProcess(bool noWait, const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& workingFolder) {
  QStringList list;
  for (const std::string& argument : arguments) list << QString::fromStdString(argument);
  const QString folder = QString::fromStdString(workingFolder);
  if (noWait) return QProcess::startDetached(QString::fromStdString(program), list, folder) ? 1 : 0;
  QProcess process;
  process.setWorkingDirectory(folder);
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(QString::fromStdString(program), list);
  if (!process.waitForStarted(-1)) return 0;
  process.waitForFinished(-1);
  return 1;
}
