/*
 * Drives the colour selector through the library's export, as a calling program would. Each test
 * first hands WhenModal a handler and only then calls the export, which blocks while its dialog is
 * up; the handler works the controls and has to close the dialog, or the call would not return.
 * Checks on the dialog's state sit inside the handler, and checks on the result and the stored
 * settings follow the call.
 */
#include "ovxdlg/color_selector_dlg.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QMouseEvent>

#include "include/ovx_dialogs.h"
#include "ovxdlg/testdata/dialog_fixture.h"
#include "testsupport/cursor_picture.h"
#include "vyx/color_map_ctrl.h"
#include "vyx/color_well.h"
#include "vyx/push_buttons.h"
#include "vyx/spin_button.h"
#include "vyx/system_fonts.h"
#include "vyx/testdata/held_numbers.h"

namespace {

using ColorSelectorFixture = DialogFixture;

// The cast is unchecked, so this and the helpers built on it hold only for the library's own
// selector; the desktop chooser test uses qobject_cast instead.
CColorSelectorDlg* Selector(QWidget* dialog) { return static_cast<CColorSelectorDlg*>(dialog); }
CColorWell* Well(QWidget* dialog, int id) { return static_cast<CColorWell*>(Selector(dialog)->GetDlgItem(id)); }
QLineEdit* Field(QWidget* dialog, int id) { return static_cast<QLineEdit*>(Selector(dialog)->GetDlgItem(id)); }

// The colour of a row of the gradient view's ramp.
ColorRef RampRow(QWidget* dialog, int row) {
  const CPicture* ramp = static_cast<CColorMapCtrl*>(Selector(dialog)->GetDlgItem(kColorGradient))->Map();
  // The first pixel stands for the whole row. Its bytes lie blue, green, red, so they are turned
  // round for MakeColorRef.
  const uint8_t* p = ramp->GetRow(row);
  return MakeColorRef(p[2], p[1], p[0]);
}

TEST_F(ColorSelectorFixture, OkReturnsTheChosenCellAndCancelTheGivenColour) {
  const ColorRef given = MakeColorRef(10, 20, 30);
  WhenModal([&](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Orvex Ky - Select Color");
    EXPECT_EQ(Selector(dialog)->CurrentColor(), given);
    EXPECT_EQ(Field(dialog, kColorRed)->text(), "10");
    EXPECT_EQ(Field(dialog, kColorBlue)->text(), "30");
    EXPECT_EQ(RampRow(dialog, 255), given);
    Well(dialog, kColorFirstBasic + 8)->PickColor();  // pure red
    EXPECT_EQ(Well(dialog, kColorFirstBasic + 8)->GetColor(), MakeColorRef(255, 0, 0));
    // The ramp runs from white at row 0 through the colour itself at row 255 to black at row 510,
    // 255 steps on either side.
    EXPECT_EQ(RampRow(dialog, 0), MakeColorRef(255, 255, 255));
    EXPECT_EQ(RampRow(dialog, 255), MakeColorRef(255, 0, 0));
    EXPECT_EQ(RampRow(dialog, 510), MakeColorRef(0, 0, 0));
    EXPECT_EQ(Field(dialog, kColorRed)->text(), "255");
    Click(dialog, kColorOk);
  });
  EXPECT_EQ(ovxDlgOpenColorDialog(given, "Orvex Ky - Select Color"), MakeColorRef(255, 0, 0));

  WhenModal([&](QWidget* dialog) {
    Well(dialog, kColorFirstBasic + 8)->PickColor();
    Click(dialog, kColorAdd);
    Click(dialog, kColorCancel);
  });
  EXPECT_EQ(ovxDlgOpenColorDialog(given, "Select Color"), given);
  // The custom colour added before Cancel stays stored.
  EXPECT_EQ(ReadCustomColors().cells[0], MakeColorRef(255, 0, 0));
  // One Add filled cell 0 and moved the index on to 1.
  EXPECT_EQ(ReadCustomColors().next, 1);
}

TEST_F(ColorSelectorFixture, AddingWrapsFromTheLastCustomCellAndTheIndexCarriesOver) {
  WhenModal([&](QWidget* dialog) {
    // Seventeen adds for sixteen cells: greens 0 to 15 fill C0 to C15, then green 16 wraps round
    // and replaces the 0 in C0. The dialog starts from black, so red and blue stay 0 and the green
    // value tells which add filled a cell.
    for (int i = 0; i < kCustomColorCount + 1; ++i) {
      Field(dialog, kColorGreen)->setText(QString::number(i));
      Click(dialog, kColorAdd);
    }
    EXPECT_EQ(Well(dialog, kColorFirstCustom)->GetColor(), MakeColorRef(0, 16, 0));
    EXPECT_EQ(Well(dialog, kColorFirstCustom + 15)->GetColor(), MakeColorRef(0, 15, 0));
    Click(dialog, kColorClose);
  });
  ovxDlgOpenColorDialog(0, "Select Color");
  // A second dialog has to find the index where the first left it: 17 adds modulo 16 cells gives
  // 1. C1 still holds green 1, as the wrap reached C0 only.
  WhenModal([&](QWidget* dialog) {
    EXPECT_EQ(Selector(dialog)->Custom().next, 1);
    EXPECT_EQ(Well(dialog, kColorFirstCustom + 1)->GetColor(), MakeColorRef(0, 1, 0));
    Click(dialog, kColorCancel);
  });
  ovxDlgOpenColorDialog(0, "Select Color");
}

TEST_F(ColorSelectorFixture, AStoredIndexBeyondTheCellsNeverAddsOutsideThem) {
  // An index of 37 is brought into range as 37 mod 16 = 5, so the colour lands in C5 and the index
  // stored afterwards is 6.
  WriteSettingString("Palette", "Index", "37");
  WhenModal([&](QWidget* dialog) {
    Field(dialog, kColorBlue)->setText("200");
    Click(dialog, kColorAdd);
    EXPECT_EQ(Well(dialog, kColorFirstCustom + 5)->GetColor(), MakeColorRef(0, 0, 200));
    Click(dialog, kColorOk);
  });
  EXPECT_EQ(ovxDlgOpenColorDialog(0, "Select Color"), MakeColorRef(0, 0, 200));
  EXPECT_EQ(ReadSettingInt("Palette", "Index", -1), 6);
}

TEST_F(ColorSelectorFixture, TypedValuesTakeTheirLowByteAndSpinsStayInRange) {
  WhenModal([&](QWidget* dialog) {
    // 300 is 256 + 44, so the low byte leaves red at 44 in both the current colour and the ramp.
    Field(dialog, kColorRed)->setText("300");
    EXPECT_EQ(Selector(dialog)->CurrentColor(), MakeColorRef(44, 0, 0));
    EXPECT_EQ(RampRow(dialog, 255), MakeColorRef(44, 0, 0));
    EXPECT_EQ(Field(dialog, kColorRed)->text(), "300");  // the field is not rewritten
    // Both start at -1, outside the expected range, so a GetRange that wrote nothing would fail
    // the checks.
    int lower = -1, upper = -1;
    static_cast<CVyxSpinButton*>(Selector(dialog)->GetDlgItem(kColorRedSpin))->GetRange(&lower, &upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 255);
    SaveLook(dialog, "color_selector");
    Click(dialog, kColorOk);
  });
  EXPECT_EQ(ovxDlgOpenColorDialog(0, "Orvex Ky - Select Color"), MakeColorRef(44, 0, 0));
}

TEST_F(ColorSelectorFixture, EveryValueFieldShowsTheHeldNumberOfWhatReachesIt) {
  WhenModal([&](QWidget* dialog) {
    vyx_test::ExpectNumbersHeld(*dialog, "Color selector");
    Click(dialog, kColorCancel);
  });
  ovxDlgOpenColorDialog(0, "Select Color");
}

TEST_F(ColorSelectorFixture, DraggingOverThePaletteFollowsAndTheGradientKeepsItsRamp) {
  WhenModal([&](QWidget* dialog) {
    auto* palette = static_cast<CColorMapCtrl*>(Selector(dialog)->GetDlgItem(kColorPalette));
    if (palette->Map() == nullptr) palette->RebuildMap();  // made at the first paint otherwise
    const QPoint at(palette->width() / 3, palette->height() / 2);
    uint8_t bgr[3] = {};
    // The expected colour is read from the palette itself at the same point, so the test does not
    // depend on how the palette is laid out.
    EXPECT_EQ(palette->GetColorAt(&at, bgr), 1);
    // A move event has no button of its own, hence NoButton; the LeftButton in the held buttons is
    // what makes it a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), palette->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(palette, &move);
    const ColorRef picked = MakeColorRef(bgr[2], bgr[1], bgr[0]);
    EXPECT_EQ(Selector(dialog)->CurrentColor(), picked);
    EXPECT_EQ(RampRow(dialog, 255), picked);

    auto* gradient = static_cast<CColorMapCtrl*>(Selector(dialog)->GetDlgItem(kColorGradient));
    // Four pixels above the bottom edge lies the dark end of the ramp, so the shade taken there
    // differs from the picked colour.
    const QPoint low(gradient->width() / 2, gradient->height() - 4);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(low), gradient->mapToGlobal(QPointF(low)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(gradient, &press);
    EXPECT_NE(Selector(dialog)->CurrentColor(), picked);
    EXPECT_EQ(RampRow(dialog, 255), picked);  // the ramp stays while a shade is taken
    Click(dialog, kColorCancel);
  });
  ovxDlgOpenColorDialog(0, "Select Color");
}

TEST_F(ColorSelectorFixture, PickTogglesPickModeWithItsButtonLatched) {
  WhenModal([&](QWidget* dialog) {
    auto* pick = static_cast<COvXButton*>(Selector(dialog)->GetDlgItem(kColorPick));
    Click(dialog, kColorPick);
    EXPECT_TRUE(Selector(dialog)->InPickMode());
    EXPECT_EQ(pick->GetCheck(), 1);
    EXPECT_TRUE(testsupport::IsOwnCursorPicture(Selector(dialog)->cursor()));
    // Equal cache keys mean both cursors share one pixmap, a stricter check than comparing how
    // they look.
    EXPECT_EQ(Selector(dialog)->cursor().pixmap().cacheKey(), VyxCursor(kColorPickCursor).pixmap().cacheKey());
    // The grab brings mouse events to the dialog even when the pointer is outside it, which taking
    // a colour from the screen needs.
    EXPECT_EQ(QWidget::mouseGrabber(), dialog);
    Click(dialog, kColorPick);
    EXPECT_FALSE(Selector(dialog)->InPickMode());
    EXPECT_EQ(pick->GetCheck(), 0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // Pick mode is left on here on purpose, so that Cancel has a grab to release.
    Click(dialog, kColorPick);
    Click(dialog, kColorCancel);  // closing leaves pick mode too
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  });
  ovxDlgOpenColorDialog(0, "Select Color");
}

TEST_F(ColorSelectorFixture, TheDesktopChooserServesWhenTheOptionAsks) {
  // Written before the call because the export reads the options again each time it runs.
  WriteSettingInt("Options", "UseWindowsColorsSelectors", 1);
  bool desktop = false;
  WhenModal([&](QWidget* dialog) {
    auto* chooser = qobject_cast<QColorDialog*>(dialog);
    desktop = chooser != nullptr;
    // If the library's own selector came up instead, closing it lets the export return, and the
    // check of the flag below reports the failure.
    if (chooser == nullptr) {
      dialog->close();
      return;
    }
    chooser->setCurrentColor(QColor(1, 2, 3));
    chooser->accept();
  });
  EXPECT_EQ(ovxDlgOpenColorDialog(MakeColorRef(9, 9, 9), "Select Color"), MakeColorRef(1, 2, 3));
  EXPECT_TRUE(desktop);
  // Back to 0, the value with which the export opens the library's own selector.
  WriteSettingInt("Options", "UseWindowsColorsSelectors", 0);
}

}  // namespace
