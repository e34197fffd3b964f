// The main program: the application object over the app library.
#include <QDir>
#include <QFileInfo>

#include <clocale>
#include <string>
#include <vector>

#include "app/shell/internal_error.h"
#include "app/shell/orvexky_app.h"
#include "app/program/program_parts.h"
#include "app/shell/termination_signal.h"
#include "platform/file_size_limit.h"

int main(int argc, char** argv) {
  // A save past the file-size limit says it failed instead of ending the program and every unsaved
  // document with it.
  platform::SurviveTheFileSizeLimit();
  COrvexKyApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  // Relative paths are made absolute here, so that a running copy that takes them over finds them.
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const QFileInfo file(QString::fromLocal8Bit(argv[i]));
    arguments.push_back(!argument.empty() && argument[0] != '/' && file.exists() ? file.absoluteFilePath().toStdString()
                                                                                 : argument);
  }
  InstallProgramParts();
  COrvexKyApp app(arguments, QCoreApplication::applicationFilePath().toStdString());
  InstallTerminationHandler();
  if (app.InitInstance() == 0) return app.StartupExitCode();
  return app.Run();
}
