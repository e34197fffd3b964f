// A host of the tests' own for the filter modules: one open document with a picture, an optional
// current sprite and selection, recording what the host asks of it, and helpers for modal windows.
#pragma once

#include <QApplication>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/addon_host/host_services.h"
#include "app/addon_host/module_call.h"
#include "app/addon_host/module_manager.h"
#include "picture/options.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "testsupport/picture_fixtures.h"
#include "testsupport/temp_folder.h"
#include "vyx/testdata/qt_application.h"
#include "picture/picture.h"
#include "picture/sprite.h"
#include "vyx/dialog_template.h"
#include "vyx/testdata/modal_driving.h"

namespace filter_test {

using modal_test::WhenModal;

inline void ClickWhenModal(int id) {
  WhenModal([id](QWidget* dialog) {
    if (QWidget* control = FindControl(dialog, id)) QTest::mouseClick(control, Qt::LeftButton);
  });
}

// An open document of the test's own: a picture, an optional current sprite and selection, and the steps
// and sprite undos the host asks of it.
class CTestDocument : public CServiceDocument {
 public:
  CPicture* ServicePicture() override { return &picture; }
  CComposition* ServiceComposition() override { return nullptr; }
  CSprite* ServiceCurrentSprite() override { return sprite; }
  CSelection* ServiceSelection() override { return selection; }
  bool InCompositionMode() override { return sprite != nullptr; }
  bool PushSpriteUndo(CSprite* pushed) override {
    ++spriteUndos;
    return pushed == sprite;
  }
  void CommitDisplay() override {}
  bool SaveUndo() override { return steps += "undo ", true; }
  void AbandonUndo() override { steps += "abandon "; }
  void UpdateDisplay() override { steps += "display "; }
  void RefreshComposition() override {}
  void RedrawFloatingSprite() override {}

  CPicture picture;
  CSprite* sprite = nullptr;
  CSelection* selection = nullptr;
  int spriteUndos = 0;
  std::string steps;
};

class CTestDocumentHost : public CDocumentHost {
 public:
  CServiceDocument* ActiveDocument() override { return active; }
  const uint8_t* DisplayForeColor() override { return colour; }
  const uint8_t* DisplayBackColor() override { return colour; }
  int OpenPictureAsDocument(CPicture* picture) override {
    opened.push_back(picture != nullptr ? picture->GetWidth() : 0);
    return 1;
  }
  CPicture* LoadFileAsPicture(const std::string&, bool, const ProgressOps*) override { return nullptr; }
  std::string OpenFilter() override { return {}; }
  std::string AskPictureSavePath(CPicture*, CModuleCommand**) override { return {}; }
  int SavePictureWithModule(CPicture*, const std::string&, CModuleCommand*) override { return 0; }

  CTestDocument* active = nullptr;
  uint8_t colour[3] = {0, 0, 0};
  std::vector<int> opened;  // the width of each picture opened as a new document
};

// Registers one filter module and makes the test document the host's active one.
class CFilterHostTest : public ::testing::Test {
 protected:
  explicit CFilterHostTest(const char* module) : module_(module) {}
  void SetUp() override {
    TestApplication();
    WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, kProductDirValue, ProductFolder());
    AppliedOptions().KeepPluginsInMem = 0;
    ASSERT_EQ(AddModuleRecord(ProductFolder() + "programs/" + module_, ""), 1);
    testsupport::FillPattern(document_.picture, 24, 16, true);
    host_.active = &document_;
    SetDocumentHost(&host_);
  }
  void TearDown() override {
    SetDocumentHost(nullptr);
    FreeModuleList();
  }
  static std::string ProductFolder() { return std::string(ORVEX_BINARY_DIR) + "/product/"; }

  CModuleCommand& Command(const std::string& text) {
    for (auto& command : ModuleList()[0]->commands)
      if (command->Text() == text) return *command;
    ADD_FAILURE() << text;
    return *ModuleList()[0]->commands[0];
  }
  // One call of the command with a code, as the host makes it.
  int Call(CModuleCommand& command, uint32_t code) {
    CHostCall call(&document_.picture);
    call.Get()->code = code;
    call.Get()->param = command.Param();
    return command.Run(call.Get());
  }

  const char* module_;
  testsupport::TempSettingsStore store_;
  CTestDocument document_;
  CTestDocumentHost host_;
};

// Makes the call's host offer the active picture and nothing else (no resize, no sprite).
inline CPicture*& OnlyPicture() {
  static CPicture* picture = nullptr;
  return picture;
}
inline intptr_t OnlyPictureServices(uint32_t id, uintptr_t) {
  return id == kServiceActivePicture ? reinterpret_cast<intptr_t>(OnlyPicture()) : 0;
}
inline void OfferOnlyThePicture(HostCall* call, CPicture* picture) {
  OnlyPicture() = picture;
  call->services = OnlyPictureServices;
}

// The texts a modal window shows, after which it is closed.
inline void ReadAndCloseWhenModal(QString* shown) {
  WhenModal([shown](QWidget* box) {
    for (QTextEdit* text : box->findChildren<QTextEdit*>()) *shown += text->toPlainText();
    box->close();
  });
}

}  // namespace filter_test
