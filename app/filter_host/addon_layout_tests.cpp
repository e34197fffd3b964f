// Every window the add-ons' commands open, each add-on started through its real init by the host: no
// control under the side caption or against the frame, no two caption buttons or framed buttons on top
// of each other.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <string>
#include <vector>

#include "app/filter_host/filters_dlg.h"
#include "app/addon_host/loader_commands.h"
#include "app/addon_host/testdata/filter_test_host.h"
#include "vyx/control_room.h"

namespace {

using namespace filter_test;

// Judges and closes every modal window that comes up while it lives.
class CLayoutWatcher {
 public:
  CLayoutWatcher() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* window = QApplication::activeModalWidget();
      if (window == nullptr || !window->isVisible()) return;
      ++windows;
      for (const std::string& fault : LayoutFaults(window))
        faults.push_back(window->windowTitle().toStdString() + ": " + fault);
      window->close();
    });
    timer_.start(20);
  }

  int windows = 0;
  std::vector<std::string> faults;

 private:
  QTimer timer_;
};

struct AddonFile {
  const char* path;  // under the product folder's programs
  int windows;       // the windows its commands open at least
};

class AddonLayout : public CFilterHostTest, public ::testing::WithParamInterface<AddonFile> {
 protected:
  AddonLayout() : CFilterHostTest(GetParam().path) {}

  // Runs a command as the explorer bar does, up to the first window it opens.
  void RunCommand(CModuleCommand& command) {
    switch (command.Kind()) {
      case kCommandSaver: SaveWithModule(command, &document_.picture, (store_.Path() / "saved.out").c_str()); break;
      case kCommandFilter: ApplyModuleCommand(command, &document_); break;
      case kCommandPluginFilter: RunFilterPluginCommand(command, &document_); break;
      case kCommandGenerator: RunLoaderCommand(command, false); break;
      default: break;
    }
  }
};

TEST_P(AddonLayout, EveryWindowKeepsItsControlsClearOfTheCaptionAndEachOther) {
  CLayoutWatcher watcher;
  for (auto& command : ModuleList()[0]->commands) RunCommand(*command);
  EXPECT_GE(watcher.windows, GetParam().windows);
  for (const std::string& fault : watcher.faults) ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(
    ModulesAndPlugins, AddonLayout,
    ::testing::Values(AddonFile{"alembic.ovp", 6}, AddonFile{"aubade.ovp", 1}, AddonFile{"bxback.ovp", 4},
                      AddonFile{"glimmet.ovp", 1}, AddonFile{"lanyard.ovp", 3}, AddonFile{"mandrel.ovp", 1},
                      AddonFile{"ovc.ovp", 7}, AddonFile{"portolan.ovp", 4}, AddonFile{"postern.ovp", 1},
                      AddonFile{"tumbril.ovp", 1}, AddonFile{"../plugins/glissade.rpf", 1},
                      AddonFile{"../plugins/bxpic.rpf", 1}, AddonFile{"../plugins/scallop.rpf", 1}),
    [](const ::testing::TestParamInfo<AddonFile>& info) {
      std::string name = info.param.path;
      name = name.substr(name.rfind('/') + 1);
      return name.substr(0, name.find('.'));
    });

}  // namespace
