/*
 * Drives the bridge's runtime library through its text commands, then the whole module through the
 * bridge. A session runs in a fixed order: open an instance, name the library with BIBLI, open the
 * project with PROJET, and only then set variables with AFFICHE, run procedures with EXECUTE and
 * read results with RECUPERE. Values stay in the runtime between commands, so GreltNomFichier
 * carries a path in and, after GRELT_INFO, the description out. Broken files must come back as a
 * plain answer, not as a failed command.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/format_test_support.h"
#include "include/windev_runtime.h"
#include "modules/portolan/portolan_test_support.h"
#include "platform/dynamic_library.h"
#include "testsupport/outside_tools.h"

namespace {

using namespace portolan_test;

// The runtime library as the bridge binds it, with one instance open for each test.
class RuntimeTest : public ::testing::Test {
 protected:
  // The library is opened once and shared by the tests of the suite; the instance is what each
  // test gets anew.
  static void SetUpTestSuite() {
    ASSERT_TRUE(library_.Open(kProduct + "programs/wd503exe.so")) << library_.Error();
  }
  void SetUp() override {
    call_ = library_.GetFunction<WDCALLCProc>("WDCALLC");
    getBitmap_ = library_.GetFunction<WDGetBitmapProc>("WDGetBitmap");
    ASSERT_NE(call_, nullptr);
    ASSERT_EQ(library_.GetFunction<WDInitInstanceProc>("WDInitInstance")(), 1);
  }
  // Closes the instance from SetUp, so the next test starts with no library open, which the first
  // test below relies on.
  void TearDown() override { library_.GetFunction<FinInstanceProc>("FinInstance")(); }

  // The size told to the runtime may be smaller than the real buffer, which lets a test check
  // truncation. The answer is copied even when the command fails, so the error word can be read
  // too.
  int Send(const std::string& command, std::string* answer = nullptr, uint32_t size = kWdAnswerSize) {
    char text[kWdAnswerSize] = {};
    const int done = call_(command.c_str(), text, size);
    if (answer) *answer = text;
    return done;
  }
  // The order matters: PROJET is refused until BIBLI has opened a library.
  void OpenLibrary() {
    ASSERT_EQ(Send("BIBLI,disque," + kProduct + "programs/grelt2.wdl"), 1);
    ASSERT_EQ(Send("PROJET,DdeServ.WDP"), 1);
  }

  static inline platform::DynamicLibrary library_;
  WDCALLCProc call_ = nullptr;
  WDGetBitmapProc getBitmap_ = nullptr;
  testsupport::TempFolder folder_;
};

TEST_F(RuntimeTest, OnlyTheListedCommandsAreAcceptedAndAnswersStayInTheirBuffer) {
  std::string answer;
  EXPECT_EQ(Send("PROJET,DdeServ.WDP", &answer), 0);  // no library yet
  EXPECT_EQ(answer, "ERR");
  // The file exists and can be read, so it is its content that gets it refused.
  testsupport::WriteFileBytes(folder_.File("fake.wdl"), "not a library\n");
  EXPECT_EQ(Send("BIBLI,disque," + folder_.File("fake.wdl")), 0);
  OpenLibrary();
  // The library is open by now, so these refusals come from the commands themselves: an unlisted
  // procedure, a verb that is not accepted, an unknown variable and an empty variable name.
  EXPECT_EQ(Send("EXECUTE,FORMAT_DISK"), 0);
  EXPECT_EQ(Send("LANCE,GRELT_INFO"), 0);
  EXPECT_EQ(Send("RECUPERE,Nothing"), 0);
  EXPECT_EQ(Send("AFFICHE,=value"), 0);

  // Everything after the first '=' is the value: a name with ',' and '=' changes no command.
  const std::string name = "/x/a,EXECUTE,GRELT_RAZ=b.ico";
  // The blank before the comma is accepted; other calls below leave it out.
  EXPECT_EQ(Send("AFFICHE ,GreltNomFichier=" + name), 1);
  EXPECT_EQ(Send("RECUPERE,GreltNomFichier", &answer), 1);
  EXPECT_EQ(answer, name);
  // Eight bytes hold seven characters and the ending zero, so the answer is cut to "/x/a,EX" and
  // the command still succeeds.
  EXPECT_EQ(Send("RECUPERE,GreltNomFichier", &answer, 8), 1);
  EXPECT_EQ(answer, "/x/a,EX");
}

TEST_F(RuntimeTest, InformationLoadAndResetWorkOnTheNamedFile) {
  OpenLibrary();
  const std::string ico =
      formats_test::Convert(folder_, formats_test::MakeSource(folder_, 24, 16), "-alpha off", "ico:r.ico");
  std::string answer;
  ASSERT_EQ(Send("AFFICHE ,GreltNomFichier=" + ico), 1);
  ASSERT_EQ(Send("EXECUTE ,GRELT_INFO"), 1);
  ASSERT_EQ(Send("RECUPERE,GreltNomFichier", &answer), 1);
  // The ten characters cover the word, the width and the height; the depth after them is left
  // open.
  EXPECT_EQ(answer.substr(0, 10), "ICO 24 16 ");

  // GRELT_INFO has replaced the path in this variable by its answer, so the path must be set again
  // before loading.
  ASSERT_EQ(Send("AFFICHE,GreltNomFichier=" + ico), 1);
  ASSERT_EQ(Send("EXECUTE,GRELT_LOAD"), 1);
  ASSERT_EQ(Send("RECUPERE,GreltHandle", &answer), 1);
  // The handle travels as decimal text and is turned back into a number for WDGetBitmap.
  const intptr_t handle = std::stoll(answer);
  WDBitmap bitmap{};
  ASSERT_EQ(getBitmap_(handle, &bitmap), 1);
  EXPECT_EQ(bitmap.width, 24u);
  EXPECT_EQ(bitmap.height, 16u);
  // GRELT_RAZ gives up the loaded picture, after which the old handle no longer finds one.
  ASSERT_EQ(Send("EXECUTE,GRELT_RAZ"), 1);
  EXPECT_EQ(getBitmap_(handle, &bitmap), 0);

  // The first case is recognised by its first four bytes alone and has no size to report. The icon
  // case is six bytes long and announces one image, which would need 6 + 16 = 22 bytes, so it is
  // refused.
  struct Case {
    std::string bytes, answer;
  } cases[] = {{std::string("\xD7\xCD\xC6\x9A", 4) + std::string(40, '\0'), "WMF 0 0 0"},
               {"plain text", "BAD 0 0 0"},
               {std::string("\0\0\1\0\1\0", 6), "BAD 0 0 0"},  // an icon directory without its entry
               {"II*\0\x08\0\0\0", "BAD 0 0 0"}};
  for (const Case& c : cases) {
    const std::string path = folder_.File("case");
    testsupport::WriteFileBytes(path, c.bytes);
    ASSERT_EQ(Send("AFFICHE ,GreltNomFichier=" + path), 1);
    ASSERT_EQ(Send("EXECUTE ,GRELT_INFO"), 1);
    ASSERT_EQ(Send("RECUPERE,GreltNomFichier", &answer), 1);
    EXPECT_EQ(answer, c.answer);
    // The command succeeds even without a picture; only the handle 0 tells that nothing was
    // loaded.
    ASSERT_EQ(Send("EXECUTE,GRELT_LOAD"), 1);
    ASSERT_EQ(Send("RECUPERE,GreltHandle", &answer), 1);
    EXPECT_EQ(answer, "0");
  }
}

TEST_F(RuntimeTest, CutAndDamagedIconsAreAnsweredWithoutReadingPastThem) {
  OpenLibrary();
  const std::string ico =
      formats_test::Convert(folder_, formats_test::MakeSource(folder_, 16, 16), "-alpha off", "ico:whole.ico");
  const std::string whole = testsupport::ReadFileBytes(ico);
  ASSERT_GT(whole.size(), 100u);
  std::string damaged = whole;
  // The size field of the first directory entry starts at 6 + 8 = 14. Its low bytes FF 7F make it
  // at least 32767, far more than follows in the file.
  damaged[14] = '\xFF';  // an image size beyond the file
  damaged[15] = '\x7F';
  std::vector<std::string> files = {damaged};
  // Steps of seven cut inside the header, the directory and the image data. The cut at 22 leaves
  // the complete directory and not one byte of the image.
  for (size_t cut = 1; cut < whole.size(); cut += 7) files.push_back(whole.substr(0, cut));
  std::string answer;
  for (const std::string& bytes : files) {
    const std::string path = folder_.File("cut.ico");
    testsupport::WriteFileBytes(path, bytes);
    ASSERT_EQ(Send("AFFICHE,GreltNomFichier=" + path), 1);
    ASSERT_EQ(Send("EXECUTE,GRELT_LOAD"), 1);
    ASSERT_EQ(Send("RECUPERE,GreltHandle", &answer), 1);
    EXPECT_EQ(answer, "0") << bytes.size();
  }
}

// The bridge takes the runtime and its library file only from absolute product folders.
class BridgeFolders : public PortolanFixture {
 protected:
  // Both steps of the fixture are emptied because the test must store a wrong path before the init
  // reads it; it calls init and exit itself.
  void SetUp() override {}
  void TearDown() override {}
};

TEST_F(BridgeFolders, ARelativeLibraryPathIsReplacedByTheProductsOwn) {
  TestApplication();
  WriteRegistryString(RegistryRoot::CurrentUser, kProductKey, kProductDirValue, kProduct);
  WriteRegistryString(RegistryRoot::CurrentUser, "Software\\Brelix\\Grelt\\", "Grelt2", "grelt2.wdl");
  ASSERT_EQ(Module().init(), 1);
  EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, "Software\\Brelix\\Grelt\\", "Grelt2", ""),
            kProduct + "programs/grelt2.wdl");
  // The comma and the equals sign in the name check that a path gets through the text commands in
  // one piece. Id 11 is the icon loader, which goes through the library.
  const std::string ico = formats_test::Convert(folder_, formats_test::MakeSource(folder_, 8, 8), "-alpha off",
                                                "ico:" + std::string("a,b=c.ico"));
  Call probe(kCallProbe, 11, ico);
  EXPECT_EQ(probe.Run(kCommandLoader), 1);
  EXPECT_EQ(probe.desc.width, 8u);
  Module().exit();
}

}  // namespace
