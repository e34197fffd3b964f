// The setup program: installs the suite from the install script and archives that lie beside it.
#include <QApplication>

#include "platform/ui_hooks.h"
#include "setup/setup_app.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  CSetupUiHooks hooks;
  platform::InstallUiHooks(&hooks);
  // The script and archives lie beside the program on the install medium.
  const int code = CSetupApp().Run(QCoreApplication::applicationDirPath().toStdString());
  platform::InstallUiHooks(nullptr);
  return code;
}
