/*
 * Covers the combo box, its picture strip, the document combo and the colour map control. Values
 * and selections are checked through controls in a recording window, and drawing is checked by
 * painting into small images and reading single pixels. The document tests install a source that
 * points at local pictures and remove it at the end. The map tests send mouse events and collect
 * what reaches the callback.
 */
#include "vyx/combo_box.h"

#include <QPainter>

#include "picture/picture.h"
#include "vyx/color_map_ctrl.h"
#include "vyx/testdata/control_fixture.h"

namespace {

using namespace vyx_test;

enum { kKinds = 700, kDocuments };
const DialogControl kComboControls[] = {
    {kKinds, ControlKind::kCombo, "", 10, 10, 80, 60},
    {kDocuments, ControlKind::kDocumentCombo, "", 10, 30, 80, 60},
};
const DialogTemplate kComboDialog{"Combos", 100, 60, 0, "Ms Sans Serif", 8, kComboControls};

using ComboTest = ControlFixture;

TEST_F(ComboTest, PictureItemsPackTheirImageAboveTheValueAndReadBackTheValueOnly) {
  CRecordingWindow window(&kComboDialog);
  window.show();
  auto* combo = Control<CVyxComboBox>(window, kKinds);
  EXPECT_EQ(combo->GetCurValue(), -1);
  combo->AddString("Linear", 70000);  // text mode keeps the whole value
  // 70000 does not fit in 16 bits; the picture mode's mask would leave 4464.
  EXPECT_EQ(combo->GetItemValue(0), 70000);

  combo->clear();
  combo->SetDrawMode(CVyxComboBox::kDrawPicture);
  // Even an empty icon takes a place in the strip, so the first number is 0.
  EXPECT_EQ(combo->AddIcon(QIcon()), 0);
  // Packing does not check the strip: image 3 is not in it, and that matters only when the item is
  // drawn.
  combo->AddString("Radial", ComboImageValue(3, 5));
  combo->AddString("Conical", ComboImageValue(1, 9));
  EXPECT_EQ(combo->itemData(0).toInt(), 3 * 65536 + 5);
  EXPECT_EQ(combo->GetItemValue(0), 5);
  EXPECT_EQ(combo->SelectValue(9), 1);
  EXPECT_EQ(combo->GetCurValue(), 9);
  // 3 is the image number of item 0, not its value, so the search must miss it.
  EXPECT_EQ(combo->SelectValue(3), -1);
  combo->setCurrentIndex(-1);
  // The missing item's -1 passes through the 16-bit mask, unlike in text mode above.
  EXPECT_EQ(combo->GetCurValue(), 0xFFFF);

  // Lower case finds "Conical", as the match ignores case and needs only the beginning.
  combo->SelectString("con");
  EXPECT_EQ(combo->currentIndex(), 1);
  combo->SelectString("Spiral");
  EXPECT_EQ(combo->currentIndex(), 0);  // not found: the first item
}

TEST_F(ComboTest, ColourSwatchesAreFramedInBlackAndInWhiteOnTheSelectionGradient) {
  CVyxComboBox combo;
  combo.SetDrawMode(CVyxComboBox::kDrawColor);
  combo.AddString("", 0x0000FF);  // red as 0x00BBGGRR
  QImage image(60, 16, QImage::Format_RGB32);
  QPainter painter(&image);
  combo.DrawItem(painter, QRect(0, 0, 60, 16), 0, false);
  // The swatch is inset by 2 and framed by 1, so (2, 2) is frame, (30, 8) is colour and (0, 0) is
  // still background.
  EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(30, 8), qRgb(255, 0, 0));
  EXPECT_EQ(QColor(image.pixel(0, 0)), GetSysColor(SysColor::kWindow));
  combo.DrawItem(painter, QRect(0, 0, 60, 16), 0, true);
  EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
  // The gradient starts at the left with the pure selection colour.
  EXPECT_EQ(QColor(image.pixel(0, 0)), GetSysColor(SysColor::kHighlight));

  // Text items show whether they came through AddString or the combo's own addItem.
  CVyxComboBox texts;
  texts.addItem("Wwww", 1);
  image.fill(Qt::white);
  texts.DrawItem(painter, QRect(0, 0, 60, 16), 0, false);
  int ink = 0;
  // Dark pixels along the middle row show that text was drawn on the white background.
  for (int x = 0; x < 60; ++x) ink += QColor(image.pixel(x, 8)).value() < 128 ? 1 : 0;
  EXPECT_GT(ink, 0);
}

TEST_F(ComboTest, TheDocumentComboListsNoneFirstAndAnswersTheChosenPicture) {
  CRecordingWindow window(&kComboDialog);
  window.show();
  auto* combo = Control<CDocumentCombo>(window, kDocuments);
  // With no source installed only "(none)" is listed, and its index 0 is returned.
  EXPECT_EQ(combo->FillDocuments(), 0);
  EXPECT_EQ(combo->count(), 1);
  EXPECT_EQ(combo->itemText(0), "(none)");
  EXPECT_EQ(combo->GetSelectedPicture(), nullptr);

  CPicture sunset;
  CPicture mask;
  SetOpenDocumentSource([&] { return std::vector<OpenDocument>{{"sunset.png", &sunset}, {"mask.bmp", &mask}}; });
  EXPECT_EQ(combo->FillDocuments(), 0);
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(2), "mask.bmp");
  // Filling again selects "(none)", whose value lies beyond the two documents and therefore gives
  // no picture.
  EXPECT_EQ(combo->GetCurValue(), 0xFFFF);
  EXPECT_EQ(combo->GetSelectedPicture(), nullptr);
  // Row 2 holds document number 1, because "(none)" takes row 0.
  combo->setCurrentIndex(2);
  EXPECT_EQ(combo->GetSelectedPicture(), &mask);
  // A document closed since the list was filled gives no picture.
  SetOpenDocumentSource([&] { return std::vector<OpenDocument>{{"sunset.png", &sunset}}; });
  // The item still says document 1, but the source now lists only document 0.
  EXPECT_EQ(combo->GetSelectedPicture(), nullptr);
  // The source holds pointers to this test's pictures and must not outlive them.
  SetOpenDocumentSource(nullptr);
}

TEST_F(ComboTest, TheStripDrawsOnlyEntriesItHolds) {
  CVyxImageStrip strip;
  QImage red(4, 4, QImage::Format_RGB32);
  red.fill(Qt::red);
  EXPECT_EQ(strip.AddBitmap(red), 0);
  QImage target(8, 8, QImage::Format_RGB32);
  target.fill(Qt::white);
  QPainter painter(&target);
  // The strip has one entry, number 0, so number 1 is refused and the target stays white.
  EXPECT_EQ(strip.Draw(painter, 1, 0, 0, 8, 8), 0);
  EXPECT_EQ(target.pixel(3, 3), qRgb(255, 255, 255));
  EXPECT_EQ(strip.Draw(painter, 0, 0, 0, 8, 8), 1);
  // The 4 x 4 bitmap is stretched over the whole 8 x 8 box.
  EXPECT_EQ(target.pixel(3, 3), qRgb(255, 0, 0));
}

using ColorMapTest = ControlFixture;

TEST_F(ColorMapTest, PointsReadThePictureColumnUnderThemAndReachTheCallbackWithBothButtons) {
  CColorMapCtrl map;
  map.resize(208, 64);
  const QImage look = map.grab().toImage();  // the first paint makes the default map
  ASSERT_NE(map.Map(), nullptr);
  // The map is 416 columns wide, twice the control's 208, so control column 96 shows map column
  // 192.
  ASSERT_EQ(map.Map()->GetWidth(), 6 * 64 + 32);
  uint8_t at96[3];
  uint8_t column192[3];
  const QPoint point(96, 10);
  ASSERT_EQ(map.GetColorAt(&point, at96), 1);
  map.Map()->GetPixel(192, 10, column192);
  EXPECT_EQ(std::vector<uint8_t>(at96, at96 + 3), std::vector<uint8_t>(column192, column192 + 3));
  // What is painted must agree with what GetColorAt reads at the same point.
  EXPECT_EQ(look.pixel(96, 10), qRgb(column192[2], column192[1], column192[0]));
  // Columns run from 0 to 207, so 208 is the first one outside. The 77 set below shows that a
  // refused read leaves the buffer alone.
  const QPoint outside(208, 10);
  at96[0] = 77;
  EXPECT_EQ(map.GetColorAt(&outside, at96), 0);
  EXPECT_EQ(at96[0], 77);

  struct Report {
    int x, y;
    uint32_t rgb;
    int left, right;
  };
  std::vector<Report> reports;
  // Eight colours, blue byte first; over 208 pixels each band is 26 wide.
  const uint8_t colours[8 * 3] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 9, 9, 9, 1, 2, 3, 4, 5, 6};
  map.SetStrip(8, colours);
  map.SetMouseCallback(&map, [&](int x, int y, uint32_t rgb, int left, int right) { reports.push_back({x, y, rgb, left, right}); });
  // A move has no button of its own, so left and right must come from the buttons held. Column 30
  // lies in band 1, which runs from 26 to 51.
  SendMouse(&map, QEvent::MouseMove, QPoint(30, 5), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
  SendMouse(&map, QEvent::MouseButtonPress, QPoint(200, 60), Qt::RightButton, Qt::RightButton);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].rgb, 0x00FF00u);  // band 1 of 8 (26 pixels each)
  EXPECT_EQ(reports[0].left, 1);
  EXPECT_EQ(reports[0].right, 1);
  EXPECT_EQ(reports[1].rgb, 0x060504u);  // band 7, as 0x00RRGGBB
  EXPECT_EQ(reports[1].left, 0);
  const QImage strip = map.grab().toImage();
  EXPECT_EQ(strip.pixel(0, 0), qRgb(255, 0, 0));
  // Column 25 is the last of band 0 and 26 the first of band 1; row 63 shows that a band reaches
  // the bottom.
  EXPECT_EQ(strip.pixel(25, 63), qRgb(255, 0, 0));
  EXPECT_EQ(strip.pixel(26, 0), qRgb(0, 255, 0));
}

TEST_F(ColorMapTest, ADragOffTheControlReportsNoColourSoThePickedOneStays) {
  CColorMapCtrl map;
  map.resize(64, 32);
  map.RebuildMap();
  int reports = 0;
  map.SetMouseCallback(&map, [&](int, int, uint32_t, int, int) { ++reports; });
  // One point beyond each side: left, right, below and above. x = 64 is the first column outside a
  // control 64 wide.
  for (const QPoint& off : {QPoint(-5, 10), QPoint(64, 10), QPoint(10, 40), QPoint(10, -1)})
    SendMouse(&map, QEvent::MouseMove, off, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(reports, 0);
  // The same drag inside the control is reported, so the silence before came from the positions
  // and not from a missing callback.
  SendMouse(&map, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(reports, 1);
}

}  // namespace
