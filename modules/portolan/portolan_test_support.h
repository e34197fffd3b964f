// The universal module loaded from the product folder and called as the host calls it: a HostCall with
// its description block and string buffers, the module's commands found by kind and format id.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "include/module_header.h"
#include "picture/picture.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "platform/dynamic_library.h"
#include "testsupport/temp_folder.h"
#include "vyx/testdata/qt_application.h"

namespace portolan_test {

inline const std::string kProduct = std::string(ORVEX_BINARY_DIR) + "/product/";

// The module stays loaded for the whole test program, as a host with KeepPluginsInMem keeps it.
inline const ModuleHeader& Module() {
  static platform::DynamicLibrary library;
  if (!library.IsOpen()) {
    EXPECT_TRUE(library.Open(kProduct + "programs/portolan.ovp")) << library.Error();
  }
  return *library.GetFunction<const ModuleHeader*>("ovxHeaderBloc");
}

inline const ModuleCommand* FindCommand(uint32_t kind, uint32_t param) {
  for (const ModuleCommand* c = Module().commands; c->text != nullptr; ++c)
    if (c->kind == kind && c->param == param) return c;
  return nullptr;
}

struct Call {
  Call(int code, uint32_t param, const std::string& file, CPicture* picture = nullptr) : path(file) {
    strings.path = path.empty() ? nullptr : path.data();
    strings.nameOut = name;
    strings.textOut = text;
    record.versionMajor = 1;
    record.versionMinor = 2;
    record.code = code;
    record.param = param;
    record.picture = picture;
    record.desc = &desc;
    record.strings = &strings;
  }
  int Run(uint32_t kind) {
    const ModuleCommand* command = FindCommand(kind, record.param);
    EXPECT_NE(command, nullptr);
    return command ? command->entry(&record) : 0;
  }

  std::string path;
  HostCall record{};
  PictureDesc desc{};
  HostCallStrings strings{};
  char name[kHostCallTextSize] = {};
  char text[kHostCallTextSize] = {};
};

// Probes, then reads as the host does: 1 and the picture when both succeed.
inline int ProbeAndRead(uint32_t param, const std::string& path, CPicture* picture, std::string* name = nullptr) {
  Call probe(kCallProbe, param, path);
  if (probe.Run(kCommandLoader) != 1) return 0;
  if (name) *name = probe.name;
  Call read(kCallRead, param, path, picture);
  read.desc = probe.desc;
  return read.Run(kCommandLoader);
}

// A settings store of its own and the module's init run on the build's product folder; exit afterwards.
class PortolanFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, kProductDirValue, ProductFolder());
    ASSERT_EQ(Module().init(), 1);
  }
  void TearDown() override { Module().exit(); }
  virtual std::string ProductFolder() const { return kProduct; }

  testsupport::TempSettingsStore store_;
  testsupport::TempFolder folder_;
};

}  // namespace portolan_test
