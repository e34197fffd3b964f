// What the picture dialog tests share: the control fixture's settings store and theme, typing into an
// edit and clicking a control by id, and saving a picture of a dialog beside the test results.
#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <sys/resource.h>

#include <fstream>
#include <string>

#include "platform/available_memory.h"
#include "platform/ui_hooks.h"
#include "vyx/check_box.h"
#include "vyx/testdata/control_fixture.h"

namespace dialogs_test {

// Message boxes recorded instead of shown.
class RecordingHooks : public platform::UiHooks {
 public:
  int MessageBox(const std::string& caption, const std::string& text, bool, bool, bool) override {
    (void)caption;
    messages.push_back(text);
    return 1;
  }
  std::vector<std::string> messages;
};

// Caps the process's address space a little above what it uses, for its lifetime, so a large picture
// cannot be allocated: the allocation itself fails, whatever memory the machine says it has available.
class MemoryCap {
 public:
  MemoryCap() {
    getrlimit(RLIMIT_AS, &saved_);
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlimit capped = saved_;
    capped.rlim_cur = static_cast<rlim_t>(pages) * 4096 + (rlim_t{512} << 20);
    setrlimit(RLIMIT_AS, &capped);
  }
  ~MemoryCap() { setrlimit(RLIMIT_AS, &saved_); }
  MemoryCap(const MemoryCap&) = delete;
  MemoryCap& operator=(const MemoryCap&) = delete;

 private:
  rlimit saved_{};
  platform::ScopedAvailableMemory plenty_{UINT64_MAX};
};

class DialogFixture : public vyx_test::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    platform::InstallUiHooks(&hooks_);
  }
  void TearDown() override {
    platform::InstallUiHooks(nullptr);
    ControlFixture::TearDown();
  }
  static QLineEdit* Edit(const CVyxWindow& window, int id) { return vyx_test::Control<QLineEdit>(window, id); }
  // Replaces the edit's text as typing does, so the edit handlers run.
  static void Type(const CVyxWindow& window, int id, const char* text) {
    QLineEdit* edit = Edit(window, id);
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  static int Number(const CVyxWindow& window, int id) { return Edit(window, id)->text().toInt(); }
  static void Click(const CVyxWindow& window, int id) {
    QWidget* control = window.GetDlgItem(id);
    ASSERT_NE(control, nullptr) << "control " << id;
    if (auto* button = dynamic_cast<QAbstractButton*>(control); button && dynamic_cast<CVyxRadio*>(control) == nullptr &&
                                                                  dynamic_cast<CVyxCheckBox*>(control) == nullptr) {
      button->click();
      return;
    }
    const QPoint centre(control->width() / 2, control->height() / 2);
    vyx_test::Press(control, centre);
    vyx_test::Release(control, centre);
  }
  // Saves the shown dialog as a PNG in the build's test folder, for looking at.
  static void SavePicture(QWidget& window, const char* name) {
    window.grab().save(QString::fromStdString(std::string(ORVEX_BINARY_DIR) + "/tests/" + name + ".png"));
  }
  RecordingHooks hooks_;
};

}  // namespace dialogs_test
