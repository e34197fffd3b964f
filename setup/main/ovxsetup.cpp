// The setup program: installs the suite from the install script and archives that lie beside it.
#include <QApplication>

#include "platform/file_size_limit.h"
#include "platform/ui_hooks.h"
#include "setup/setup_app.h"

int main(int argc, char** argv) {
  // A file past the file-size limit fails as any write does: it is told and nothing half written stays.
  platform::SurviveTheFileSizeLimit();
  QApplication application(argc, argv);
  CSetupUiHooks hooks;
  platform::InstallUiHooks(&hooks);
  // The script and archives lie beside the program on the install medium.
  const int code = CSetupApp().Run(QCoreApplication::applicationDirPath().toStdString());
  platform::InstallUiHooks(nullptr);
  return code;
}
