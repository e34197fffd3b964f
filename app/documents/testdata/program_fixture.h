// The program run inside the test process on the product folder's add-ons, with a photo made by
// ImageMagick; TearDown ends it and resets every program-wide state it set.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>

#include <memory>
#include <string>
#include <vector>

#include "app/shell/document_list.h"
#include "app/addon_host/file_filters.h"
#include "app/addon_host/host_services.h"
#include "app/addon_host/module_manager.h"
#include "app/shell/orvexky_app.h"
#include "app/documents/picture_dialogs.h"
#include "app/documents/picture_document_host.h"
#include "app/documents/picture_documents.h"
#include "app/desktop/single_instance.h"
#include "app/addon_host/testdata/test_product.h"
#include "app/shell/ui_state.h"
#include "docview/child_frame.h"
#include "docview/document_ports.h"
#include "docview/picture_dialog_ports.h"
#include "picture/options.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "testsupport/outside_tools.h"
#include "testsupport/temp_folder.h"
#include "vyx/testdata/qt_application.h"

class ProgramFixture : public ::testing::Test {
 protected:
  // Writes the photo `name` with `convert <options> <format><path>` and starts the program with
  // `arguments` (where "%photo" stands for the photo's path), the product's `modules` registered.
  void StartWithPhoto(const std::string& name, const std::string& options, const std::string& format,
                      std::vector<std::string> arguments,
                      const std::vector<std::string>& modules = {"portolan.ovp"}) {
    TestApplication();
    qputenv(kInstanceFolderVariable, QByteArray::fromStdString(folder_.File("instance")));
    WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, kProductDirValue, kTestProduct);
    AppliedOptions().KeepPluginsInMem = 0;
    AppliedOptions().UndoLevel = 4;
    for (const std::string& module : modules) ASSERT_EQ(AddModuleRecord(kTestProduct + "programs/" + module, ""), 1);
    Seams() = {};
    InstallPictureDocuments();
    InstallPictureDocumentHost();
    InstallPictureDialogs();
    photo_ = folder_.File(name);
    ASSERT_EQ(testsupport::RunTool("convert " + options + " " + format + testsupport::ShellQuote(photo_)), 0);
    for (std::string& argument : arguments)
      if (argument == "%photo") argument = photo_;
    app_ = std::make_unique<COrvexKyApp>(arguments, kTestProduct + "programs/orvexky");
    ASSERT_EQ(app_->InitInstance(), 1);
  }

  // The program's message boxes are answered with 1 from now on, their texts kept in messages_.
  void CollectMessages() {
    DocPorts().messageBox = [this](const char*, const std::string& text, int, int, int) {
      messages_.push_back(text);
      return 1;
    };
  }

  void TearDown() override {
    for (CChildFrame* frame : PictureFrames()) frame->onCloseRequest = {};
    app_.reset();
    OpenDocuments().clear();
    SetActiveDocument(nullptr);
    DocPorts() = DocumentPorts{};
    DialogPorts() = PictureDialogPorts{};
    Seams() = {};
    SetDocumentHost(nullptr);
    ForgetFileFilters();
    FreeModuleList();
    qunsetenv(kInstanceFolderVariable);
  }

  testsupport::TempSettingsStore store_;
  testsupport::TempFolder folder_;
  std::string photo_;
  std::unique_ptr<COrvexKyApp> app_;
  std::vector<std::string> messages_;
};
