// The dialogs that make pictures, on a machine with less memory available than the picture takes: each
// refuses it before allocating and says so, naming its size.
#include <gtest/gtest.h>

#include <QTimer>

#include <functional>

#include "dialogs/canvas_dlg.h"
#include "dialogs/dialog_errors.h"
#include "dialogs/new_picture_dlg.h"
#include "dialogs/resize_dlg.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "platform/available_memory.h"

namespace {

class MemoryRefusal : public dialogs_test::DialogFixture {};

TEST_F(MemoryRefusal, APictureBeyondTheAvailableMemoryIsRefusedNamingItsSize) {
  constexpr std::uint64_t kAvailable = std::uint64_t{256} << 20;
  // 9000 x 9000 pixels take 324 MB with their alpha plane.
  const RefusedPicture refused{9000, 9000, PictureMemoryBytes(9000, 9000), kAvailable};
  const struct {
    const char* maker;
    std::function<int(CPicture& picture)> run;  // the dialog's end code
  } makers[] = {
      {"New Picture",
       [this](CPicture&) {
         CNewPictureDlg dialog(NewPictureInput{}, nullptr);
         dialog.show();
         Type(dialog, kNewPictureWidth, "9000");
         Type(dialog, kNewPictureHeight, "9000");
         Click(dialog, kNewPictureOk);
         return dialog.TakeResult() == nullptr ? dialog.result() : 1;
       }},
      {"Resize",
       [this](CPicture& picture) {
         CResizeDlg dialog(nullptr);
         QTimer::singleShot(0, &dialog, [&] {
           Type(dialog, kResizeWidth, "9000");
           Type(dialog, kResizeHeight, "9000");
           Click(dialog, kResizeApply);
         });
         return dialog.Run(&picture, {});
       }},
      {"Canvas",
       [this](CPicture& picture) {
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

}  // namespace
