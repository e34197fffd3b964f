// Every maker of a picture in the documents, with the system refusing the memory of its pictures at each
// allocation in turn: a document that cannot hold its picture is not made, a command that cannot make its
// picture changes nothing and leaves no undo step, and each says so once, naming the picture's size.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include "dialogs/dialog_errors.h"
#include "dialogs/testdata/refusal_text.h"
#include "docview/docview_test_support.h"
#include "docview/picture_command_ids.h"
#include "docview/picture_dialog_ports.h"
#include "picture/clipboard_transfer.h"
#include "picture/composition.h"
#include "picture/native_records.h"
#include "picture/options.h"
#include "picture/sprite.h"
#include "platform/clipboard.h"
#include "platform/large_blocks.h"
#include "testsupport/picture_fixtures.h"

namespace {

// The blocks of the tests' pictures of 400 x 300 pixels, their alpha planes among them.
constexpr size_t kPictureBlock = 64 << 10;

std::string Told(int width, int height) {
  return OutOfMemoryText(RefusedPicture{width, height, PictureMemoryBytes(width, height), 0});
}

// One maker: `prepare` runs with all the memory it asks for, then `make` with the first blocks given and
// the rest refused. `made` tells whether it made its picture; after a refusal `unchanged` must hold and
// the message name `told` (any size when empty).
struct Maker {
  const char* name;
  std::function<void()> prepare;
  std::function<void()> make;
  std::function<bool()> made;
  std::function<bool()> unchanged;
  std::string told;
};

class PictureRefusalTest : public ::testing::Test {
 protected:
  // The documents keep undo steps.
  PictureRefusalTest() : undoLevel_(std::exchange(AppliedOptions().UndoLevel, 4)) {
    platform::InstallClipboardBackend(&clipboard_);
  }
  ~PictureRefusalTest() override {
    platform::InstallClipboardBackend(nullptr);
    AppliedOptions().UndoLevel = undoLevel_;
  }

  // Runs the maker with 0, 1, 2, ... blocks given until it makes its picture.
  void ExpectEachRefusalSaid(const Maker& maker) {
    for (int allowed = 0;; ++allowed) {
      ASSERT_LT(allowed, 12) << maker.name;
      if (maker.prepare) maker.prepare();
      ports_.messages.clear();
      {
        platform::ScopedFailingBlocks failing(kPictureBlock, allowed);
        maker.make();
      }
      if (maker.made()) {
        EXPECT_TRUE(ports_.messages.empty()) << maker.name;
        EXPECT_GT(allowed, 0) << maker.name;
        return;
      }
      const std::string given = std::string(maker.name) + " with " + std::to_string(allowed) + " blocks given";
      EXPECT_TRUE(maker.unchanged()) << given;
      ASSERT_EQ(ports_.messages.size(), 1u) << given;
      EXPECT_EQ(ports_.messages[0].caption, "Orvex Ky") << given;
      if (maker.told.empty()) {
        EXPECT_TRUE(dialogs_test::TellsARefusedPicture(ports_.messages[0].text))
            << given << ": " << ports_.messages[0].text;
      } else {
        EXPECT_EQ(ports_.messages[0].text, maker.told) << given;
      }
    }
  }

  // A document of a 400 x 300 picture, made with all the memory it asks for.
  COrvexKyPictureDoc& OpenDocument() {
    EXPECT_EQ(CreatePictureDocument(std::move(*FilledPicture(400, 300, 4, 5, 6))), 1);
    return *ports_.documents.back();
  }

  int undoLevel_;
  RecordingPorts ports_;
  TestModulePorts modules_;
  testsupport::TempFolder folder_;
  platform::MemoryClipboard clipboard_;
};

TEST_F(PictureRefusalTest, ADocumentThatCannotHoldItsPictureIsNotMade) {
  std::ofstream(folder_.File("red.tst")) << "TESTPIC 400 300 200 10 20";
  CComposition composition;
  composition.AdoptBackground(FilledPicture(400, 300, 1, 2, 3));
  auto* sprite = new CSprite(5, 5);
  ASSERT_EQ(sprite->Create(400, 300), 1);
  composition.AddSprite(sprite, false);
  ASSERT_EQ(WriteCompositionFile(folder_.File("scene.ovc"), &composition, nullptr), 1);
  const auto clipboardPicture = FilledPicture(400, 300, 7, 8, 9);
  ASSERT_EQ(SetClipboardPicture(clipboardPicture.get()), 1);
  std::unique_ptr<CPicture> newPicture;
  DialogPorts().newPicture = [&newPicture] { return std::move(newPicture); };
  DocPorts().askOpenPaths = [this](const NativeFileDialog&) {
    return std::vector<std::string>{folder_.File("scene.ovc")};
  };

  size_t documents = 0;
  const auto count = [&] { documents = ports_.documents.size(); };
  const auto oneMore = [&] { return ports_.documents.size() == documents + 1; };
  const auto none = [&] { return ports_.documents.size() == documents; };
  const Maker makers[] = {
      {"open", count, [&] { OpenAnyFile(folder_.File("red.tst"), true); }, oneMore, none, Told(400, 300)},
      {"composition file", count, [&] { OpenAnyFile(folder_.File("scene.ovc"), true); }, oneMore, none,
       Told(400, 300)},
      {"Load Composition", count, [] { LoadCompositionsWithDialog(true); }, oneMore, none, Told(400, 300)},
      {"New Picture",
       [&] {
         count();
         newPicture = FilledPicture(400, 300, 9, 9, 9);
       },
       [] { NewPictureDocument(); }, oneMore, none, Told(400, 300)},
      {"paste as new image", count, [] { PasteAsNewDocument(false, platform::kClipboardDib); }, oneMore, none,
       Told(400, 300)},
  };
  for (const Maker& maker : makers) {
    ExpectEachRefusalSaid(maker);
    ASSERT_FALSE(ports_.documents.empty());
    EXPECT_EQ(ports_.documents.back()->ShownPicture()->GetWidth(), 400) << maker.name;
  }
  // Only the files that opened joined the recent files.
  EXPECT_EQ(ports_.recent,
            std::vector<std::string>({folder_.File("red.tst"), folder_.File("scene.ovc"), folder_.File("scene.ovc")}));
}

TEST_F(PictureRefusalTest, ACommandThatCannotMakeItsPictureChangesNothingAndLeavesNoUndoStep) {
  COrvexKyPictureDoc& turned = OpenDocument();
  CPicture before;
  ASSERT_TRUE(before.Copy(turned.GetPicture()));
  COrvexKyPictureDoc& pastedInto = OpenDocument();
  const auto clipboardPicture = FilledPicture(400, 300, 7, 8, 9);
  ASSERT_EQ(SetClipboardPicture(clipboardPicture.get()), 1);

  // A composition whose current sprite the Composition tools resize.
  COrvexKyPictureDoc& composed = OpenDocument();
  auto composition = std::make_unique<CComposition>();
  composition->AdoptBackground(FilledPicture(400, 300, 1, 2, 3));
  auto* sprite = new CSprite(0, 0);
  ASSERT_TRUE(testsupport::FillPattern(*sprite, 400, 300, true));
  composition->AddSprite(sprite, false);
  ASSERT_EQ(composed.SetComposition(std::move(composition)), 1);
  composed.SetCurrentSprite(sprite, false, true);
  CPicture spriteBefore;
  ASSERT_TRUE(spriteBefore.Copy(sprite));

  const Maker makers[] = {
      {"quarter turn", nullptr, [&] { turned.RunPictureCommand(kCmdRotate90); },
       [&] { return turned.GetPicture()->GetWidth() == 300; },
       [&] { return testsupport::SamePixels(*turned.GetPicture(), before) && !turned.CanUndo(); }, ""},
      {"paste into a picture", nullptr, [&] { pastedInto.OnPaste(); },
       [&] { return pastedInto.GetCurrentSprite() != nullptr; },
       [&] { return pastedInto.GetCurrentSprite() == nullptr; }, Told(400, 300)},
      {"Composition tools resize", nullptr, [&] { composed.TransformSprite(4, 500, 360); },
       [&] { return sprite->CPicture::GetWidth() == 500; },
       [&] { return testsupport::SamePixels(*sprite, spriteBefore) && !composed.CanUndo(); }, ""},
  };
  for (const Maker& maker : makers) ExpectEachRefusalSaid(maker);
  EXPECT_TRUE(turned.CanUndo());
  EXPECT_TRUE(composed.CanUndo());
}

}  // namespace
