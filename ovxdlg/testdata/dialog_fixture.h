// What the dialog tests share: the application on the offscreen platform, a settings store of their own
// with the suite's theme, a way to act on a modal dialog while its run waits, and saved pictures of the
// dialogs for a reader to look at.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <string>

#include "ovxdlg/testdata/modal_poll.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "testsupport/temp_folder.h"
#include "vyx/testdata/qt_application.h"
#include "vyx/theme_client.h"
#include "vyx/vyx_window.h"

class DialogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, "ThemeFile", ThemePath());
    ASSERT_EQ(Theme().Load(kDefaultThemePath), 1);
    InitThemeColors(1);
  }
  void TearDown() override { Theme().Free(); }

  static std::string ThemePath() { return std::string(ORVEX_BINARY_DIR) + "/product/programs/ovxtheme.xtm"; }

  testsupport::TempSettingsStore store_;
};

// Acts on the next modal dialog other than `besides` once its run has started.
inline void WhenModal(std::function<void(QWidget*)> act, QWidget* besides = nullptr) {
  PollForModal(besides, std::move(act));
}

// Clicks the button of that id; found by its id property, so it also works on the windows of a loaded
// copy of the library.
inline void Click(QWidget* dialog, int id) {
  auto* button = qobject_cast<QAbstractButton*>(FindControl(dialog, id));
  ASSERT_NE(button, nullptr) << id;
  button->click();
}

// Saves a picture of the dialog into the folder named by ORVEX_SAVE_LOOKS (nothing when it is unset).
inline void SaveLook(QWidget* dialog, const char* name) {
  const QByteArray folder = qgetenv("ORVEX_SAVE_LOOKS");
  if (folder.isEmpty()) return;
  dialog->grab().toImage().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}
