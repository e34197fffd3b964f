// The fractal window driven by control id (offscreen), its preview worker against the final render, the
// Preferences dialog, and the module called through the host's generator and loader sequences.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTextEdit>
#include <QTimer>

#include <cstring>
#include <fstream>
#include <functional>

#include "app/module_call.h"
#include "app/module_manager.h"
#include "include/module_header.h"
#include "modframe/module_frame.h"
#include "modframe/module_settings.h"
#include "modules/mandrel/fractal_compute.h"
#include "modules/mandrel/fractal_region.h"
#include "modules/mandrel/mandrel_cursors.h"
#include "modules/mandrel/mandrel_dlg.h"
#include "modules/mandrel/mandrel_prefs_dlg.h"
#include "modules/mandrel/mdz_file.h"
#include "picture/options.h"
#include "picture/settings.h"
#include "testsupport/cursor_picture.h"
#include "testsupport/temp_folder.h"
#include "vyx/color_well.h"
#include "vyx/combo_box.h"
#include "vyx/static_controls.h"
#include "vyx/system_fonts.h"
#include "vyx/testdata/qt_application.h"
#include "vyx/window_text.h"

namespace {

const std::string kModulePath = ORVEX_BINARY_DIR "/product/programs/mandrel.ovp";

void WhenModal(std::function<void(QWidget*)> drive) {
  QTimer::singleShot(0, [drive] {
    if (QWidget* dialog = QApplication::activeModalWidget()) drive(dialog);
  });
}

void Click(QWidget* dialog, int id) {
  auto* button = qobject_cast<QAbstractButton*>(FindControl(dialog, id));
  ASSERT_NE(button, nullptr) << id;
  button->click();
}

CVyxEdit* EditOf(QWidget* dialog, int id) { return static_cast<CVyxEdit*>(FindControl(dialog, id)); }

bool SamePixels(const CPicture& a, const CPicture& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int y = 0; y < a.GetHeight(); ++y)
    if (std::memcmp(a.GetRow(y), b.GetRow(y), a.GetWidth() * 3u) != 0) return false;
  return true;
}

// The final render of the record at a size.
std::unique_ptr<CPicture> Rendered(FractalParams params, int width, int height) {
  auto picture = std::make_unique<CPicture>();
  picture->Create(width, height);
  RenderFractal(picture.get(), params, nullptr);
  return picture;
}

class MandrelWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    WriteSettingString("", kProductDirValue, ORVEX_BINARY_DIR "/product/");
    SetModuleName("Brelix Mandrel");
    // A small preview keeps the tests quick.
    WriteModuleSettingInt(nullptr, "PreviewWidth", 64);
    WriteModuleSettingInt(nullptr, "PreviewHeight", 48);
  }
  void TearDown() override { SetSuiteColorDialog({}); }
  // Runs the window on the record; `drive` acts on it while it is open and ends it.
  int RunWindow(FractalParams* params, std::function<void(CMandrelDlg*)> drive) {
    CMandrelDlg window;
    QTimer::singleShot(0, [&window, drive] { drive(&window); });
    return window.Run(params, nullptr);
  }
  testsupport::TempSettingsStore store_;
};

TEST_F(MandrelWindow, FinishedPreviewEqualsTheFinalRenderAtItsSize) {
  FractalParams params;
  params.Type = 6;
  FractalParams seen;
  CPicture preview;
  const int result = RunWindow(&params, [&](CMandrelDlg* window) {
    ASSERT_TRUE(window->WaitForPreview(20000));
    preview.Copy(&window->Preview());
    seen = window->Working();
    Click(window, kMandrelClose);
  });
  EXPECT_EQ(result, 2);
  EXPECT_TRUE(SamePixels(preview, *Rendered(seen, 64, 48)));
  EXPECT_EQ(params.Type, 6);
}

TEST_F(MandrelWindow, RaisedLimitContinuesAndLoweredLimitRecomputes) {
  FractalParams params;
  params.K = 20;
  RunWindow(&params, [&](CMandrelDlg* window) {
    ASSERT_TRUE(window->WaitForPreview(20000));
    for (int limit : {60, 10}) {
      EditOf(window, kMandrelIterations)->SetInt(limit);
      ASSERT_TRUE(window->WaitForPreview(20000));
      FractalParams expected = window->Working();
      EXPECT_EQ(expected.K, static_cast<uint32_t>(limit));
      EXPECT_TRUE(SamePixels(window->Preview(), *Rendered(expected, 64, 48))) << limit;
    }
    Click(window, kMandrelClose);
  });
}

TEST_F(MandrelWindow, ColourChangeRecoloursAtOnceWithoutRecomputing) {
  SetSuiteColorDialog([](ColorRef, const QString&) -> ColorRef { return 0x0000FF; });  // red
  FractalParams params;
  RunWindow(&params, [&](CMandrelDlg* window) {
    ASSERT_TRUE(window->WaitForPreview(20000));
    Click(window, kMandrelInfinitySelect);
    // No wait: the finished preview is recoloured on the spot and the worker stays parked.
    EXPECT_TRUE(window->Worker()->IsDone());
    EXPECT_EQ(window->Working().infinity[0], 255);
    EXPECT_TRUE(SamePixels(window->Preview(), *Rendered(window->Working(), 64, 48)));
    Click(window, kMandrelClose);
  });
  EXPECT_EQ(params.infinity[0], 255);
}

TEST_F(MandrelWindow, PaneShowsTheBusyAimWhileThePreviewIsComputedAndTheAimAfter) {
  const QCursor aim = EmbeddedCursor(MandrelCursorResources(), kFractalPaneCursor).value_or(QCursor());
  const QCursor busy = EmbeddedCursor(MandrelCursorResources(), kFractalBusyCursor).value_or(QCursor());
  EXPECT_TRUE(testsupport::IsOwnCursorPicture(aim));
  EXPECT_TRUE(testsupport::IsOwnCursorPicture(busy));
  const auto shows = [](QWidget* pane, const QCursor& cursor) {
    return pane->cursor().shape() == Qt::BitmapCursor && pane->cursor().pixmap().cacheKey() == cursor.pixmap().cacheKey();
  };
  FractalParams params;
  RunWindow(&params, [&](CMandrelDlg* window) {
    QWidget* pane = FindControl(window, kMandrelPreview);
    EXPECT_TRUE(window->WaitForPreview(20000));
    QApplication::processEvents();  // the worker's "done" reaches the pane through its thread
    EXPECT_TRUE(shows(pane, aim));
    // A high limit keeps the worker busy well past the check.
    EditOf(window, kMandrelIterations)->SetInt(200000);
    EXPECT_FALSE(window->Worker()->IsDone());
    EXPECT_TRUE(shows(pane, busy));
    EXPECT_TRUE(window->WaitForPreview(60000));
    QApplication::processEvents();
    EXPECT_TRUE(shows(pane, aim));
    Click(window, kMandrelClose);
  });
}

TEST_F(MandrelWindow, EdgesAndCentreDeriveEachOther) {
  FractalParams params;
  RunWindow(&params, [&](CMandrelDlg* window) {
    EditOf(window, kMandrelLeft)->SetText("-250");
    EXPECT_EQ(WindowText(FindControl(window, kMandrelCentreX)), "-50.0");
    EXPECT_EQ(WindowText(FindControl(window, kMandrelRegionWidth)), "400.0");
    EditOf(window, kMandrelRegionHeight)->SetText("100");
    EXPECT_EQ(WindowText(FindControl(window, kMandrelTop)), "-50.0");
    EXPECT_EQ(WindowText(FindControl(window, kMandrelBottom)), "50.0");
    // Clicks at the centre pixel keep the centre and double the zoom each time.
    window->ClickPreview(32, 24, true);
    window->ClickPreview(32, 24, true);
    EXPECT_EQ(WindowText(FindControl(window, kMandrelZoom)), "4:1");
    EXPECT_EQ(WindowText(FindControl(window, kMandrelCentreX)), "-50.0");
    window->ClickPreview(32, 24, false);
    EXPECT_EQ(WindowText(FindControl(window, kMandrelZoom)), "2:1");
    // A scroll step moves the centre by 1 / zoom edit units.
    window->ScrollPreview(10, 0);
    EXPECT_EQ(WindowText(FindControl(window, kMandrelCentreX)), "-45.0");
    Click(window, kMandrelClose);
  });
  EXPECT_DOUBLE_EQ(params.Zoom, 2);
  EXPECT_DOUBLE_EQ(params.Left, -2.45);
}

TEST_F(MandrelWindow, ApplyWritesTheSettingsAndResetRestoresTheDefaults) {
  FractalParams params;
  params.Ax = 0.25;
  const int result = RunWindow(&params, [&](CMandrelDlg* window) {
    EXPECT_EQ(WindowText(FindControl(window, kMandrelCr)), "25.0");
    EXPECT_EQ(WindowText(FindControl(window, kMandrelLastText)), "255 255 255 ");
    EXPECT_EQ(WindowText(FindControl(window, kMandrelFirstText)), "  0    0    0  ");
    EditOf(window, kMandrelWidth)->SetInt(640);
    EditOf(window, kMandrelCr)->SetText("-80");
    Click(window, kMandrelReset);
    EXPECT_EQ(WindowText(FindControl(window, kMandrelCr)), "50.0");
    EditOf(window, kMandrelIterations)->SetInt(77);
    Click(window, kMandrelApply);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(params.K, 77u);
  EXPECT_EQ(ReadModuleSettingInt(nullptr, "K", 0), 77);
  EXPECT_EQ(ReadModuleSettingString(nullptr, "Ax", ""), "0.500000");
  EXPECT_EQ(ReadModuleSettingInt(nullptr, "scrWidth", 0), 320);
  EXPECT_EQ(ReadModuleSettingInt(nullptr, "RM", 0), 128);
}

TEST_F(MandrelWindow, PreferencesApplyResizesTheWorkingPreviewAndCloseChangesNothing) {
  FractalParams params;
  RunWindow(&params, [&](CMandrelDlg* window) {
    WhenModal([](QWidget* prefs) {
      EditOf(prefs, kPrefsWidth)->SetInt(100);
      Click(prefs, kPrefsClose);
    });
    Click(window, kMandrelPreferences);
    EXPECT_EQ(window->Preview().GetWidth(), 64);
    EXPECT_EQ(ReadModuleSettingInt(nullptr, "PreviewWidth", 0), 64);
    WhenModal([](QWidget* prefs) {
      EXPECT_FALSE(FindControl(prefs, kPrefsApply)->isEnabled());
      EditOf(prefs, kPrefsWidth)->SetInt(40);
      EditOf(prefs, kPrefsHeight)->SetInt(30);
      Click(prefs, kPrefsApply);
    });
    Click(window, kMandrelPreferences);
    EXPECT_EQ(ReadModuleSettingInt(nullptr, "PreviewWidth", 0), 40);
    ASSERT_TRUE(window->WaitForPreview(20000));
    EXPECT_TRUE(SamePixels(window->Preview(), *Rendered(window->Working(), 40, 30)));
    Click(window, kMandrelClose);
  });
}

// The text of the message box that is open, which is then closed with OK.
QString AcceptMessage(QWidget* box) {
  auto* text = qobject_cast<QTextEdit*>(FindControl(box, 1006));
  const QString told = text != nullptr ? text->toPlainText() : QString();
  if (text != nullptr) Click(box, 1236);
  return told;
}

TEST_F(MandrelWindow, APreviewTooLargeForMemoryIsRefusedWithAMessage) {
  // 20000 x 20000 would take about ten gigabytes: refused, and the preview and its settings keep their size.
  QString told;
  FractalParams params;
  RunWindow(&params, [&](CMandrelDlg* window) {
    WhenModal([&](QWidget* prefs) {
      EditOf(prefs, kPrefsWidth)->SetInt(20000);
      EditOf(prefs, kPrefsHeight)->SetInt(20000);
      WhenModal([&](QWidget* box) { told = AcceptMessage(box); });
      Click(prefs, kPrefsApply);
    });
    Click(window, kMandrelPreferences);
    EXPECT_TRUE(told.contains("20000 x 20000")) << told.toStdString();
    EXPECT_TRUE(told.contains("64 x 48")) << told.toStdString();
    EXPECT_EQ(window->Preview().GetWidth(), 64);
    EXPECT_EQ(ReadModuleSettingInt(nullptr, "PreviewWidth", 0), 64);
    EXPECT_EQ(ReadModuleSettingInt(nullptr, "PreviewHeight", 0), 48);
    ASSERT_TRUE(window->WaitForPreview(20000));
    Click(window, kMandrelClose);
  });

  // A stored size too large: the window opens with the first size after telling so.
  told.clear();
  WriteModuleSettingInt(nullptr, "PreviewWidth", 32000);
  WriteModuleSettingInt(nullptr, "PreviewHeight", 32000);
  CMandrelDlg window;
  int openedWidth = 0;
  WhenModal([&](QWidget* box) {
    told = AcceptMessage(box);
    QTimer::singleShot(0, [&] {
      openedWidth = window.Preview().GetWidth();
      Click(&window, kMandrelClose);
    });
  });
  window.Run(&params, nullptr);
  EXPECT_TRUE(told.contains("32000 x 32000")) << told.toStdString();
  EXPECT_EQ(openedWidth, 320);
  EXPECT_EQ(ReadModuleSettingInt(nullptr, "PreviewHeight", 0), 240);
}

TEST(FractalRegion, ColourTextsAndCentres) {
  const uint8_t colour[3] = {128, 64, 5};
  EXPECT_EQ(ColourText(colour), "128  64   5  ");
  const RegionCentre c = CentreOfEdges({-150, -150, 150, 50});
  EXPECT_DOUBLE_EQ(c.centreY, -50);
  EXPECT_DOUBLE_EQ(c.height, 200);
}

// The module as the host loads it.
class MandrelModule : public MandrelWindow {
 protected:
  void SetUp() override {
    MandrelWindow::SetUp();
    AppliedOptions().KeepPluginsInMem = 0;
    ASSERT_EQ(AddModuleRecord(kModulePath, ""), 1);
    record_ = ModuleList().back().get();
  }
  void TearDown() override {
    FreeModuleList();
    MandrelWindow::TearDown();
  }
  CModuleCommand* Command(size_t index) { return record_->commands.at(index).get(); }
  ModuleRecord* record_ = nullptr;
};

TEST_F(MandrelModule, CommandTableAndFilterTexts) {
  EXPECT_EQ(record_->Name(), "Brelix Mandrel");
  ASSERT_EQ(record_->commands.size(), 8u);
  const uint32_t params[] = {0, 6, 1, 2, 3, 4, 5, 100};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(record_->commands[i]->Param(), params[i]);
    EXPECT_EQ(record_->commands[i]->Kind(), i < 7 ? kCommandGenerator : kCommandLoader);
    EXPECT_EQ(ModuleFilterText(*record_->commands[i]), i < 7 ? "" : "Mandrel File (*.mdz)|*.mdz|");
  }
  // The quiet probe and read are not served, not even by the loader.
  CPicture picture;
  picture.Create(2, 2);
  for (int code : {16, 17}) {
    CHostCall call(&picture);
    call.Get()->code = code;
    call.Get()->param = 100;
    EXPECT_EQ(Command(7)->Run(call.Get()), 0) << code;
  }
}

TEST_F(MandrelModule, JuliaThroughTheHostsGeneratorSequence) {
  WhenModal([](QWidget* window) {
    EXPECT_EQ(static_cast<CVyxComboBox*>(FindControl(window, kMandrelType))->GetCurValue(), 6);
    EditOf(window, kMandrelWidth)->SetInt(90);
    EditOf(window, kMandrelHeight)->SetInt(70);
    EditOf(window, kMandrelIterations)->SetInt(40);
    Click(window, kMandrelApply);
  });
  ModulePictureResult made = RunGeneratorCommand(*Command(1));
  ASSERT_NE(made.picture, nullptr);
  EXPECT_EQ(made.picture->GetFormatName(), "Fractals picture");
  EXPECT_TRUE(made.picture->HasAlpha());
  FractalParams expected;
  expected.Type = 6;
  expected.K = 40;
  EXPECT_TRUE(SamePixels(*made.picture, *Rendered(expected, 90, 70)));

  // A second start opens with the default region but the size and limit of the last Apply.
  WhenModal([](QWidget* window) {
    EXPECT_EQ(EditOf(window, kMandrelWidth)->GetInt(), 90);
    EXPECT_EQ(EditOf(window, kMandrelIterations)->GetInt(), 40);
    EXPECT_EQ(WindowText(FindControl(window, kMandrelLeft)), "-150.0");
    Click(window, kMandrelX);
  });
  ModulePictureResult cancelled = RunGeneratorCommand(*Command(0));
  EXPECT_EQ(cancelled.picture, nullptr);
  EXPECT_TRUE(cancelled.cancelled);

  // A picture size no picture can take ends the command without a picture.
  WhenModal([](QWidget* window) {
    EditOf(window, kMandrelWidth)->SetInt(0);
    Click(window, kMandrelApply);
  });
  EXPECT_EQ(RunGeneratorCommand(*Command(0)).picture, nullptr);
}

TEST_F(MandrelModule, ParameterFileOpensThroughTheLoaderAndHostileFilesAreRefused) {
  testsupport::TempFolder folder;
  FractalParams stored;
  stored.Type = 3;
  stored.K = 25;
  stored.scrWidth = 50;
  stored.scrHeight = 30;
  stored.first[1] = 200;
  const std::string path = folder.File("f.mdz");
  ASSERT_EQ(WriteMandrelFile(path, &stored), 1);
  WhenModal([](QWidget* window) {
    EXPECT_EQ(static_cast<CVyxComboBox*>(FindControl(window, kMandrelType))->GetCurValue(), 3);
    Click(window, kMandrelApply);
  });
  ModulePictureResult loaded = LoadPictureWithModules(path, false, nullptr);
  ASSERT_NE(loaded.picture, nullptr);
  EXPECT_TRUE(SamePixels(*loaded.picture, *Rendered(stored, 50, 30)));

  // A file with an impossible type is refused at the probe: no window opens.
  stored.Type = 9;
  const std::string bad = folder.File("bad.mdz");
  std::ofstream(bad, std::ios::binary) << "not a parameter file";
  for (const std::string& file : {bad, folder.File("missing.mdz")}) {
    CHostCall call(nullptr);
    call.SetPath(file.c_str());
    call.Get()->code = kCallProbe;
    call.Get()->param = 100;
    EXPECT_EQ(Command(7)->Run(call.Get()), 0) << file;
  }
}

}  // namespace
