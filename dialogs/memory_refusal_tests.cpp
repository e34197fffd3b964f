// The dialogs that make pictures, on a machine with less memory available than the picture takes, and with
// a system that refuses the memory the check let through: each says so, naming the picture's size, and
// leaves the picture and its undo steps as they were.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTimer>

#include <functional>

#include "dialogs/brush_options_dlg.h"
#include "dialogs/canvas_dlg.h"
#include "dialogs/color_depth_dlg.h"
#include "dialogs/colors_enhancement_dlg.h"
#include "dialogs/composition_info_dlg.h"
#include "dialogs/cornucopia_dlg.h"
#include "dialogs/dialog_errors.h"
#include "dialogs/dialog_services.h"
#include "dialogs/histogram_dlg.h"
#include "dialogs/new_composition_dlg.h"
#include "dialogs/new_picture_dlg.h"
#include "dialogs/options_dlg.h"
#include "dialogs/picture_info_dlg.h"
#include "dialogs/resize_dlg.h"
#include "dialogs/rotate_dlg.h"
#include "dialogs/sprite_info_dlg.h"
#include "dialogs/text_dlg.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "dialogs/testdata/refusal_text.h"
#include "platform/available_memory.h"
#include "engine/brush_dabs.h"
#include "picture/composition.h"
#include "platform/large_blocks.h"
#include "vyx/color_well.h"
#include "vyx/combo_box.h"
#include "vyx/picture_view.h"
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
// goes on; a refused apply says so once. Whatever the dialog ends with, the picture and the sprites keep their
// pixels unless it was applied with its snapshot, and the memory message is said at most once. The windows
// that change no picture (brush, text, histogram, options, cornucopia and information windows) end with 1 when
// every picture they show or hand on was made. The sweep ends with the first run that meets no refusal.
TEST_F(MemoryRefusal, ADialogWhosePreviewTheSystemRefusesGoesOnAndSaysItAtMostOnce) {
  constexpr size_t kPreviewBlock = 256;
  // Paints the whole dialog, its preview parts too, after letting queued work run.
  const auto paint = [](QWidget& dialog) {
    QCoreApplication::processEvents();
    (void)dialog.grab();
  };
  // Whether the dialog still takes input: one that ended itself is driven no further.
  const auto open = [](const QWidget& dialog) { return dialog.isVisible() && dialog.isEnabled(); };
  // A view's picture is whole (of the size it shows) or nothing at all.
  const auto wholeOrNothing = [](const CPicture& shown, int width, int height) {
    return !shown.HasPixels() || (shown.GetWidth() == width && shown.GetHeight() == height);
  };
  // Two sprites of different sizes over the picture, for the windows that show sprites; none changes them.
  CComposition composition;
  ASSERT_TRUE(composition.Create(60, 40));
  for (const auto& [x, y, width, height] : {std::array{1, 2, 8, 6}, std::array{20, 10, 30, 20}}) {
    auto* sprite = new CSprite(x, y);
    ASSERT_TRUE(testsupport::FillPattern(*sprite, width, height, true));
    composition.AddSprite(sprite, false);
  }
  std::vector<std::unique_ptr<CPicture>> spritesBefore;
  for (int i = 0; i < 2; ++i) {
    spritesBefore.push_back(std::make_unique<CPicture>());
    ASSERT_TRUE(spritesBefore.back()->Copy(composition.GetSprite(i)));
  }
  const auto spritesKept = [&] {
    return testsupport::SamePixels(*composition.GetSprite(0), *spritesBefore[0]) &&
           testsupport::SamePixels(*composition.GetSprite(1), *spritesBefore[1]);
  };
  const struct {
    const char* dialog;
    int snapshots;  // taken by a run that ends with 1
    std::function<int(CPicture& picture, std::function<void()> saveUndo)> run;  // the dialog's end code
  } dialogs[] = {
      {"Rotate", 1,
       [&](CPicture& picture, std::function<void()> saveUndo) {
         CRotateDlg dialog(nullptr);
         QTimer::singleShot(0, &dialog, [&] {
           if (open(dialog)) Type(dialog, kRotateAngle, "30");
           if (open(dialog)) paint(dialog);
           if (open(dialog)) Click(dialog, kRotateApply);
         });
         return dialog.Run(&picture, nullptr, std::move(saveUndo));
       }},
      {"Canvas", 1,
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
      {"Colors Enhancement", 1,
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
      {"Change Color Depth", 1,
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
      {"Brush Options", 0,
       [&](CPicture&, std::function<void()>) {
         // The program's paint brush takes the new width whole or keeps its shape.
         CPaintBrush& brush = GetCurrentPaintBrush();
         const int oldWidth = brush.GetWidth(), oldHeight = brush.GetHeight();
         const int side = oldWidth == 40 ? 41 : 40;
         CBrushOptionsDlg window(nullptr);
         window.show();
         Type(window, kBrushWidth, std::to_string(side).c_str());
         Type(window, kBrushHeight, std::to_string(side).c_str());
         window.UpdateBrush(1, 1);
         paint(window);
         const CPicture& preview = window.Preview();
         EXPECT_TRUE(wholeOrNothing(preview, side, side));
         const bool took = brush.GetWidth() == side && brush.GetHeight() == side;
         EXPECT_TRUE(took || (brush.GetWidth() == oldWidth && brush.GetHeight() == oldHeight));
         EXPECT_TRUE(brush.HasAlpha());
         EXPECT_TRUE(took || hooks_.messages.size() == 1);
         return took && preview.HasPixels() ? 1 : 2;
       }},
      {"Text view", 0,
       [&](CPicture&, std::function<void()>) {
         CTextDlg dialog(nullptr);
         bool viewed = false;
         TheDialogServices().viewFullScreen = [&](CPicture* shown) { viewed = shown != nullptr && shown->HasPixels(); };
         QTimer::singleShot(0, &dialog, [&] {
           vyx_test::Control<QPlainTextEdit>(dialog, kTextText)->setPlainText("Ab");
           paint(dialog);
           Click(dialog, kTextView);
           Click(dialog, kTextCancel);
         });
         dialog.Run();
         TheDialogServices() = DialogServices{};
         return viewed ? 1 : 2;
       }},
      {"Text", 0,
       [&](CPicture&, std::function<void()>) {
         CTextDlg dialog(nullptr);
         QTimer::singleShot(0, &dialog, [&] {
           vyx_test::Control<QPlainTextEdit>(dialog, kTextText)->setPlainText("Ab");
           paint(dialog);
           Click(dialog, kTextOk);
           // A sprite the memory refused leaves the window open.
           if (open(dialog)) Click(dialog, kTextCancel);
         });
         return dialog.Run() != nullptr ? 1 : 2;
       }},
      {"Sprite Info", 0,
       [&](CPicture&, std::function<void()>) {
         CSprite& sprite = *composition.GetSprite(1);
         CSpriteInfoDlg dialog(nullptr);
         bool made = false;
         QTimer::singleShot(0, &dialog, [&] {
           paint(dialog);
           auto* shape = vyx_test::Control<CVyxColor>(dialog, kSpriteInfoShapeColor);
           shape->SetRGB(0, 255, 0);
           dialog.OnValueChanged(shape);
           paint(dialog);
           EXPECT_TRUE(wholeOrNothing(dialog.Checker(), 30, 20));
           EXPECT_TRUE(wholeOrNothing(dialog.Silhouette(), 30, 20));
           made = dialog.Checker().HasPixels() && dialog.Silhouette().HasPixels();
           Click(dialog, kSpriteInfoClose);
         });
         dialog.Run(&sprite);
         EXPECT_TRUE(spritesKept());
         return made ? 1 : 2;
       }},
      {"Composition Info", 0,
       [&](CPicture&, std::function<void()>) {
         CCompositionInfoDlg dialog(nullptr);
         bool made = false;
         QTimer::singleShot(0, &dialog, [&] {
           paint(dialog);
           EXPECT_TRUE(wholeOrNothing(dialog.Checker(), 8, 6));
           made = dialog.Checker().HasPixels();
           Click(dialog, kCompInfoNext);
           paint(dialog);
           // The second sprite's checker, never what was left of the first.
           EXPECT_TRUE(wholeOrNothing(dialog.Checker(), 30, 20));
           made = made && dialog.Checker().HasPixels();
           Click(dialog, kCompInfoClose);
         });
         dialog.Run(&composition);
         EXPECT_TRUE(spritesKept());
         return made ? 1 : 2;
       }},
      {"New Composition", 0,
       [&](CPicture& picture, std::function<void()>) {
         SetOpenDocumentSource([&] { return std::vector<OpenDocument>{{"Chosen", &picture}}; });
         CNewCompositionDlg dialog(nullptr);
         QTimer::singleShot(0, &dialog, [&] {
           Type(dialog, kCompositionWidth, "70");
           Type(dialog, kCompositionHeight, "50");
           vyx_test::Control<CDocumentCombo>(dialog, kCompositionDocuments)->setCurrentIndex(1);
           paint(dialog);
           Click(dialog, kCompositionOk);
         });
         const std::unique_ptr<CPicture> made = dialog.Run();
         SetOpenDocumentSource({});
         return made != nullptr ? 1 : 2;
       }},
      {"Histogram", 0,
       [&](CPicture& picture, std::function<void()>) {
         CHistogramDlg dialog(nullptr);
         QTimer::singleShot(0, &dialog, [&] {
           paint(dialog);
           // A count again once the first was had: each refused count is said, and one is enough a run.
           if (hooks_.messages.empty()) Click(dialog, kHistogramRefresh);
           paint(dialog);
           Click(dialog, kHistogramClose);
         });
         dialog.Run(&picture);
         return hooks_.messages.empty() ? 1 : 2;
       }},
      {"Picture Info", 0,
       [&](CPicture& picture, std::function<void()>) {
         CPictureInfoDlg dialog(nullptr);
         bool made = false;
         QTimer::singleShot(0, &dialog, [&] {
           paint(dialog);
           // The alpha plane as grey, or nothing when its memory was refused.
           const CPicture* alpha = vyx_test::Control<CVyxPicture>(dialog, kPictureInfoAlphaView)->Picture();
           made = alpha != nullptr && alpha->HasPixels();
           EXPECT_TRUE(alpha == nullptr || wholeOrNothing(*alpha, 60, 40));
           Click(dialog, kPictureInfoClose);
         });
         dialog.Run(&picture);
         return made ? 1 : 2;
       }},
      {"Options", 0,
       [&](CPicture&, std::function<void()>) {
         COptionsDlg dialog(nullptr);
         dialog.Attach();
         Type(dialog, kOptPatternWidth, "5");
         paint(dialog);
         const bool made = dialog.Preview().HasPixels();
         Click(dialog, kOptClose);
         return made ? 1 : 2;
       }},
      {"Cornucopia", 0,
       [&](CPicture& picture, std::function<void()>) {
         InfoPorts().openPictures = [&] { return std::vector<OpenPictureEntry>{{"Chosen", [&] { return &picture; }}}; };
         CCornucopiaDlg window(nullptr);
         window.show();
         window.ChooseItem(0);
         paint(window);
         EXPECT_TRUE(wholeOrNothing(window.PreviewPicture(), 60, 40));
         const bool chosen = window.Current() != nullptr;
         EXPECT_TRUE(chosen || hooks_.messages.size() == 1);
         // The brush size reaches the Brush Options window only when the picture brush took the pattern; a
         // pattern the memory refuses is said.
         bool applied = false;
         InfoPorts().setBrushSize = [&](int, int) { applied = true; };
         const CPicture* brushBefore = GetPatternBrush().GetBrushPicture();
         Click(window, kCornucopiaApply);
         InfoPorts() = {};
         const bool took = GetPatternBrush().GetBrushPicture() != brushBefore;
         EXPECT_EQ(applied, took);
         EXPECT_TRUE(took || !chosen || hooks_.messages.size() == 1);
         return took && window.PreviewPicture().HasPixels() ? 1 : 2;
       }},
  };
  for (const auto& [name, steps, run] : dialogs) {
    for (int allowed = 0;; ++allowed) {
      ASSERT_LT(allowed, 128) << name;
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
        EXPECT_EQ(snapshots, steps) << run_name;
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
