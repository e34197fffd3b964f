// The real program in a product folder of its own with the test add-ons in "plugins/": it registers them
// at start and lists them in its module list.
#include <gtest/gtest.h>

#include <QProcess>

#include <filesystem>

#include "app/shell/orvexky_app.h"
#include "app/desktop/single_instance.h"
#include "picture/settings.h"
#include "platform/registry_store.h"
#include "testsupport/addons/addon_test_support.h"
#include "testsupport/temp_folder.h"
#include "vyx/testdata/qt_application.h"

namespace {

namespace fs = std::filesystem;

TEST(AddonProgram, RegistersTheAddonsOfItsProductFolderAtStart) {
  TestApplication();
  testsupport::TempSettingsStore store;
  testsupport::TempFolder product, runtime, data;
  fs::create_directories(product.Path() / "programs");
  fs::create_directories(product.Path() / "plugins");
  // The program derives its product folder from where it runs, so it runs from a copy.
  for (const char* file : {"orvexky", "ovxtheme.xtm", "libovxdlg.so", "libovxsettings.so"})
    fs::copy_file(fs::path(ORVEX_BINARY_DIR "/product/programs") / file, product.Path() / "programs" / file);
  for (const char* addon : {"test_module.ovp", "test_filters.rpf", "test_brushes.brs"})
    fs::copy_file(testsupport::AddonPath(addon), product.Path() / "plugins" / addon);

  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("ORVEXKY_CONFIG_DIR", QString::fromStdString(store.Path().string()));
  environment.insert("XDG_DATA_HOME", QString::fromStdString(data.Path().string()));
  environment.insert(kInstanceFolderVariable, QString::fromStdString(runtime.Path().string()));
  environment.insert(kQuitWhenShownVariable, "1");
  program.setProcessEnvironment(environment);
  program.start(QString::fromStdString((product.Path() / "programs/orvexky").string()), {});
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(program.exitCode(), 0);

  const std::string folder = product.Path().string() + "/";
  EXPECT_EQ(ReadSettingString("Plug-ins\\Test Module", "Plug-in File", ""), folder + "plugins/test_module.ovp");
  EXPECT_EQ(ReadSettingString("Plug-ins\\Test Filters", "Plug-in File", ""), folder + "plugins/test_filters.rpf");
  EXPECT_EQ(ReadSettingString("BrushLib\\Test Brushes", "Plug-in File", ""), folder + "plugins/test_brushes.brs");
  // The composition types point at the program of this product folder.
  EXPECT_EQ(platform::RegistryReadValue(platform::RegistryRoot::ClassesRoot, "Orvex.Ky.Composition\\Shell\\Open\\Command", ""),
            folder + "programs/orvexky %1");
  EXPECT_TRUE(fs::exists(data.Path() / "applications/orvexky-orvex-ky-composition.desktop"));
}

}  // namespace
