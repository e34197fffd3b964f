// The worked examples of the picture dialogs, typed into the real dialogs, each beside a fractional entry and
// entries beyond the fields' ranges: what every field shows once typing ends.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/brush_options_dlg.h"
#include "dialogs/canvas_dlg.h"
#include "dialogs/grid_dlg.h"
#include "dialogs/resize_dlg.h"
#include "dialogs/rotate_dlg.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "picture/options.h"
#include "vyx/testdata/held_numbers.h"

namespace {

using Opener = std::function<std::unique_ptr<CVyxWindow>(CPicture*)>;

// The expected sizes drop the fraction. 333 of 640 pixels is 52.03 %, shown as 52, and the height
// follows as 333 x 480 / 640 = 249.75, shown as 249. Percentages stop at 1 and 5000: 1 % of 640 x
// 480 gives 6 x 4, and 5000 % gives 32000 x 24000. On the tall 480 x 640 picture it is the height
// that reaches 32000, and the width ends at 24000.
std::unique_ptr<CVyxWindow> OpenResize(CPicture* picture) {
  auto dialog = std::make_unique<CResizeDlg>(nullptr);
  dialog->Attach(picture, {});
  return dialog;
}

// A centre of 50 in a width of 101 is 49.5 %, shown as 49. That loss shows when a percentage is
// typed for the other axis: with "abc" read as 0 for the height, the centre's x becomes 49, which
// is 49 % of 101 with the fraction dropped. Percentages stop at 3200, so the largest centre they
// give is 101 x 32 = 3232, while a centre typed in pixels may reach 32000.
std::unique_ptr<CVyxWindow> OpenRotate(CPicture* picture) {
  auto dialog = std::make_unique<CRotateDlg>(nullptr);
  dialog->Attach(picture, nullptr, {});
  return dialog;
}

// The dialog opens with a third of the picture's size, 100 x 66 for 300 x 200, and the centre at
// 150, 100. The centre's percentages are taken of the canvas, not of the picture: 150 of 100 is
// 150 %, and 100 of 66 is 151.5 %, shown as 151. Hence 3200 % puts the centre at 3200, whereas
// 3200 % of the picture's width makes a canvas 9600 wide. With a canvas width of 0 the centre's
// percentage is expected to read 0.
std::unique_ptr<CVyxWindow> OpenCanvas(CPicture* picture) {
  auto dialog = std::make_unique<CCanvasDlg>(nullptr);
  dialog->Attach(picture, 0, {});
  return dialog;
}

// Tool windows work on no picture, so the argument is ignored; it is there to match the Opener
// signature. Their examples still give 1 x 1, since the test creates a picture for every example.
template <typename Window>
std::unique_ptr<CVyxWindow> OpenToolWindow(CPicture*) {
  auto window = std::make_unique<Window>(nullptr);
  window->show();
  return window;
}

// A text typed into an edit, or, without a text, a click on the control.
struct Step {
  int id;
  // Left out for a click, as in {kResizeAspect}. An empty string would still count as typing,
  // because only null is tested.
  const char* text = nullptr;
};

// The text is compared exactly, so "12.5" and "12" are different results.
struct Field {
  int id;
  const char* shows;
};

// One row of the table. The two functions at the end may be omitted; a row that needs only the
// last one, like the brush rows, passes {} for the one before it.
struct Example {
  // Named in the failure messages, the only way to tell which row failed, as all of them run in
  // one test.
  const char* what;
  Opener open;
  int width;
  int height;
  std::vector<Step> steps;
  std::vector<Field> fields;
  // What the example says beyond the fields, checked once typing ends.
  std::function<bool()> also = {};
  // What runs after typing before the fields show their values (a window's deferred refresh).
  std::function<void(CVyxWindow&)> settle = {};
};

// The brush window's collecting timer firing.
void RefreshBrush(CVyxWindow& window) { dynamic_cast<CBrushOptionsDlg&>(window).UpdateBrush(1, 1); }

// Rows share a pattern: a plain value, one with a fraction and some beyond the limits. Pixel
// fields drop a typed fraction, so 333.9 shows 333, but the resize percentage and the rotation
// angle keep theirs. In Resize the typed percentage stays 12.5 while the one that follows it shows
// 12. Each row with a free ratio clicks kResizeAspect itself, which relies on every new dialog
// opening with the ratio kept. The grid rows also check GridWidth, so they prove that the typed
// value reached the option and not just the field.
const Example kExamples[] = {
    // Resize, 640 x 480 with the aspect ratio kept (the stored default).
    {"Resize: 50 % of the width", OpenResize, 640, 480, {{kResizeWidthPercent, "50"}},
     {{kResizeWidth, "320"}, {kResizeHeight, "240"}, {kResizeWidthPercent, "50"}, {kResizeHeightPercent, "50"}}},
    {"Resize: 12.5 % of the width", OpenResize, 640, 480, {{kResizeWidthPercent, "12.5"}},
     {{kResizeWidth, "80"}, {kResizeHeight, "60"}, {kResizeWidthPercent, "12.5"}, {kResizeHeightPercent, "12"}}},
    {"Resize: 99999999999 % of the width", OpenResize, 640, 480, {{kResizeWidthPercent, "99999999999"}},
     {{kResizeWidth, "32000"}, {kResizeHeight, "24000"}, {kResizeWidthPercent, "5000"}, {kResizeHeightPercent, "5000"}}},
    {"Resize: 99999999999 % of the height of a tall picture", OpenResize, 480, 640,
     {{kResizeHeightPercent, "99999999999"}},
     {{kResizeWidth, "24000"}, {kResizeHeight, "32000"}, {kResizeWidthPercent, "5000"}, {kResizeHeightPercent, "5000"}}},
    {"Resize: 0 % of the width", OpenResize, 640, 480, {{kResizeWidthPercent, "0"}},
     {{kResizeWidth, "6"}, {kResizeHeight, "4"}, {kResizeWidthPercent, "1"}, {kResizeHeightPercent, "1"}}},
    {"Resize: -5 % of the width", OpenResize, 640, 480, {{kResizeWidthPercent, "-5"}},
     {{kResizeWidth, "6"}, {kResizeHeight, "4"}, {kResizeWidthPercent, "1"}, {kResizeHeightPercent, "1"}}},
    {"Resize: 333 pixels wide", OpenResize, 640, 480, {{kResizeWidth, "333"}},
     {{kResizeWidth, "333"}, {kResizeHeight, "249"}, {kResizeWidthPercent, "52"}, {kResizeHeightPercent, "52"}}},
    {"Resize: 333.9 pixels wide", OpenResize, 640, 480, {{kResizeWidth, "333.9"}},
     {{kResizeWidth, "333"}, {kResizeHeight, "249"}, {kResizeWidthPercent, "52"}, {kResizeHeightPercent, "52"}}},
    {"Resize: 99999999999 pixels wide", OpenResize, 640, 480, {{kResizeWidth, "99999999999"}},
     {{kResizeWidth, "32000"}, {kResizeHeight, "24000"}, {kResizeWidthPercent, "5000"}, {kResizeHeightPercent, "5000"}}},
    {"Resize: 99999 pixels wide on a tall picture", OpenResize, 480, 640, {{kResizeWidth, "99999"}},
     {{kResizeWidth, "24000"}, {kResizeHeight, "32000"}, {kResizeWidthPercent, "5000"}, {kResizeHeightPercent, "5000"}}},
    {"Resize: 0 pixels wide", OpenResize, 640, 480, {{kResizeWidth, "0"}},
     {{kResizeWidth, "1"}, {kResizeHeight, "1"}, {kResizeWidthPercent, "1"}, {kResizeHeightPercent, "1"}}},
    {"Resize: 0 pixels high", OpenResize, 640, 480, {{kResizeHeight, "0"}},
     {{kResizeWidth, "1"}, {kResizeHeight, "1"}, {kResizeWidthPercent, "1"}, {kResizeHeightPercent, "1"}}},
    // The same without the aspect ratio.
    {"Resize: 333 pixels wide, ratio free", OpenResize, 640, 480, {{kResizeAspect}, {kResizeWidth, "333"}},
     {{kResizeWidth, "333"}, {kResizeHeight, "480"}, {kResizeWidthPercent, "52"}, {kResizeHeightPercent, "100"}}},
    {"Resize: 333.5 pixels wide, ratio free", OpenResize, 640, 480, {{kResizeAspect}, {kResizeWidth, "333.5"}},
     {{kResizeWidth, "333"}, {kResizeHeight, "480"}, {kResizeWidthPercent, "52"}, {kResizeHeightPercent, "100"}}},
    {"Resize: 99999 pixels wide, ratio free", OpenResize, 640, 480, {{kResizeAspect}, {kResizeWidth, "99999"}},
     {{kResizeWidth, "32000"}, {kResizeHeight, "480"}, {kResizeWidthPercent, "5000"}, {kResizeHeightPercent, "100"}}},
    {"Resize: 12.5 % of the width, ratio free", OpenResize, 640, 480, {{kResizeAspect}, {kResizeWidthPercent, "12.5"}},
     {{kResizeWidth, "80"}, {kResizeHeight, "480"}, {kResizeWidthPercent, "12.5"}, {kResizeHeightPercent, "100"}}},

    // Rotate, a 101 x 80 picture (centre 50, 40 when it opens).
    {"Rotate: centre x 50", OpenRotate, 101, 80, {{kRotateCentreX, "50"}},
     {{kRotateCentreX, "50"}, {kRotatePercentX, "49"}, {kRotatePercentY, "50"}}},
    {"Rotate: centre x 50.9", OpenRotate, 101, 80, {{kRotateCentreX, "50.9"}},
     {{kRotateCentreX, "50"}, {kRotatePercentX, "49"}}},
    {"Rotate: centre x 99999", OpenRotate, 101, 80, {{kRotateCentreX, "99999"}},
     {{kRotateCentreX, "32000"}, {kRotatePercentX, "3200"}}},
    {"Rotate: 50 % of the width", OpenRotate, 101, 80, {{kRotatePercentX, "50"}},
     {{kRotateCentreX, "50"}, {kRotatePercentX, "50"}, {kRotateCentreY, "40"}}},
    {"Rotate: 3.5 % of the width", OpenRotate, 101, 80, {{kRotatePercentX, "3.5"}},
     {{kRotateCentreX, "3"}, {kRotatePercentX, "3"}}},
    {"Rotate: 99999999999 % of the width", OpenRotate, 101, 80, {{kRotatePercentX, "99999999999"}},
     {{kRotateCentreX, "3232"}, {kRotatePercentX, "3200"}, {kRotateCentreY, "40"}}},
    {"Rotate: -5 % of the width", OpenRotate, 101, 80, {{kRotatePercentX, "-5"}},
     {{kRotateCentreX, "0"}, {kRotatePercentX, "0"}}},
    {"Rotate: \"abc\" as the percentage of the height", OpenRotate, 101, 80, {{kRotatePercentY, "abc"}},
     {{kRotateCentreY, "0"}, {kRotatePercentY, "0"}, {kRotateCentreX, "49"}}},
    {"Rotate: an angle of 12.7", OpenRotate, 101, 80, {{kRotateAngle, "12.7"}}, {{kRotateAngle, "12.7"}}},

    // Canvas, a 300 x 200 picture.
    {"Canvas: as it opens", OpenCanvas, 300, 200, {},
     {{kCanvasWidth, "100"}, {kCanvasHeight, "66"}, {kCanvasCentreX, "150"}, {kCanvasCentreY, "100"},
      {kCanvasWidthPercent, "33"}, {kCanvasHeightPercent, "33"}, {kCanvasCentreXPercent, "150"},
      {kCanvasCentreYPercent, "151"}}},
    {"Canvas: 50 % of the width", OpenCanvas, 300, 200, {{kCanvasWidthPercent, "50"}},
     {{kCanvasWidth, "150"}, {kCanvasHeight, "66"}, {kCanvasCentreX, "150"}, {kCanvasCentreXPercent, "150"}}},
    {"Canvas: 50.5 % of the width", OpenCanvas, 300, 200, {{kCanvasWidthPercent, "50.5"}},
     {{kCanvasWidth, "150"}, {kCanvasWidthPercent, "50"}, {kCanvasCentreX, "150"}}},
    {"Canvas: 99999999999 % of the width", OpenCanvas, 300, 200, {{kCanvasWidthPercent, "99999999999"}},
     {{kCanvasWidth, "9600"}, {kCanvasWidthPercent, "3200"}, {kCanvasCentreX, "150"}}},
    {"Canvas: 99999999999 % for the centre", OpenCanvas, 300, 200, {{kCanvasCentreXPercent, "99999999999"}},
     {{kCanvasCentreX, "3200"}, {kCanvasCentreXPercent, "3200"}}},
    {"Canvas: -99999999999 % for the centre", OpenCanvas, 300, 200, {{kCanvasCentreXPercent, "-99999999999"}},
     {{kCanvasCentreX, "-3200"}, {kCanvasCentreXPercent, "-3200"}}},
    {"Canvas: a width of 0", OpenCanvas, 300, 200, {{kCanvasWidth, "0"}},
     {{kCanvasWidth, "0"}, {kCanvasWidthPercent, "0"}, {kCanvasCentreXPercent, "0"}}},

    // Grid: the tools snap to a grid of at least 1 pixel.
    {"Grid: a width of 0", OpenToolWindow<CGridDlg>, 1, 1, {{kGridWidth, "0"}}, {{kGridWidth, "1"}},
     [] { return GridWidth == 1; }},
    {"Grid: a width of 2.5", OpenToolWindow<CGridDlg>, 1, 1, {{kGridWidth, "2.5"}}, {{kGridWidth, "2"}},
     [] { return GridWidth == 2; }},
    {"Grid: a width of 99999999999", OpenToolWindow<CGridDlg>, 1, 1, {{kGridWidth, "99999999999"}},
     {{kGridWidth, "32000"}}, [] { return GridWidth == 32000; }},

    // Brush options: a width of 0 goes back to 1.
    {"Brush: a width of 0", OpenToolWindow<CBrushOptionsDlg>, 1, 1, {{kBrushWidth, "0"}}, {{kBrushWidth, "1"}}, {},
     RefreshBrush},
    {"Brush: a width of 2.5", OpenToolWindow<CBrushOptionsDlg>, 1, 1, {{kBrushWidth, "2.5"}}, {{kBrushWidth, "2"}}, {},
     RefreshBrush},
    {"Brush: a width of 99999999999", OpenToolWindow<CBrushOptionsDlg>, 1, 1, {{kBrushWidth, "99999999999"}},
     {{kBrushWidth, "32000"}}, {}, RefreshBrush},
};

class WorkedExamples : public dialogs_test::DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    // The expected values depend on the default options, such as the kept aspect ratio. This runs
    // once for the test, not once per example, so an option set by one row, like GridWidth, is
    // still set when the next row opens its window.
    ResetOptions(AppliedOptions());
  }
};

// Each example gets a new picture and a new window, so typed text cannot carry over to the next
// one.
TEST_F(WorkedExamples, EveryExampleTypedIntoItsDialogShowsWhatItsStepsGive) {
  for (const Example& example : kExamples) {
    // Declared before the dialog, which is given its address, so that it outlives the dialog.
    CPicture picture;
    // A failure here ends the whole test, since the dialog would otherwise open on a picture that
    // was not created.
    ASSERT_TRUE(picture.Create(example.width, example.height)) << example.what;
    std::unique_ptr<CVyxWindow> dialog = example.open(&picture);
    for (const Step& step : example.steps) {
      // A step without text is a click and has no typing to end.
      if (step.text == nullptr) {
        Click(*dialog, step.id);
        continue;
      }
      Type(*dialog, step.id, step.text);
      // The dialog settles its fields once typing ends; without this call they could still show
      // the raw text, such as "99999999999".
      vyx_test::EndTyping(vyx_test::Control<CVyxEdit>(*dialog, step.id));
    }
    // Has to run before the fields are read. For the brush it calls the refresh directly, so the
    // test need not wait for a timer.
    if (example.settle) example.settle(*dialog);
    // These checks do not stop the test, so one run reports every wrong field of every example.
    for (const Field& field : example.fields)
      EXPECT_EQ(Edit(*dialog, field.id)->text().toStdString(), field.shows) << example.what << ": edit " << field.id;
    // An empty std::function is false, so rows without an extra check skip this.
    if (example.also) {
      EXPECT_TRUE(example.also()) << example.what;
    }
    dialog->close();
    dialog.reset();
    // No event loop runs between examples, so objects waiting for deleteLater would stay alive.
    // Sending their DeferredDelete events now removes them before the picture goes and the next
    // window opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
