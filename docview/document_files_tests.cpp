/*
 * Runs the opening, saving and pasting of documents against recording ports, with real files in a
 * temporary folder. Pictures use a one-line text format, TESTPIC with width, height, red, green
 * and blue, so a test can write one as a string and compare the saved text. A test opens or pastes
 * something and then reads what the ports gathered: documents, messages and recent files. Dialog
 * answers come from functions that the tests put into DocPorts. The full-disk case runs in a child
 * process and reports through its exit status.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>

#include "dialogs/dialog_errors.h"
#include "docview/docview_test_support.h"
#include "picture/clipboard_transfer.h"
#include "picture/composition.h"
#include "picture/native_records.h"
#include "picture/sprite.h"
#include "picture/sprite_clipboard.h"
#include "platform/available_memory.h"
#include "platform/clipboard.h"

namespace {

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A file that cannot be opened gives an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DocumentFilesTest : public ::testing::Test {
 protected:
  RecordingPorts ports;
  TestModulePorts modules;
  testsupport::TempFolder folder;
};

TEST_F(DocumentFilesTest, OpensAPictureThroughTheLoaderAndSavesItThroughTheSaver) {
  WriteText(folder.File("red.tst"), "TESTPIC 4 3 200 10 20");
  ASSERT_EQ(OpenAnyFile(folder.File("red.tst"), true), 1);
  ASSERT_EQ(ports.documents.size(), 1u);
  COrvexKyPictureDoc& document = *ports.documents[0];
  EXPECT_EQ(document.GetTitle(), "red.tst");
  EXPECT_FALSE(document.IsModified());
  EXPECT_EQ(document.GetPicture()->GetFormatName(), "Test Picture");
  uint8_t pixel[3];
  // (3, 2) is the last pixel of the 4 x 3 picture. Pixels are stored blue, green, red, so the
  // file's first colour value, 200, is found at index 2.
  document.GetPicture()->GetPixel(3, 2, pixel);
  EXPECT_EQ(pixel[2], 200);
  EXPECT_EQ(ports.recent, std::vector<std::string>{folder.File("red.tst")});

  modules.AnswerSaveWith(folder.File("copy.tst"));
  // Marked as modified first, so the check after Save shows that saving clears the mark.
  document.SetModifiedFlag(true);
  EXPECT_EQ(document.Save(), 1);
  EXPECT_FALSE(document.IsModified());
  EXPECT_EQ(document.GetTitle(), "copy.tst");
  // The newline at the end comes from the saver; the file that was opened had none.
  EXPECT_EQ(ReadText(folder.File("copy.tst")), "TESTPIC 4 3 200 10 20\n");
}

TEST_F(DocumentFilesTest, UnknownAndMissingFilesAreReported) {
  WriteText(folder.File("junk.bin"), "not a picture");
  EXPECT_EQ(OpenAnyFile(folder.File("junk.bin"), true), 0);
  EXPECT_EQ(OpenAnyFile(folder.File("absent.tst"), true), 0);
  // Both failures return 0 but differ in their text: an unreadable file is named by its file name
  // alone, a missing one by its full path.
  ASSERT_EQ(ports.messages.size(), 2u);
  EXPECT_EQ(ports.messages[0].caption, "Orvex Ky - Error Message");
  EXPECT_EQ(ports.messages[0].text,
            "Cannot load file \"junk.bin\".\n.File type is unknown, or Orvex Ky hasn't the associate loader (plug-in).");
  EXPECT_EQ(ports.messages[1].text,
            "File \"" + folder.File("absent.tst") + "\" does not exist or was damaged by a disk error.");
  EXPECT_TRUE(ports.documents.empty());
}

TEST_F(DocumentFilesTest, CancelledLoadGivesNoMessageAndNoDocument) {
  WriteText(folder.File("a.tst"), "TESTPIC 4 3 1 2 3");
  DocPorts().loadPicture = [](const std::string&, bool, const ProgressOps*) { return ModuleLoadResult{nullptr, true}; };
  // A cancelled load returns 0 just like a failed one; the flag checked below is what tells the
  // two apart.
  EXPECT_EQ(OpenAnyFile(folder.File("a.tst"), true), 0);
  EXPECT_TRUE(ports.messages.empty());
  EXPECT_TRUE(ports.documents.empty());
  EXPECT_TRUE(FileLayer().cancelled);
}

TEST_F(DocumentFilesTest, ProbedSizeAbove32000IsRefused) {
  // With only 2 rows the picture needs little memory, so it is the side of 32001 that gets it
  // refused.
  WriteText(folder.File("huge.tst"), "TESTPIC 32001 2 1 2 3");
  EXPECT_EQ(OpenAnyFile(folder.File("huge.tst"), false), 0);
  EXPECT_TRUE(ports.documents.empty());
  ASSERT_EQ(ports.messages.size(), 1u);
}

TEST_F(DocumentFilesTest, APictureTheMachineCannotHoldIsRefusedNamingItsSizeWhereverAFileIsOpened) {
  const std::string path = folder.File("large.tst");
  WriteText(path, "TESTPIC 4000 4000 1 2 3");
  DocPorts().askOpenPaths = [path](const NativeFileDialog&) { return std::vector<std::string>{path}; };
  // 48 shifted by 20 bits is 50,331,648 bytes, less than the picture needs.
  constexpr std::uint64_t kAvailable = std::uint64_t{48} << 20;  // the picture takes 64 MB
  const std::string told = OutOfMemoryText(RefusedPicture{4000, 4000, PictureMemoryBytes(4000, 4000), kAvailable});
  // The three ways in answer a refusal differently: File Open still returns 1 although no document
  // was made, the other two return 0. The message must be the same for each and come once.
  const struct {
    const char* where;
    std::function<void()> open;
  } openings[] = {
      {"command line", [&] { EXPECT_EQ(OpenAnyFile(path, true), 0); }},
      {"File Open", [] { EXPECT_EQ(LoadFilesWithDialog(true), 1); }},
      {"Insert", [] { EXPECT_EQ(LoadFilesForInsert(false), 0); }},
  };
  for (const auto& [where, open] : openings) {
    ports.messages.clear();
    {
      // The inner block ends the memory limit before the checks, so the last open of this test
      // runs without it.
      platform::ScopedAvailableMemory machine(kAvailable);
      open();
    }
    ASSERT_EQ(ports.messages.size(), 1u) << where;
    EXPECT_EQ(ports.messages[0].caption, "Orvex Ky") << where;
    EXPECT_EQ(ports.messages[0].text, told) << where;
  }
  // A refused picture leaves nothing behind: no document, no recent file and no entry in the
  // insert list.
  EXPECT_TRUE(ports.documents.empty());
  EXPECT_TRUE(ports.recent.empty());
  EXPECT_TRUE(FileLayer().insert.pictures.empty());
  // With the memory there the same file opens.
  ports.messages.clear();
  EXPECT_EQ(OpenAnyFile(path, true), 1);
  EXPECT_TRUE(ports.messages.empty());
}

TEST_F(DocumentFilesTest, ALoadedPictureBecomesTheDocumentsPictureWithoutACopy) {
  WriteText(folder.File("red.tst"), "TESTPIC 400 300 200 10 20");
  const uint8_t* loadedPixels = nullptr;
  DocPorts().loadPicture = [&](const std::string& path, bool quiet, const ProgressOps*) {
    ModuleLoadResult loaded = modules.Load(path, quiet);
    // The address is noted before the picture is handed on; finding the same address in the
    // document proves that the pixels moved and were not copied.
    loadedPixels = loaded.picture ? loaded.picture->GetBits() : nullptr;
    return loaded;
  };
  ASSERT_EQ(OpenAnyFile(folder.File("red.tst"), true), 1);
  ASSERT_EQ(ports.documents.size(), 1u);
  const CPicture& picture = *ports.documents[0]->GetPicture();
  // Without this check, a load without a picture and a document without pixels would both give
  // null and compare as equal.
  ASSERT_NE(loadedPixels, nullptr);
  EXPECT_EQ(picture.GetBits(), loadedPixels);
  EXPECT_EQ(picture.GetFormatName(), "Test Picture");
  EXPECT_EQ(picture.GetFilePath(), folder.File("red.tst"));
  EXPECT_EQ(picture.GetAlpha(399, 299), 255);
}

TEST_F(DocumentFilesTest, CompositionNamedBmpOpensAsComposition) {
  CComposition composition;
  auto background = FilledPicture(6, 4, 1, 2, 3);
  composition.AdoptBackground(std::move(background));
  auto* sprite = new CSprite(1, 1);
  sprite->Create(2, 2);
  composition.AddSprite(sprite, false);
  ASSERT_EQ(WriteCompositionFile(folder.File("scene.bmp"), &composition, nullptr), 1);
  // The file has a picture's extension but a composition's content, and the content decides.
  ASSERT_EQ(OpenAnyFile(folder.File("scene.bmp"), false), 1);
  ASSERT_EQ(ports.documents.size(), 1u);
  COrvexKyPictureDoc& document = *ports.documents[0];
  EXPECT_TRUE(document.IsCompositionMode());
  EXPECT_EQ(document.GetComposition()->GetSpriteCount(false), 1);
  EXPECT_EQ(document.GetTitle(), "scene.bmp");
  EXPECT_EQ(document.ShownPicture()->GetWidth(), 6);
}

// An opened composition is the file as it stands: unmodified, and saved to that file (its dialog starts
// there) also after a trip through picture mode.
TEST_F(DocumentFilesTest, AnOpenedCompositionIsUnmodifiedAndSavesToItsOwnFile) {
  const std::string path = folder.File("scene.ovc");
  ASSERT_EQ(WriteOneSpriteComposition(path, 6, 4, 1, 1, 2), 1);
  ASSERT_EQ(OpenAnyFile(path, false), 1);
  ASSERT_EQ(ports.documents.size(), 1u);
  COrvexKyPictureDoc& document = *ports.documents[0];
  EXPECT_FALSE(document.IsModified());
  // The first call leaves composition mode and the second, with the last flag set, returns to it;
  // the document must still know its file afterwards.
  document.SetChannelFlags(ChannelFlags{});
  document.SetChannelFlags(ChannelFlags{0, 0, 0, 0, 1});
  std::string startPath;
  // The answer is the same path whatever the dialog offers, so only the noted startPath shows that
  // the document remembered its file.
  DocPorts().askSavePath = [&](const NativeFileDialog& dialog) {
    startPath = dialog.startPath;
    return path;
  };
  EXPECT_EQ(document.Save(), 1);
  EXPECT_EQ(startPath, path);
  EXPECT_TRUE(ports.messages.empty());
}

TEST_F(DocumentFilesTest, SpriteFileOfAGroupOpensAsTheGroupDrawnIntoOnePicture) {
  CSprite group(0, 0);
  for (int k = 0; k < 2; ++k) {
    // Child 0 covers x 1 to 3 and y 0 to 2, child 1 covers x 4 to 6 and y 2 to 4, ends excluded.
    // Their joint box is 5 x 4 and starts at x 1.
    auto* child = new CSprite(3 * k + 1, 2 * k);
    child->Create(2, 2);
    // Six bytes are one row of two pixels with three bytes each; the children get the values 60
    // and 120.
    for (int y = 0; y < 2; ++y) std::memset(child->GetRow(y), 60 * (k + 1), 6);
    group.AddChild(child, false);
  }
  const std::string path = folder.File("pair.ovs");
  ASSERT_EQ(WriteSpriteFile(path, &group, nullptr), 1);
  ASSERT_EQ(OpenAnyFile(path, false), 1);
  ASSERT_EQ(ports.documents.size(), 1u);
  const CPicture& picture = *ports.documents[0]->GetPicture();
  ASSERT_TRUE(picture.HasPixels());
  EXPECT_EQ(picture.GetWidth(), 5);  // from x 1 to 6
  EXPECT_EQ(picture.GetHeight(), 4);
  EXPECT_EQ(picture.GetRow(0)[0], 60);
  // Pixel 4 of row 3 is the picture's lower-right corner, x 5 in the group, and so belongs to the
  // second child.
  EXPECT_EQ(picture.GetRow(3)[3 * 4], 120);
  EXPECT_EQ(picture.GetAlpha(4, 0), 0);  // between the two children
  EXPECT_EQ(ports.documents[0]->GetTitle(), "pair.ovs");
  const std::unique_ptr<CPicture> loaded = LoadFileAsPicture(path, true, nullptr);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetWidth(), 5);
}

TEST_F(DocumentFilesTest, UntitledPicturesAreNumberedFromZero) {
  for (int i = 0; i < 2; ++i) {
    auto picture = FilledPicture(2, 2, 0, 0, 0);
    // With false the document takes a copy and the picture stays with the unique_ptr; with true it
    // would be deleted twice.
    ASSERT_EQ(CreatePictureDocument(picture.get(), false), 1);
  }
  ASSERT_EQ(ports.documents.size(), 2u);
  // The counter belongs to the process-wide file layer, so these names also need it to be at 0
  // when the test starts.
  EXPECT_EQ(ports.documents[0]->GetTitle(), "Untitled-0");
  EXPECT_EQ(ports.documents[1]->GetTitle(), "Untitled-1");
  EXPECT_TRUE(ports.documents[1]->IsModified());
}

// Runs the body in a child process whose file size limit is `limit` bytes; its exit status.
template <typename Body>
int RunWithFileSizeLimit(rlim_t limit, Body body) {
  // An ordinary process cannot raise a hard limit again once it is lowered, so this happens in a
  // child. The child works on a copy of the test's memory: changes to files remain, but of its
  // results only the exit status comes back.
  const pid_t child = fork();
  if (child == 0) {
    // By default this signal ends the process. Ignored, it lets a write past the limit fail with
    // an error, much as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit cap{limit, limit};
    setrlimit(RLIMIT_FSIZE, &cap);
    // _exit runs no destructors, so the child does not clean up the fixture's objects, such as the
    // temporary folder the parent still needs.
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  // The body used here returns 0 or 1, so 99 stands apart as a child that did not exit normally.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST_F(DocumentFilesTest, FullDiskKeepsThePreviousCompositionFile) {
  const std::string path = folder.File("kept.ovc");
  CComposition small;
  small.AdoptBackground(FilledPicture(4, 4, 9, 9, 9));
  ASSERT_EQ(WriteCompositionFile(path, &small, nullptr), 1);
  const std::string before = ReadText(path);

  // The limit is the old file's size plus 64 bytes, too little for the 300 x 300 composition to be
  // written whole.
  const int status = RunWithFileSizeLimit(before.size() + 64, [&] {
    COrvexKyPictureDoc document;
    auto composition = std::make_unique<CComposition>();
    composition->AdoptBackground(FilledPicture(300, 300, 7, 7, 7));
    document.SetComposition(std::move(composition));
    DocPorts().askSavePath = [&](const NativeFileDialog&) { return path; };
    const int result = document.Save();
    const bool told = !ports.messages.empty() && ports.messages.back().text == "Cannot save file \"" + path + "\".";
    // A failed expectation in the child would not reach the parent's test result, so the
    // conditions are folded into the exit status: 0 when Save failed, the document is still
    // modified and the user was told.
    return result == 0 && document.IsModified() && told ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadText(path), before);
}

TEST(ClampRectToPictureTest, OrdersAndClamps) {
  CPicture picture;
  picture.Create(10, 8);
  // Ordering gives x -3 to 12 and y 2 to 5; clamping to the 10 x 8 picture then cuts x to 0 to 10.
  // The upper end may equal the width, as it is excluded.
  int x0 = 12, y0 = 5, x1 = -3, y1 = 2;
  EXPECT_EQ(ClampRectToPicture(&picture, &x0, &y0, &x1, &y1), 1);
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(y0, 2);
  EXPECT_EQ(x1, 10);
  EXPECT_EQ(y1, 5);
  int a = 11, b = 0, c = 20, d = 3;
  // x 11 to 20 begins beyond the width of 10, so nothing is left to clamp and the corners keep
  // their values.
  EXPECT_EQ(ClampRectToPicture(&picture, &a, &b, &c, &d), 0);
  EXPECT_EQ(a, 11);
}

}  // namespace

namespace {

// Paste as new image: sprites on the clipboard are drawn together over the background colour into one new
// picture; a picture on the clipboard opens as it is; an empty clipboard makes nothing.
TEST(PasteAsNewDocumentTest, OpensTheClipboardsSpritesOrPictureAsANewDocument) {
  RecordingPorts ports;
  DocPorts().backgroundColor = [] { return std::array<uint8_t, 3>{1, 2, 3}; };
  platform::MemoryClipboard clipboard;
  platform::InstallClipboardBackend(&clipboard);

  EXPECT_FALSE(ClipboardOffersPaste());
  EXPECT_EQ(PasteAsNewDocument(false, platform::kClipboardDib), 0);
  EXPECT_TRUE(ports.documents.empty());

  auto picture = FilledPicture(7, 5, 10, 20, 30);
  ASSERT_EQ(SetClipboardPicture(picture.get()), 1);
  EXPECT_TRUE(ClipboardOffersPaste());
  ASSERT_EQ(PasteAsNewDocument(false, platform::kClipboardDib), 1);
  ASSERT_EQ(ports.documents.size(), 1u);
  EXPECT_EQ(ports.documents[0]->GetPicture()->GetWidth(), 7);
  EXPECT_EQ(ports.documents[0]->GetPicture()->GetHeight(), 5);

  // Two sprites 4 pixels apart: the new picture is their joint box, the gap in the background colour.
  CSprite left(0, 0), right(6, 0);
  ASSERT_EQ(left.Create(2, 2), 1);
  ASSERT_EQ(right.Create(2, 3), 1);
  CSprite* both[] = {&left, &right};
  const uint8_t black[3] = {0, 0, 0};
  ASSERT_EQ(CopySpritesToClipboard(both, 2, black), 1);
  // The bitmap format is asked for again, yet the sprites on the clipboard are what gets drawn.
  // The right one ends at 6 + 2 = 8 and is 3 high, which gives 8 x 3.
  ASSERT_EQ(PasteAsNewDocument(false, platform::kClipboardDib), 1);
  ASSERT_EQ(ports.documents.size(), 2u);
  const CPicture& joined = *ports.documents[1]->GetPicture();
  EXPECT_EQ(joined.GetWidth(), 8);
  EXPECT_EQ(joined.GetHeight(), 3);
  uint8_t gap[3];
  // x 4 lies between the left sprite's end at 2 and the right one's start at 6. The colour there
  // comes from the backgroundColor port, not from the black passed when copying.
  joined.GetPixel(4, 1, gap);
  EXPECT_EQ((std::array<uint8_t, 3>{gap[0], gap[1], gap[2]}), (std::array<uint8_t, 3>{1, 2, 3}));
  // The clipboard is a local object, so its address must not stay installed once the test returns.
  platform::InstallClipboardBackend(nullptr);
}

}  // namespace
