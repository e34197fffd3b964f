// The format converter driven by the host's own call sequences: every format saved through its saver
// command, read back by the file-format library, and the export options dialog driven by its control ids.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "app/addon_host/module_call.h"
#include "app/addon_host/module_manager.h"
#include "formats/format_table.h"
#include "formats/format_test_support.h"
#include "formats/metafile_test_support.h"
#include "picture/options.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "platform/ui_hooks.h"
#include "app/addon_host/testdata/test_product.h"
#include "testsupport/outside_tools.h"
#include "testsupport/picture_fixtures.h"
#include "testsupport/temp_folder.h"
#include "vyx/dialog_template.h"
#include "vyx/testdata/qt_application.h"

namespace alembic_host_tests {

namespace {

using testsupport::RunTool;
using testsupport::ShellQuote;


// The module's format indexes and the library rows that read them back.
enum { kClp, kIff, kLbm, kMac, kPbm, kPgm, kPpm, kPsd, kWmf, kEmf, kCut, kFormats };
constexpr FormatId kRows[kFormats] = {kFormatClp, kFormatIff, kFormatLbm, kFormatMac, kFormatPbm, kFormatPgm,
                                      kFormatPpm, kFormatPsd, kFormatWmf, kFormatEmf, kFormatCut};
constexpr int kOk = 1000, kCancel = 1002, kDepthList = 1005, kClose = 1019, kModeList = 1020;

// Runs `drive` on the modal dialog once it shows; it ends the dialog itself.
void WhenDialogShows(std::function<void(QWidget* dialog)> drive) {
  QTimer::singleShot(0, [drive] {
    if (QWidget* dialog = QApplication::activeModalWidget()) drive(dialog);
  });
}

void Click(QWidget* dialog, int id) { QTest::mouseClick(FindControl(dialog, id), Qt::LeftButton); }

QComboBox* ListOf(QWidget* dialog, int id) { return qobject_cast<QComboBox*>(FindControl(dialog, id)); }

// "text=value" of every item, and the selected item's text.
std::string Items(QComboBox* list) {
  std::string items;
  for (int i = 0; i < list->count(); ++i)
    items += list->itemText(i).toStdString() + "=" + std::to_string(list->itemData(i).toInt()) + ";";
  return items + " selected " + list->currentText().toStdString();
}

void SelectValue(QComboBox* list, int value) { list->setCurrentIndex(list->findData(value)); }

std::string Stored(const char* word, const char* value) {
  return ReadSettingString(std::string("Plug-ins\\Brelix Alembic\\") + word, value, "<none>");
}

// A picture that every format keeps exactly: black and white where the format is black and white or
// indexed, the full-colour pattern elsewhere.
void MakeSource(CPicture& picture, int format) {
  const bool monochrome = format == kMac || format == kPbm || format == kPgm || format == kCut;
  ASSERT_TRUE(testsupport::FillPattern(picture, 37, 23, false));
  if (!monochrome) return;
  for (int y = 0; y < picture.GetHeight(); ++y)
    for (int x = 0; x < picture.GetWidth(); ++x)
      std::memset(picture.GetRow(y) + 3 * x, (x / 3 + y / 2) % 2 ? 255 : 0, 3);
}

// The saved picture in the file's top-left corner; a MacPaint page is white beyond it.
void ExpectSavedPixels(const CPicture& source, const CPicture& back, const std::string& what) {
  ASSERT_GE(back.GetWidth(), source.GetWidth()) << what;
  ASSERT_GE(back.GetHeight(), source.GetHeight()) << what;
  int mismatches = 0;
  for (int y = 0; y < back.GetHeight(); ++y)
    for (int x = 0; x < back.GetWidth(); ++x) {
      const bool inside = x < source.GetWidth() && y < source.GetHeight();
      const uint8_t white[3] = {255, 255, 255};
      if (std::memcmp(back.GetRow(y) + 3 * x, inside ? source.GetRow(y) + 3 * x : white, 3) != 0) ++mismatches;
    }
  EXPECT_EQ(mismatches, 0) << what;
}

class AlembicThroughHost : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, kProductDirValue, kTestProduct);
    AppliedOptions().KeepPluginsInMem = 0;
    ASSERT_EQ(AddModuleRecord(kTestProduct + "programs/alembic.ovp", ""), 1);
  }
  void TearDown() override { FreeModuleList(); }

  CModuleCommand& Saver(int format) {
    for (auto& command : ModuleList()[0]->commands)
      if (command->Kind() == kCommandSaver && command->Param() == static_cast<uint32_t>(format)) return *command;
    ADD_FAILURE() << "no saver " << format;
    return *ModuleList()[0]->commands[0];
  }
  int Ask(int format, int code) {
    CHostCall call(nullptr);
    call.Get()->code = code;
    call.Get()->param = format;
    return Saver(format).Run(call.Get());
  }

  testsupport::TempSettingsStore store_;
  testsupport::TempFolder folder_;
};

TEST_F(AlembicThroughHost, EveryFormatSavesThroughTheHostAndReadsBackWithTheSamePixels) {
  const char* words[kFormats] = {"clp", "iff", "lbm", "mac", "pbm", "pgm", "ppm", "psd", "wmf", "emf", "cut"};
  for (int format = 0; format < kFormats; ++format) {
    CModuleCommand& saver = Saver(format);
    const std::string word = words[format];
    EXPECT_NE(ModuleFilterText(saver).find("(*." + word + ")|*." + word + "|"), std::string::npos) << word;
    CPicture source;
    MakeSource(source, format);
    const std::string path = folder_.File("saved." + word);
    // The formats with options show their dialog first; OK keeps the shown values.
    const bool hasOptions = Ask(format, kCallSaverQuery2) == 1;
    if (hasOptions) WhenDialogShows([](QWidget* dialog) { Click(dialog, kOk); });
    const ModuleSaveResult saved = SaveWithModule(saver, &source, path.c_str());
    ASSERT_EQ(saved.result, 1) << word;
    EXPECT_EQ(saved.savedPath, path);
    CPicture back;
    ASSERT_EQ(kFormatTable[kRows[format]].load(path.c_str(), &back, nullptr), 1) << word;
    ExpectSavedPixels(source, back, word);
  }
  // The host opens them again through the module's loaders.
  const ModulePictureResult opened = LoadPictureWithModules(folder_.File("saved.psd"), true, nullptr);
  ASSERT_NE(opened.picture, nullptr);
  CPicture source;
  MakeSource(source, kPsd);
  ExpectSavedPixels(source, *opened.picture, "opened psd");
  // Outside readers take the files: ImageMagick the pixmap and the Photoshop file, netpbm the bitmap.
  formats_test::ExpectSamePixels(source, folder_.File("saved.ppm"));
  formats_test::ExpectSamePixels(source, folder_.File("saved.psd"));
  EXPECT_EQ(RunTool("pnmfile " + ShellQuote(folder_.File("saved.pbm")) + " | grep -q 'PBM plain, 37 by 23'"), 0);
}

// Hooks whose loading table asks to stop at the 20th step of a load, as the main window's does once the
// user holds Escape.
class CStoppingLoads : public platform::UiHooks {
 public:
  const ProgressOps* LoadingProgress() override {
    steps = 0;
    return &kTable;
  }
  static int Step(int) { return ++steps < 20 ? 1 : 0; }
  static inline int steps = 0;
  static constexpr ProgressOps kTable = {nullptr, Step, nullptr};
};

TEST_F(AlembicThroughHost, AMetafilePlaybackTheLoadingProgressStopsIsCancelledAndMakesNoPicture) {
  // A placeable metafile of 300 records that each fill the page.
  metafile_test::CWmfWriter wmf;
  wmf.Brush(0, 0x0000FF).Record(0x012D, {0});
  for (int i = 0; i < 300; ++i) wmf.Record(0x041B, {200, 300, 0, 0});
  const std::string path = folder_.File("long.wmf");
  testsupport::WriteFileBytes(path, wmf.Placeable(0, 0, 300, 200, 96));
  CStoppingLoads hooks;
  platform::InstallUiHooks(&hooks);
  const ModulePictureResult stopped = LoadPictureWithModules(path, false, nullptr);
  platform::InstallUiHooks(nullptr);
  EXPECT_EQ(stopped.picture, nullptr);
  EXPECT_TRUE(stopped.cancelled) << "a stopped load is not reported as a file that cannot be read";
  EXPECT_EQ(CStoppingLoads::steps, 21) << "no loader tries the file once the load is stopped";
  // Left to run, the same load makes the picture.
  const ModulePictureResult opened = LoadPictureWithModules(path, false, nullptr);
  ASSERT_NE(opened.picture, nullptr);
  EXPECT_FALSE(opened.cancelled);
}

TEST_F(AlembicThroughHost, OptionsDialogListsTheFormatsValuesAndStoresOnlyOnOk) {
  struct Case {
    int format;
    const char* word;
    const char* depths;
    const char* modes;
  } cases[] = {
      {kLbm, "LBM",
       "1 Bit (Monochrome)=1;2 Bits (4 Colors)=2;3 Bits (8 Colors)=3;4 Bits (16 Colors)=4;5 Bits (32 Colors)=5;"
       "6 Bits (64 Colors)=6;7 Bits (128 Colors))=7;8 Bits (256 Colors)=8;24 Bits (16M Colors)=24; selected "
       "24 Bits (16M Colors)",
       "Compressed=2;Uncompressed=3; selected Compressed"},
      // The stored PBM depth 1 is not listed: the dialog shows its only item.
      {kPbm, "PBM", "Monochrome (2 Colors)=11; selected Monochrome (2 Colors)", "ASCII=0;Binary=1; selected ASCII"},
      {kPgm, "PGM", "Gray Scale (256 Colors)=8; selected Gray Scale (256 Colors)", "ASCII=0;Binary=1; selected ASCII"},
      {kPpm, "PPM", "24 Bits (16M Colors)=24; selected 24 Bits (16M Colors)", "ASCII=0;Binary=1; selected ASCII"},
  };
  for (const Case& c : cases) {
    std::string depths, modes, title;
    WhenDialogShows([&](QWidget* dialog) {
      title = dialog->windowTitle().toStdString();
      depths = Items(ListOf(dialog, kDepthList));
      modes = Items(ListOf(dialog, kModeList));
      Click(dialog, kCancel);
    });
    EXPECT_EQ(Ask(c.format, kCallOptions), -1) << c.word;
    EXPECT_EQ(title, std::string("Brelix Alembic : ") + c.word);
    EXPECT_EQ(depths, c.depths);
    EXPECT_EQ(modes, c.modes);
    EXPECT_EQ(Stored(c.word, "BPP"), "<none>") << c.word;
  }

  // OK stores the chosen values; confirming PBM stores its listed depth 11.
  WhenDialogShows([](QWidget* dialog) { Click(dialog, kOk); });
  EXPECT_EQ(Ask(kPbm, kCallOptions), 1);
  EXPECT_EQ(Stored("PBM", "BPP"), "11");
  EXPECT_EQ(Stored("PBM", "Mode"), "0");

  // A stored value the list lacks falls back; the caption's "X" cancels the save and writes nothing.
  WriteSettingInt("Plug-ins\\Brelix Alembic\\PSD", "BPP", 9);
  std::string psdDepth;
  WhenDialogShows([&](QWidget* dialog) {
    psdDepth = ListOf(dialog, kDepthList)->currentText().toStdString();
    Click(dialog, kClose);
  });
  CPicture picture;
  MakeSource(picture, kPsd);
  const std::string psd = folder_.File("cancelled.psd");
  EXPECT_EQ(SaveWithModule(Saver(kPsd), &picture, psd.c_str()).result, -1);
  EXPECT_EQ(psdDepth, "24 Bits (16M Colors)");
  EXPECT_FALSE(std::filesystem::exists(psd));
  EXPECT_EQ(Stored("PSD", "BPP"), "9");
}

TEST_F(AlembicThroughHost, AChosenDepthAndModeShapeTheSavedFile) {
  // 4 bits uncompressed: a 4-plane body after a 16-entry colour map.
  WhenDialogShows([](QWidget* dialog) {
    SelectValue(ListOf(dialog, kDepthList), 4);
    SelectValue(ListOf(dialog, kModeList), 3);
    const char* shots = std::getenv("ORVEX_SCREENSHOT_DIR");
    if (shots != nullptr) dialog->grab().save(QString(shots) + "/alembic_options.png");
    Click(dialog, kOk);
  });
  CPicture picture;
  MakeSource(picture, kLbm);
  const std::string lbm = folder_.File("four.lbm");
  ASSERT_EQ(SaveWithModule(Saver(kLbm), &picture, lbm.c_str()).result, 1);
  EXPECT_EQ(Stored("LBM", "BPP"), "4");
  EXPECT_EQ(Stored("LBM", "Mode"), "3");
  const std::string file = testsupport::ReadFileBytes(lbm);
  ASSERT_GT(file.size(), 48u);
  EXPECT_EQ(file[12 + 8 + 8], 4);   // planes
  EXPECT_EQ(file[12 + 8 + 10], 0);  // no compression
  EXPECT_EQ(file.substr(40, 8), std::string("CMAP\0\0\0\x30", 8));
  EXPECT_EQ(RunTool("ilbmtoppm " + ShellQuote(lbm) + " >/dev/null 2>&1"), 0);
}

TEST_F(AlembicThroughHost, FormatsWithoutOptionsOpenNoDialog) {
  for (int format : {kClp, kMac, kWmf, kEmf, kCut}) {
    EXPECT_EQ(Ask(format, kCallSaverQuery1), 1) << format;
    EXPECT_EQ(Ask(format, kCallSaverQuery2), 0) << format;
    EXPECT_EQ(Ask(format, kCallOptions), 0) << format;  // a dialog would block here
  }
  for (int format : {kIff, kLbm, kPbm, kPgm, kPpm, kPsd}) EXPECT_EQ(Ask(format, kCallSaverQuery2), 1) << format;
  // A save without a path fails without writing.
  CPicture picture;
  MakeSource(picture, kCut);
  EXPECT_EQ(SaveWithModule(Saver(kCut), &picture, nullptr).result, 0);
}

}  // namespace

}  // namespace alembic_host_tests
