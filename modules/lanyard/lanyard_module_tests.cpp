/*
 * Drives the built lanyard.ovp through the header it exports, the way a host would: the library is
 * opened once, a command is found by kind and param, and its entry receives a call record. Around
 * each test the fixture writes the product folder to the settings, runs the module's init and
 * later its exit, and supplies a 60x40 picture. Results are checked through the entry's answer,
 * the files written, the pixels changed, the message box shown and the settings stored. The
 * library stays open between tests, so the module's globals live on from one test to the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTextEdit>
#include <QTimer>
#include <cstring>
#include <filesystem>

#include "include/module_header.h"
#include "modules/portolan/portolan_test_support.h"
#include "picture/picture.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "testsupport/outside_tools.h"

namespace {

// The Call record and module loading of the module tests, on lanyard.ovp.
const ModuleHeader& Lanyard() {
  // Static, so the first caller opens the library and later calls reuse the same module.
  static platform::DynamicLibrary library;
  if (!library.IsOpen()) {
    EXPECT_TRUE(library.Open(portolan_test::kProduct + "programs/lanyard.ovp")) << library.Error();
  }
  // The export is data, not a function to call: the address of the symbol is the header itself.
  return *library.GetFunction<const ModuleHeader*>("ovxHeaderBloc");
}

// Scans the table up to its null-text end and calls the first entry whose kind and param both
// match. Param alone is not enough, since 6 is both the PNG loader and the PNG saver. A miss
// answers 0, which is also a regular answer of the savers, so the failure recorded here is what
// tells the two apart.
int RunCommand(portolan_test::Call& call, uint32_t kind) {
  for (const ModuleCommand* c = Lanyard().commands; c->text != nullptr; ++c)
    if (c->kind == kind && c->param == call.record.param) return c->entry(&call.record);
  ADD_FAILURE() << "no command of kind " << kind << " for " << call.record.param;
  return 0;
}

// Reads the text of the message box that the next call shows, then closes it.
void ReadMessageBoxSoon(QString* shown) {
  // Has to be armed before the call that fails: the message box blocks its caller in an event loop
  // of its own, and the timer fires inside that loop. Closing the box lets the call return. The
  // string must live until then.
  QTimer::singleShot(50, [shown] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    for (QTextEdit* text : box->findChildren<QTextEdit*>()) *shown += text->toPlainText();
    box->close();
  });
}

// The registry key behind the module settings' section "Options"; the part before it is the module
// name from the header.
const std::string kOptionsKey = std::string(kProductKey) + "Plug-ins\\Brelix Lanyard\\Options\\";

class LanyardModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, kProductDirValue, portolan_test::kProduct);
    // A fatal failure in SetUp skips the test body, but gtest still runs TearDown and with it the
    // module's exit.
    ASSERT_EQ(Lanyard().init(), 1);
    ASSERT_EQ(picture_.Create(60, 40), 1);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) {
        // Blue reaches 59 * 4 = 236 and green 39 * 6 = 234, so neither wraps and every pixel has
        // its own colour.
        const uint8_t bgr[3] = {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 6), 128};
        picture_.SetPixel(x, y, bgr);
      }
  }
  void TearDown() override { Lanyard().exit(); }

  testsupport::TempSettingsStore store_;
  testsupport::TempFolder folder_;
  CPicture picture_;
};

TEST_F(LanyardModuleTest, RecordNamesTheModuleAndItsFormatCodes) {
  EXPECT_STREQ(Lanyard().name, "Brelix Lanyard");
  EXPECT_STREQ(Lanyard().description, "Brelix Lanyard");
  for (uint32_t param : {4u, 6u}) {
    portolan_test::Call text(kCallFilterText, param, "");
    EXPECT_EQ(RunCommand(text, kCommandSaver), 1);
    EXPECT_STREQ(text.text, param == 4 ? "Lanyard : JPG - Join Photographic Expert Group (*.jpg)|*.jpg;*.jpeg|"
                                       : "Lanyard : PNG - Portable Network Graphic (*.png)|*.png|");
    for (int code : {kCallSaverQuery1, kCallSaverQuery2}) {
      portolan_test::Call query(code, param, "", &picture_);
      EXPECT_EQ(RunCommand(query, kCommandSaver), 1);
    }
    // A call code the savers do not handle is answered with 0, not with the 1 of the queries
    // above.
    portolan_test::Call other(99, param, "");
    EXPECT_EQ(RunCommand(other, kCommandSaver), 0);
  }
}

TEST_F(LanyardModuleTest, ApplyExportsAndLeavesTheDocumentUnrenamed) {
  for (uint32_t param : {4u, 6u}) {
    const std::string path = folder_.File(param == 4 ? "out.jpg" : "out.png");
    portolan_test::Call save(kCallApply, param, path, &picture_);
    EXPECT_EQ(RunCommand(save, kCommandSaver), -1) << "a good export answers -1";
    // Outside tools judge the file first, so an error shared by the module's own writer and reader
    // cannot hide.
    EXPECT_EQ(testsupport::IdentifySize(path), std::make_pair(60, 40));
    if (param == 4) EXPECT_EQ(testsupport::RunTool("djpeg -outfile /dev/null " + testsupport::ShellQuote(path)), 0);
    else EXPECT_EQ(testsupport::RunTool("pngcheck -q " + testsupport::ShellQuote(path)), 0);

    // The written file reads back through the module's own loader; the other format's loader refuses it.
    portolan_test::Call probe(kCallProbe, param, path);
    EXPECT_EQ(RunCommand(probe, kCommandLoader), 1);
    EXPECT_EQ(probe.desc.width, 60u);
    portolan_test::Call wrong(kCallProbe, param == 4 ? 6 : 4, path);
    EXPECT_EQ(RunCommand(wrong, kCommandLoader), 0);
    CPicture read;
    portolan_test::Call load(kCallRead, param, path, &read);
    EXPECT_EQ(RunCommand(load, kCommandLoader), 1);
    EXPECT_EQ(read.GetHeight(), 40);
  }
}

TEST_F(LanyardModuleTest, FailedExportAnswersZeroAndTellsTheUser) {
  // The parent folders do not exist, which makes the write fail.
  const std::string path = folder_.File("no/such/folder/out.png");
  QString shown;
  ReadMessageBoxSoon(&shown);
  portolan_test::Call save(kCallApply, 6, path, &picture_);
  EXPECT_EQ(RunCommand(save, kCommandSaver), 0);
  EXPECT_TRUE(shown.contains(QString::fromStdString("Cannot save file \"" + path + "\"."))) << shown.toStdString();
  EXPECT_FALSE(std::filesystem::exists(path));
}

// Rows are compared by position and the closing null text is checked too, so an added, dropped or
// moved command fails here.
TEST_F(LanyardModuleTest, CommandTableListsLoadersToolAndSaversInOrder) {
  struct Row {
    const char* text;
    uint32_t kind, param;
  } rows[] = {
      {"Lanyard PNG : Portable Network Graphics", kCommandLoader, 6},
      {"Lanyard JPG : Join Photographic Expert Group", kCommandLoader, 4},
      {"Lanyard : Button Wizard", kCommandFilter, 0},
      {"Lanyard PNG : Portable Network Graphics", kCommandSaver, 6},
      {"Lanyard JPG : Join Photographic Expert Group", kCommandSaver, 4},
      {"Lanyard : Split picture", kCommandSaver, 3},
  };
  const ModuleCommand* c = Lanyard().commands;
  for (const Row& row : rows) {
    // Fatal, because a table that is too short must not be read past its end.
    ASSERT_NE(c->text, nullptr);
    EXPECT_STREQ(c->text, row.text);
    EXPECT_EQ(c->kind, row.kind);
    EXPECT_EQ(c->param, row.param);
    ++c;
  }
  EXPECT_EQ(c->text, nullptr);
}

TEST_F(LanyardModuleTest, SplitSaverAsksForNoFileAndWritesItsPage) {
  portolan_test::Call text(kCallFilterText, 3, "");
  // Filled beforehand, so the empty text below proves that the saver cleared it.
  std::strcpy(text.text, "old");
  EXPECT_EQ(RunCommand(text, kCommandSaver), 0);
  EXPECT_STREQ(text.text, "");
  for (int code : {kCallSaverQuery1, kCallSaverQuery2}) {
    portolan_test::Call query(code, 3, "", &picture_);
    EXPECT_EQ(RunCommand(query, kCommandSaver), 1);
  }
  // Written after the fixture's init, so the saver has to read its options at the time of the call
  // to pass.
  WriteRegistryString(RegistryRoot::CurrentUser, kOptionsKey, "Path", folder_.Path().string());
  WriteRegistryString(RegistryRoot::CurrentUser, kOptionsKey, "Prefix", "cut");
  WriteRegistryString(RegistryRoot::CurrentUser, kOptionsKey, "nLines", "2");
  WriteRegistryString(RegistryRoot::CurrentUser, kOptionsKey, "nColumns", "2");
  // The call carries no path; the page goes to the stored folder under the stored prefix.
  portolan_test::Call apply(kCallApply, 3, "", &picture_);
  EXPECT_EQ(RunCommand(apply, kCommandSaver), -1) << "a good page answers -1";
  const std::string page = folder_.File("cut.html");
  EXPECT_EQ(testsupport::RunTool("xmllint --html --noout " + testsupport::ShellQuote(page)), 0);
  // Two lines and two columns cut 60x40 into cells of 60 / 2 by 40 / 2 pixels. No format is
  // stored, so the cells are JPEG files by default.
  EXPECT_EQ(testsupport::IdentifySize(folder_.File("cut0003.jpg")), std::make_pair(30, 20));
}

TEST_F(LanyardModuleTest, SplitSaverThatCannotWriteAnswersZeroAndTellsTheUser) {
  const std::string missing = folder_.File("no/such/folder");
  WriteRegistryString(RegistryRoot::CurrentUser, kOptionsKey, "Path", missing);
  WriteRegistryString(RegistryRoot::CurrentUser, kOptionsKey, "Prefix", "cut");
  QString shown;
  ReadMessageBoxSoon(&shown);
  portolan_test::Call apply(kCallApply, 3, "", &picture_);
  EXPECT_EQ(RunCommand(apply, kCommandSaver), 0);
  EXPECT_TRUE(shown.contains(QString::fromStdString("Cannot save file \"" + missing + "/cut.html\"."))) << shown.toStdString();
}

TEST_F(LanyardModuleTest, ButtonToolDrawsTheStoredButtonIntoThePicture) {
  // The tool draws into the picture it is given, so the comparison needs a copy taken before.
  CPicture original;
  ASSERT_EQ(original.Copy(&picture_), 1);
  portolan_test::Call apply(kCallApply, 0, "", &picture_);
  EXPECT_EQ(RunCommand(apply, kCommandFilter), 1);
  // Default sides: the left border (10 % of 60 = 6 pixels) lightened, the inside unchanged.
  EXPECT_GT(picture_.GetRow(20)[3 * 1 + 2], original.GetRow(20)[3 * 1 + 2]);
  // Pixel 30 of row 20 is at the centre, far from the 6-pixel border; its 3 bytes are blue, green
  // and red.
  EXPECT_EQ(std::memcmp(picture_.GetRow(20) + 3 * 30, original.GetRow(20) + 3 * 30, 3), 0);
  portolan_test::Call other(kCallProbe, 0, "", &picture_);
  EXPECT_EQ(RunCommand(other, kCommandFilter), 0);
}

TEST_F(LanyardModuleTest, SpeedDefaultsAndIsStoredAtExit) {
  // The speed is read by init and written by exit, so a test value has to be stored between an
  // exit and the next init. This exit closes the init of SetUp, and the last init below is left
  // open for the exit in TearDown.
  Lanyard().exit();
  EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, kOptionsKey, "BPS", "<none>"), "28800");
  WriteRegistryString(RegistryRoot::CurrentUser, kOptionsKey, "BPS", "-5");
  ASSERT_EQ(Lanyard().init(), 1);
  Lanyard().exit();
  EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, kOptionsKey, "BPS", "<none>"), "28800")
      << "a damaged stored speed falls back to the default";
  WriteRegistryString(RegistryRoot::CurrentUser, kOptionsKey, "BPS", "56000");
  ASSERT_EQ(Lanyard().init(), 1);
}

}  // namespace
