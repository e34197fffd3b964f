// The Filters dialog under the offscreen platform, driven by control ids with the test plug-in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <iterator>

#include "app/addon_host/filter_records.h"
#include "app/filter_host/filters_dlg.h"
#include "app/addon_host/host_services.h"
#include "app/addon_host/module_manager.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "picture/selection.h"
#include "picture/options.h"
#include "picture/settings.h"
#include "testsupport/addons/addon_test_support.h"
#include "testsupport/picture_fixtures.h"
#include "testsupport/temp_folder.h"
#include "vyx/check_box.h"
#include "vyx/combo_box.h"
#include "vyx/picture_preview.h"
#include "platform/clipboard.h"
#include "platform/large_blocks.h"
#include "picture/clipboard_transfer.h"
#include "vyx/static_controls.h"
#include "vyx/testdata/held_numbers.h"
#include "vyx/testdata/qt_application.h"

using testsupport::AddonPath;

namespace {

class FiltersDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    AppliedOptions().KeepPluginsInMem = 0;
    ASSERT_EQ(AddModuleRecord(AddonPath("frame_test_filters.rpf"), ""), 1);
    record_ = ModuleList().back().get();
    ASSERT_TRUE(record_->isFilterPlugin);
    picture_.Create(40, 30);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        const uint8_t bgr[3] = {50, 100, 150};
        picture_.SetPixel(x, y, bgr);
      }
    original_.Copy(&picture_);
  }
  void TearDown() override { FreeModuleList(); }

  // Runs the dialog on the picture for filter `index` and drives it from inside its modal loop.
  int RunDialog(int index, const std::function<void(CFiltersDlg&)>& drive) {
    CFiltersDlg dialog;
    QTimer::singleShot(0, &dialog, [&] { drive(dialog); });
    return dialog.Run(&picture_, record_->commands[static_cast<size_t>(index)].get(), true, true, true, nullptr,
                      nullptr);
  }
  static void Click(CFiltersDlg& dialog, int id) {
    QWidget* control = dialog.GetDlgItem(id);
    ASSERT_NE(control, nullptr) << id;
    QTest::mouseClick(control, Qt::LeftButton);
  }
  static bool Checked(CFiltersDlg& dialog, int id) {
    return dynamic_cast<CVyxCheckBox*>(dialog.GetDlgItem(id))->GetCheck() != 0;
  }
  // Lets the event loop run until the condition holds (at most two seconds).
  static bool WaitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 200 && !condition(); ++i) QTest::qWait(10);
    return condition();
  }

  testsupport::TempFolderVariable settings_{"ORVEXKY_CONFIG_DIR"};
  ModuleRecord* record_ = nullptr;
  CPicture picture_;
  CPicture original_;
};

TEST_F(FiltersDlgTest, RowsOptionsPreviewAndApply) {
  const int result = RunDialog(1, [&](CFiltersDlg& dialog) {
    // Tint: slots 1..3 named, so row 0 and rows 3, 4 are hidden and there is no scroll bar.
    EXPECT_FALSE(dialog.GetDlgItem(kFiltersParamButton0)->isVisible());
    EXPECT_TRUE(dialog.GetDlgItem(kFiltersParamButton0 + 1)->isVisible());
    EXPECT_TRUE(dialog.GetDlgItem(kFiltersParamSpins[1])->isVisible());       // Amount: a spin
    EXPECT_TRUE(dialog.GetDlgItem(kFiltersParamSmall0 + 2)->isVisible());     // Color: a button
    EXPECT_FALSE(dialog.GetDlgItem(kFiltersParamSpins[2])->isVisible());
    EXPECT_FALSE(dialog.GetDlgItem(kFiltersParamButton0 + 4)->isVisible());
    EXPECT_FALSE(dialog.GetDlgItem(kFiltersScroll)->isVisible());
    // Typing in a row writes the working copy.
    auto* amount = qobject_cast<QLineEdit*>(dialog.GetDlgItem(kFiltersParamEdit0 + 1));
    amount->setText("100");
    EXPECT_STREQ(dialog.WorkingCopy()->parameters[1].value, "100");
    // A number beyond the row's range is held to it before typing ends.
    amount->setText("-99999999999");
    EXPECT_STREQ(dialog.WorkingCopy()->parameters[1].value, "0");  // Amount: 0..100
    amount->setText("99999999999");
    EXPECT_STREQ(dialog.WorkingCopy()->parameters[1].value, "100");
    // Options 1 and 2 are one radio group.
    EXPECT_TRUE(Checked(dialog, kFiltersOption0 + 1));
    Click(dialog, kFiltersOption0 + 2);
    EXPECT_FALSE(Checked(dialog, kFiltersOption0 + 1));
    EXPECT_EQ(dialog.WorkingCopy()->options[2].value, 1);
    Click(dialog, kFiltersOption0 + 2);  // the only set option of its group stays set
    EXPECT_TRUE(Checked(dialog, kFiltersOption0 + 2));
    // The preview starts only with "Enable preview" and 100 ms after the last change.
    EXPECT_FALSE(dialog.PreviewRunning());
    Click(dialog, kFiltersEnablePreview);
    EXPECT_TRUE(WaitFor([&] { return dialog.PreviewsShown() == 1; }));
    for (const auto& pane : kFiltersPreviewButtons)
      for (int id : pane) EXPECT_TRUE(dialog.GetDlgItem(id)->isEnabled()) << id;
    uint8_t bgr[3];
    dialog.ColorPreview().GetPixel(3, 3, bgr);
    EXPECT_EQ(bgr[2], 255);  // replaced by red
    EXPECT_TRUE(testsupport::SamePixels(picture_, original_)) << "the preview leaves the picture alone";
    Click(dialog, kFiltersApply);
  });
  EXPECT_EQ(result, 1);
  uint8_t bgr[3];
  picture_.GetPixel(10, 10, bgr);
  EXPECT_EQ(bgr[0], 0);
  EXPECT_EQ(bgr[1], 0);
  EXPECT_EQ(bgr[2], 255);
  EXPECT_EQ(ReadSettingInt("FiltersOptions", "EnablePreview", 0), 1);
}

TEST_F(FiltersDlgTest, NumericRowsAndTheTransparencyShowHeldNumbersAndHandThemToTheFilter) {
  EXPECT_EQ(RunDialog(1, [&](CFiltersDlg& dialog) {
              // Amount (row 1) and the transparency keep fractions, as the filters read decimals.
              vyx_test::ExpectNumbersHeld(dialog, "Filters", {kFiltersParamEdit0 + 1, kFiltersTransparency});
              auto* amount = dynamic_cast<CVyxEdit*>(dialog.GetDlgItem(kFiltersParamEdit0 + 1));
              amount->selectAll();
              amount->insert("abc");
              EXPECT_STREQ(dialog.WorkingCopy()->parameters[1].value, "0");
              auto* transparency = dynamic_cast<CVyxEdit*>(dialog.GetDlgItem(kFiltersTransparency));
              transparency->selectAll();
              transparency->insert(QString(10000, QChar('9')));
              EXPECT_EQ(dialog.WorkingCopy()->transparency, 100.0f);
              vyx_test::EndTyping(transparency);
              EXPECT_EQ(transparency->text(), "100");
              Click(dialog, kFiltersCancel);
            }),
            2);
}

TEST_F(FiltersDlgTest, TypingRestartsThePreviewOnlyAfterAPause) {
  EXPECT_EQ(RunDialog(1, [&](CFiltersDlg& dialog) {
              Click(dialog, kFiltersEnablePreview);
              ASSERT_TRUE(WaitFor([&] { return dialog.PreviewsShown() == 1; }));
              auto* amount = qobject_cast<QLineEdit*>(dialog.GetDlgItem(kFiltersParamEdit0 + 1));
              for (const char* text : {"1", "10", "0"}) {
                amount->setText(text);
                QTest::qWait(10);
              }
              EXPECT_EQ(dialog.PreviewsShown(), 1) << "no preview while typing goes on";
              ASSERT_TRUE(WaitFor([&] { return dialog.PreviewsShown() == 2; }));
              QTest::qWait(200);
              EXPECT_EQ(dialog.PreviewsShown(), 2) << "one preview for the last value";
              EXPECT_TRUE(testsupport::SamePixels(dialog.ColorPreview(), original_)) << "amount 0 blends nothing";
              Click(dialog, kFiltersCancel);
            }),
            2);
  EXPECT_TRUE(testsupport::SamePixels(picture_, original_));
}

TEST_F(FiltersDlgTest, MaskBoxesAndChannelsOnApply) {
  const int result = RunDialog(0, [&](CFiltersDlg& dialog) {
    // Without a mask picture the mask boxes are disabled and the mask cleared.
    EXPECT_FALSE(dialog.GetDlgItem(kFiltersXAlpha)->isEnabled());
    EXPECT_EQ(dialog.WorkingCopy()->mask->mask, nullptr);
    dialog.GetDlgItem(kFiltersXAlpha)->setEnabled(true);
    Click(dialog, kFiltersXAlpha);
    EXPECT_FALSE(Checked(dialog, kFiltersClipMap));
    EXPECT_EQ(dialog.WorkingCopy()->mask->mode, 1);
    Click(dialog, kFiltersGreen);
    Click(dialog, kFiltersBlue);
    Click(dialog, kFiltersAlpha);
    Click(dialog, kFiltersApply);
  });
  EXPECT_EQ(result, 1);
  uint8_t bgr[3];
  picture_.GetPixel(5, 5, bgr);
  EXPECT_EQ(bgr[0], 50);
  EXPECT_EQ(bgr[1], 100);
  EXPECT_EQ(bgr[2], 105);  // only red inverted
  // The opaque picture's alpha plane, inverted by the alpha pass.
  ASSERT_TRUE(picture_.HasAlpha());
  EXPECT_EQ(picture_.GetAlpha(5, 5), 0);
}

TEST_F(FiltersDlgTest, XAlphaPaneShowsTheChosenMaskAndItsButtonsWorkOnIt) {
  CPicture mask;
  ASSERT_EQ(mask.Create(8, 6), 1);
  const uint8_t white[3] = {255, 255, 255};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 4; ++x) mask.SetPixel(x, y, white);
  SetOpenDocumentSource([&mask] { return std::vector<OpenDocument>{{"mask.bmp", &mask}}; });
  const int result = RunDialog(0, [&](CFiltersDlg& dialog) {
    auto* view = dynamic_cast<CPicturePreview*>(dialog.GetDlgItem(kFiltersMaskView));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->picture, nullptr);
    for (int id : {kFiltersMaskSave, kFiltersMaskCopy, kFiltersMaskFullScreen})
      EXPECT_FALSE(dialog.GetDlgItem(id)->isEnabled()) << id;
    auto* masks = dynamic_cast<CDocumentCombo*>(dialog.GetDlgItem(kFiltersMaskCombo));
    masks->setCurrentIndex(1);
    EXPECT_EQ(view->picture, &mask);
    EXPECT_EQ(dialog.WorkingCopy()->mask->mask, &mask);
    for (int id : {kFiltersMaskSave, kFiltersMaskCopy, kFiltersMaskFullScreen, kFiltersXAlpha, kFiltersRepeat})
      EXPECT_TRUE(dialog.GetDlgItem(id)->isEnabled()) << id;
    Click(dialog, kFiltersMaskCopy);
    std::unique_ptr<CPicture> copied(GetClipboardPicture(false));
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(testsupport::SamePixels(*copied, mask));
    masks->setCurrentIndex(0);  // "(none)"
    EXPECT_EQ(view->picture, nullptr);
    EXPECT_FALSE(dialog.GetDlgItem(kFiltersMaskCopy)->isEnabled());
    Click(dialog, kFiltersCancel);
  });
  SetOpenDocumentSource({});
  EXPECT_EQ(result, 2);
}

TEST_F(FiltersDlgTest, CancelLeavesThePictureAndAMissingPluginEndsTheDialog) {
  EXPECT_EQ(RunDialog(0, [&](CFiltersDlg& dialog) { Click(dialog, kFiltersCancel); }), 2);
  EXPECT_TRUE(testsupport::SamePixels(picture_, original_));

  // The plug-in's file vanished after registration: the dialog says why and ends at once.
  record_->path = AddonPath("gone.rpf");
  bool shown = false;
  EXPECT_EQ(RunDialog(0, [&](CFiltersDlg&) { shown = true; }), 2);
  QTest::qWait(20);
  EXPECT_FALSE(shown);
  EXPECT_TRUE(testsupport::SamePixels(picture_, original_));
}

// A filter that shows the host's message box: the preview runs it on its worker thread without a window
// (a window made there brought the program down); Apply shows the message on this thread.
TEST_F(FiltersDlgTest, AMessageDuringAPreviewMakesNoWindowAndApplyShowsIt) {
  ASSERT_EQ(AddModuleRecord(AddonPath("message_test_filter.rpf"), ""), 1);
  ModuleRecord* message = ModuleList().back().get();
  CFiltersDlg dialog;
  QString shown;
  QTimer::singleShot(0, &dialog, [&] {
    Click(dialog, kFiltersEnablePreview);
    ASSERT_TRUE(WaitFor([&] { return dialog.PreviewsShown() == 1; }));
    EXPECT_EQ(QApplication::activeModalWidget(), &dialog) << "no window came from the preview";
    uint8_t bgr[3];
    dialog.ColorPreview().GetPixel(3, 3, bgr);
    EXPECT_EQ(bgr[0], 205) << "the preview ran the filter";
    // Apply runs the filter here: its message box is a window of this thread, closed by the test.
    QTimer::singleShot(0, [&shown] {
      QWidget* box = QApplication::activeModalWidget();
      if (box == nullptr) return;
      shown = box->windowTitle();
      box->close();
    });
    Click(dialog, kFiltersApply);
  });
  EXPECT_EQ(dialog.Run(&picture_, message->commands[0].get(), true, true, true, nullptr, nullptr), 1);
  EXPECT_EQ(shown, "Frame Message");
  uint8_t bgr[3];
  picture_.GetPixel(3, 3, bgr);
  EXPECT_EQ(bgr[0], 205);
}

// Save Picture writes its file only on Apply: neither turning the preview on nor typing the file name with
// the preview on writes anything.
TEST_F(FiltersDlgTest, APreviewOfSavePictureWritesNoFile) {
  ASSERT_EQ(AddModuleRecord(std::string(ORVEX_BINARY_DIR) + "/product/plugins/scallop.rpf", ""), 1);
  ModuleRecord* scallop = ModuleList().back().get();
  ASSERT_TRUE(scallop->isFilterPlugin);
  testsupport::TempFolder folder;
  const auto files = [&folder] {
    return std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator());
  };
  CFiltersDlg dialog;
  QTimer::singleShot(0, &dialog, [&] {
    auto* name = qobject_cast<QLineEdit*>(dialog.GetDlgItem(kFiltersParamEdit0 + 2));  // slot 2: "File Name"
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(folder.File("s")));
    Click(dialog, kFiltersEnablePreview);
    ASSERT_TRUE(WaitFor([&] { return dialog.PreviewsShown() == 1; }));
    for (const std::string& typed : {folder.File("sh"), folder.File("shot")}) {
      name->setText(QString::fromStdString(typed));
      const int before = dialog.PreviewsShown();
      ASSERT_TRUE(WaitFor([&] { return dialog.PreviewsShown() == before + 1; }));
    }
    EXPECT_EQ(files(), 0) << "a preview wrote a file";
    Click(dialog, kFiltersApply);
  });
  EXPECT_EQ(dialog.Run(&picture_, scallop->commands[0].get(), true, true, true, nullptr, nullptr), 1);
  EXPECT_EQ(files(), 1);
  EXPECT_TRUE(std::filesystem::exists(folder.File("shot0.Bmp")));
  EXPECT_TRUE(testsupport::SamePixels(picture_, original_));
}

// A picture document that records the steps the dialog takes around its filter.
class CRecordingDocument : public CServiceDocument {
 public:
  explicit CRecordingDocument(CPicture* picture) : picture_(picture) {}
  CPicture* ServicePicture() override { return picture_; }
  CComposition* ServiceComposition() override { return nullptr; }
  CSprite* ServiceCurrentSprite() override { return nullptr; }
  CSelection* ServiceSelection() override { return &selection; }
  bool InCompositionMode() override { return false; }
  bool PushSpriteUndo(CSprite*) override { return false; }
  void CommitDisplay() override { steps += "commit "; }
  bool SaveUndo() override { return steps += "undo ", true; }
  void AbandonUndo() override { steps += "abandon "; }
  void UpdateDisplay() override { steps += "display "; }
  void RefreshComposition() override {}
  void RedrawFloatingSprite() override {}

  CSelection selection;
  std::string steps;

 private:
  CPicture* picture_;
};

TEST_F(FiltersDlgTest, ExplorerCommandAppliesToTheDocumentWithUndoAndSelection) {
  CRecordingDocument document(&picture_);
  document.selection.Create(&picture_);
  document.selection.AddRectangle(0, 0, 10, 30);
  QTimer::singleShot(0, [] {
    if (auto* dialog = dynamic_cast<CFiltersDlg*>(QApplication::activeModalWidget()))
      QTest::mouseClick(dialog->GetDlgItem(kFiltersApply), Qt::LeftButton);
  });
  EXPECT_EQ(RunFilterPluginCommand(*record_->commands[0], &document), 1);
  EXPECT_EQ(document.steps, "commit undo display ");
  uint8_t inside[3], outside[3];
  picture_.GetPixel(5, 5, inside);
  picture_.GetPixel(20, 5, outside);
  EXPECT_EQ(inside[0], 205);
  EXPECT_EQ(outside[0], 50);
  EXPECT_EQ(RunFilterPluginCommand(*record_->commands[0], nullptr), 2);
}

// Apply of colour and alpha with the picture memory refused from the k-th block on, k = 0, 1, ... until the
// run meets no refusal: a refused Apply says so once, ends with 2 and leaves the picture, alpha plane
// included, and the document's steps as they were (a snapshot taken is abandoned); a completed one filters
// the colours and gives the picture the filtered alpha, and says nothing.
TEST_F(FiltersDlgTest, AnApplyTheMemoryRefusesChangesNothingAndSaysSo) {
  dialogs_test::RecordingHooks hooks;
  platform::InstallUiHooks(&hooks);
  for (int allowed = 0;; ++allowed) {
    ASSERT_LT(allowed, 32);
    ASSERT_TRUE(picture_.Copy(&original_));
    hooks.messages.clear();
    CRecordingDocument document(&picture_);
    QTimer::singleShot(0, [] {
      if (auto* dialog = dynamic_cast<CFiltersDlg*>(QApplication::activeModalWidget())) {
        dynamic_cast<CVyxCheckBox*>(dialog->GetDlgItem(kFiltersAlpha))->SetCheck(1);
        QTest::mouseClick(dialog->GetDlgItem(kFiltersApply), Qt::LeftButton);
      }
    });
    int result = 0;
    bool refused = false;
    {
      const platform::ScopedFailingBlocks failing(1, allowed);
      result = RunFilterPluginCommand(*record_->commands[0], &document);
      refused = failing.Asked() > allowed;
    }
    const std::string given = std::to_string(allowed) + " blocks given";
    if (result != 1) {
      EXPECT_EQ(hooks.messages.size(), 1u) << given;
      EXPECT_TRUE(testsupport::SamePixels(picture_, original_)) << given;
      EXPECT_FALSE(picture_.HasAlpha()) << given;
      EXPECT_TRUE(document.steps.find("undo") == std::string::npos || document.steps.ends_with("abandon "))
          << given << ": " << document.steps;
      continue;
    }
    EXPECT_TRUE(hooks.messages.empty()) << given;
    EXPECT_EQ(document.steps, "commit undo display ") << given;
    EXPECT_FALSE(testsupport::SamePixels(picture_, original_)) << given;
    EXPECT_TRUE(picture_.HasAlpha()) << given;
    if (!refused) break;
  }
  platform::InstallUiHooks(nullptr);
}

}  // namespace
