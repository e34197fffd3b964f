// The dialogs that make pictures, on a machine with less memory available than the picture takes, and with
// a system that refuses the memory the check let through: each says so, naming the picture's size, and
// leaves the picture and its undo steps as they were.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <functional>

#include "dialogs/canvas_dlg.h"
#include "dialogs/color_depth_dlg.h"
#include "dialogs/colors_enhancement_dlg.h"
#include "dialogs/dialog_errors.h"
#include "dialogs/new_picture_dlg.h"
#include "dialogs/resize_dlg.h"
#include "dialogs/rotate_dlg.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "dialogs/testdata/refusal_text.h"
#include "platform/available_memory.h"
#include "platform/large_blocks.h"
#include "vyx/combo_box.h"
#include "testsupport/picture_fixtures.h"

namespace {

class MemoryRefusal : public dialogs_test::DialogFixture {
 protected:
  // New Picture of the typed size; its end code.
  int RunNewPicture(const char* width, const char* height) {
    CNewPictureDlg dialog(NewPictureInput{}, nullptr);
    dialog.show();
    Type(dialog, kNewPictureWidth, width);
    Type(dialog, kNewPictureHeight, height);
    Click(dialog, kNewPictureOk);
    return dialog.TakeResult() == nullptr ? dialog.result() : 1;
  }
  // A snapshot taken as the readying of a change of size, which always has its memory.
  static std::function<bool(int, int)> Readying(std::function<void()> saveUndo) {
    if (!saveUndo) return {};
    return [saveUndo = std::move(saveUndo)](int, int) { return saveUndo(), true; };
  }
  // Resize of the picture to the typed size; its end code.
  int RunResize(CPicture& picture, const char* width, const char* height, std::function<void()> saveUndo) {
    CResizeDlg dialog(nullptr);
    QTimer::singleShot(0, &dialog, [&] {
      Type(dialog, kResizeWidth, width);
      Type(dialog, kResizeHeight, height);
      Click(dialog, kResizeApply);
    });
    return dialog.Run(&picture, Readying(std::move(saveUndo)));
  }
};

TEST_F(MemoryRefusal, APictureBeyondTheAvailableMemoryIsRefusedNamingItsSize) {
  constexpr std::uint64_t kAvailable = std::uint64_t{256} << 20;
  // 9000 x 9000 pixels take 324 MB with their alpha plane.
  const RefusedPicture refused{9000, 9000, PictureMemoryBytes(9000, 9000), kAvailable};
  const struct {
    const char* maker;
    std::function<int(CPicture& picture)> run;  // the dialog's end code
  } makers[] = {
      {"New Picture", [this](CPicture&) { return RunNewPicture("9000", "9000"); }},
      {"Resize", [this](CPicture& picture) { return RunResize(picture, "9000", "9000", {}); }},
      {"Canvas",
       [](CPicture& picture) {
         CCanvasDlg dialog(nullptr);
         dialog.Attach(&picture, 0, {});
         Type(dialog, kCanvasHeight, "9000");
         Type(dialog, kCanvasWidth, "9000");
         return dialog.result();
       }},
  };
  for (const auto& [maker, run] : makers) {
    hooks_.messages.clear();
    CPicture picture;
    ASSERT_EQ(picture.Create(90, 90), 1);
    platform::ScopedAvailableMemory machine(kAvailable);
    EXPECT_EQ(run(picture), 2) << maker;
    EXPECT_EQ(hooks_.messages, std::vector<std::string>{OutOfMemoryText(refused)}) << maker;
    EXPECT_EQ(picture.GetWidth(), 90) << maker;
  }
  EXPECT_EQ(OutOfMemoryText(refused),
            "Not enough memory to create the picture.\n9000 x 9000 pixels take 308.9 Mb; the machine has 256.0 Mb "
            "available.");
  EXPECT_EQ(OutOfMemoryText(std::nullopt), kOutOfMemoryText);
}

// The system refuses the memory of a dialog's pictures at each allocation in turn (blocks of a 400 x 300
// picture's rows and more; the previews stay below): the dialog ends with 2 and says which picture it could
// not make, the picture keeps its pixels and no undo snapshot is taken. Once every block is given, the dialog
// makes its picture with one snapshot.
TEST_F(MemoryRefusal, APictureTheSystemRefusesIsSaidAndLeavesNoUndoStep) {
  constexpr size_t kPictureBlock = 300 << 10;
  const struct {
    const char* maker;
    int snapshots;  // taken by a dialog that makes its picture
    std::function<int(CPicture& picture, std::function<void()> saveUndo)> run;  // the dialog's end code
  } makers[] = {
      {"New Picture", 0, [this](CPicture&, std::function<void()>) { return RunNewPicture("800", "600"); }},
      {"Resize", 1,
       [this](CPicture& picture, std::function<void()> saveUndo) {
         return RunResize(picture, "800", "600", std::move(saveUndo));
       }},
      {"Canvas", 1,
       [](CPicture& picture, std::function<void()> saveUndo) {
         CCanvasDlg dialog(nullptr);
         dialog.Attach(&picture, 0, Readying(std::move(saveUndo)));
         // Each typed digit builds the canvas again; a refused build ends the dialog.
         if (dialog.isVisible()) Type(dialog, kCanvasHeight, "600");
         if (dialog.isVisible()) Type(dialog, kCanvasWidth, "800");
         if (dialog.isVisible()) Click(dialog, kCanvasApply);
         return dialog.result();
       }},
      {"Rotate", 1,
       [](CPicture& picture, std::function<void()> saveUndo) {
         CRotateDlg dialog(nullptr);
         QTimer::singleShot(0, &dialog, [&] {
           Type(dialog, kRotateAngle, "30");
           Click(dialog, kRotateApply);
         });
         return dialog.Run(&picture, nullptr, std::move(saveUndo));
       }},
  };
  for (const auto& [maker, steps, run] : makers) {
    for (int allowed = 0;; ++allowed) {
      ASSERT_LT(allowed, 6) << maker;
      hooks_.messages.clear();
      CPicture picture, before;
      ASSERT_TRUE(testsupport::FillPattern(picture, 400, 300, true));
      ASSERT_TRUE(before.Copy(&picture));
      int snapshots = 0;
      int result = 0;
      {
        platform::ScopedFailingBlocks failing(kPictureBlock, allowed);
        result = run(picture, [&] { ++snapshots; });
      }
      if (result == 1) {
        EXPECT_TRUE(hooks_.messages.empty()) << maker;
        EXPECT_EQ(snapshots, steps) << maker;
        EXPECT_GT(allowed, 0) << maker;
        break;
      }
      EXPECT_EQ(result, 2) << maker << " with " << allowed << " blocks given";
      EXPECT_EQ(snapshots, 0) << maker << " with " << allowed << " blocks given";
      EXPECT_TRUE(testsupport::SamePixels(picture, before)) << maker << " with " << allowed << " blocks given";
      ASSERT_EQ(hooks_.messages.size(), 1u) << maker << " with " << allowed << " blocks given";
      EXPECT_TRUE(dialogs_test::TellsARefusedPicture(hooks_.messages[0])) << maker << ": " << hooks_.messages[0];
    }
  }
}

// The dialogs with previews on a small picture, with every block of a preview's size and more refused from
// the k-th on: each is opened, painted and applied. A preview the memory refuses draws nothing and the dialog
// goes on; a refused apply says so once. Whatever the dialog ends with, the picture keeps its pixels unless it
// was applied with its one snapshot, and the memory message is said at most once. The sweep ends with the
// first run that meets no refusal.
TEST_F(MemoryRefusal, ADialogWhosePreviewTheSystemRefusesGoesOnAndSaysItAtMostOnce) {
  constexpr size_t kPreviewBlock = 256;
  // Paints the whole dialog, its preview parts too, after letting queued work run.
  const auto paint = [](QWidget& dialog) {
    QCoreApplication::processEvents();
    (void)dialog.grab();
  };
  // Whether the dialog still takes input: one that ended itself is driven no further.
  const auto open = [](const QWidget& dialog) { return dialog.isVisible() && dialog.isEnabled(); };
  const struct {
    const char* dialog;
    std::function<int(CPicture& picture, std::function<void()> saveUndo)> run;  // the dialog's end code
  } dialogs[] = {
      {"Rotate",
       [&](CPicture& picture, std::function<void()> saveUndo) {
         CRotateDlg dialog(nullptr);
         QTimer::singleShot(0, &dialog, [&] {
           if (open(dialog)) Type(dialog, kRotateAngle, "30");
           if (open(dialog)) paint(dialog);
           if (open(dialog)) Click(dialog, kRotateApply);
         });
         return dialog.Run(&picture, nullptr, std::move(saveUndo));
       }},
      {"Canvas",
       [&](CPicture& picture, std::function<void()> saveUndo) {
         CCanvasDlg dialog(nullptr);
         QTimer::singleShot(0, &dialog, [&] {
           if (open(dialog)) Type(dialog, kCanvasWidth, "70");
           if (open(dialog)) paint(dialog);
           if (open(dialog)) Click(dialog, kCanvasAnchors[4]);
           if (open(dialog)) paint(dialog);
           if (open(dialog)) Click(dialog, kCanvasApply);
         });
         return dialog.Run(&picture, 0, Readying(std::move(saveUndo)));
       }},
      {"Colors Enhancement",
       [&](CPicture& picture, std::function<void()> saveUndo) {
         LastEnhancementPreview() = ColorsEnhancementParams{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
         CColorsEnhancementDlg dialog(nullptr);
         QTimer::singleShot(0, &dialog, [&] {
           if (open(dialog)) Type(dialog, kEnhanceBrightness, "20");
           if (open(dialog)) paint(dialog);
           if (open(dialog)) Click(dialog, kEnhanceApply);
         });
         ColorsEnhancementInput input;
         input.saveUndo = [saveUndo = std::move(saveUndo)](int, int, int, int) { saveUndo(); };
         return dialog.Run(&picture, std::move(input));
       }},
      {"Change Color Depth",
       [&](CPicture& picture, std::function<void()> saveUndo) {
         CColorDepthDlg dialog(nullptr);
         QTimer::singleShot(0, &dialog, [&] {
           if (open(dialog)) vyx_test::Control<CVyxComboBox>(dialog, kDepthList)->setCurrentIndex(11);
           if (open(dialog)) Type(dialog, kDepthCount, "16");
           if (open(dialog)) paint(dialog);
           if (open(dialog)) Click(dialog, kDepthApply);
         });
         ColorDepthInput input;
         input.saveUndo = std::move(saveUndo);
         return dialog.Run(&picture, std::move(input));
       }},
  };
  for (const auto& [name, run] : dialogs) {
    for (int allowed = 0;; ++allowed) {
      ASSERT_LT(allowed, 64) << name;
      hooks_.messages.clear();
      CPicture picture, before;
      ASSERT_TRUE(testsupport::FillPattern(picture, 60, 40, true));
      ASSERT_TRUE(before.Copy(&picture));
      int snapshots = 0;
      int result = 0;
      bool refused = false;
      {
        platform::ScopedFailingBlocks failing(kPreviewBlock, allowed);
        result = run(picture, [&] { ++snapshots; });
        refused = failing.Asked() > allowed;
      }
      const std::string run_name = std::string(name) + " with " + std::to_string(allowed) + " blocks given";
      EXPECT_LE(hooks_.messages.size(), 1u) << run_name << ": " << testing::PrintToString(hooks_.messages);
      if (result == 1) {
        EXPECT_EQ(snapshots, 1) << run_name;
      } else {
        EXPECT_EQ(snapshots, 0) << run_name;
        EXPECT_TRUE(testsupport::SamePixels(picture, before)) << run_name;
      }
      if (!refused) {
        EXPECT_EQ(result, 1) << run_name;
        EXPECT_TRUE(hooks_.messages.empty()) << run_name;
        EXPECT_GT(allowed, 0) << name << " met no refusal";
        break;
      }
    }
  }
}

}  // namespace
