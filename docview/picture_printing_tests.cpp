// Pictures printed to PDF files and read back as pictures by the outside PDF rasteriser: the printed
// box must be where the page setup places it.
#include "docview/picture_printing.h"

#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <memory>

#include "picture/picture.h"
#include "testsupport/outside_tools.h"
#include "testsupport/temp_folder.h"
#include "vyx/testdata/qt_application.h"

namespace {

// At 30 dpi an A4 page is about 248 x 351 pixels, so one pixel is a thirtieth of an inch.
constexpr int kRasterDpi = 30;

std::unique_ptr<CPicture> RedPicture(int width, int height) {
  auto picture = std::make_unique<CPicture>();
  picture->Create(width, height);
  // Blue comes first and red last, the reverse of the RGB order in which the rasterised page is
  // read back.
  const uint8_t red[3] = {0, 0, 255};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture->SetPixel(x, y, red);
  return picture;
}

// The box of the red pixels of the page printed to PDF, in pixels at kRasterDpi.
QRect PrintedBox(const CPicture& picture, const PageSetupRecord& setup, const testsupport::TempFolder& folder) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(folder.File("page.pdf")));
  // Without margins the printable area is the whole sheet, so the expected boxes can be measured
  // from the paper's corner.
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  EXPECT_TRUE(PrintPictureOnPrinter(printer, &picture, false, setup, nullptr));
  // With -singlefile the tool adds no page number, so the output is the page.png read below.
  EXPECT_EQ(testsupport::RunTool("pdftoppm -r " + std::to_string(kRasterDpi) + " -png -singlefile " +
                                 testsupport::ShellQuote(folder.File("page.pdf")) + " " +
                                 testsupport::ShellQuote(folder.File("page"))),
            0);
  const testsupport::RgbImage page = testsupport::DecodeWithImageMagick(folder.File("page.png"));
  // Uniting with a null rectangle gives the other one, so the first red pixel starts the box; a
  // page without red leaves it null.
  QRect box;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) {
      const uint8_t* p = page.Pixel(x, y);
      // An edge pixel blended with the white paper counts while about half of it or more is red.
      if (p[0] > 128 && p[1] < 128 && p[2] < 128) box |= QRect(x, y, 1, 1);
    }
  return box;
}

struct PrintCase {
  const char* name;
  // In the cases below the first number is 1 for best fit, 2 for stretch, 3 for actual size; the
  // second aligns, 0 at the upper left, 4 centred, 8 at the lower right; the third, 0, leaves out
  // the resize.
  PageSetupRecord setup;
  int width, height;
  // Expected box in inches from the page's upper-left corner (A4: 8.27 x 11.69).
  double left, top, right, bottom;
};

TEST(PicturePrinting, PdfPagesShowThePictureWhereTheSetupPlacesIt) {
  TestApplication();
  testsupport::TempFolder folder;
  const double pageWidth = 210 / 25.4, pageHeight = 297 / 25.4;
  // This is about 2.07 inches, so the centred case starts (11.69 - 2.07) / 2 = 4.81 inches down,
  // near pixel row 144.
  const double wideHeight = pageWidth / 4;  // a 4:1 picture fitted to the page's width
  const PrintCase cases[] = {
      {"wide best fit, centred", {1, 4, 0}, 400, 100, 0, (pageHeight - wideHeight) / 2, pageWidth, (pageHeight + wideHeight) / 2},
      {"wide best fit, at the top", {1, 0, 0}, 400, 100, 0, 0, pageWidth, wideHeight},
      {"tall best fit, at the lower right", {1, 8, 0}, 100, 800, pageWidth - pageHeight / 8, 0, pageWidth, pageHeight},
      {"stretch ignores the alignment", {2, 0, 0}, 100, 100, 0, 0, pageWidth, pageHeight},
      // One printer pixel a picture pixel at 1200 dpi: 600 x 300 pixels are half an inch by a quarter.
      {"actual size at the lower right", {3, 8, 0}, 600, 300, pageWidth - 0.5, pageHeight - 0.25, pageWidth, pageHeight},
      {"actual size at the upper left", {3, 0, 0}, 600, 300, 0, 0, 0.5, 0.25},
  };
  for (const auto& c : cases) {
    const QRect box = PrintedBox(*RedPicture(c.width, c.height), c.setup, folder);
    // QRect's right and bottom are the last pixels inside, hence the + 1 on them below. Half an
    // inch is 15 pixels, so an edge from 13.5 to 16.5 passes.
    const auto near = [](int pixels, double inches) { return std::abs(pixels - inches * kRasterDpi) <= 1.5; };
    EXPECT_TRUE(near(box.left(), c.left) && near(box.top(), c.top) && near(box.right() + 1, c.right) &&
                near(box.bottom() + 1, c.bottom))
        << c.name << ": printed at " << box.left() << "," << box.top() << " - " << box.right() + 1 << "," << box.bottom() + 1;
  }
}

int gRanges = 0;
void CountRange(int, int) { ++gRanges; }
int KeepGoing(int) { return 1; }
void NoText(const char*, const char*) {}

// The progress callbacks tell the two paths apart, since PrintPicture hands them to the resize and
// not to the drawing.
TEST(PicturePrinting, OnlyRealPrintingResizesWithInterpolation) {
  TestApplication();
  const auto picture = RedPicture(30, 30);
  const ProgressOps progress = {CountRange, KeepGoing, NoText};
  const PageSetupRecord setup{1, 4, 1};
  QImage sheet(800, 600, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  // Declared after the sheet, the painter is destroyed before the image it paints on.
  QPainter painter(&sheet);
  gRanges = 0;
  PrintPicture(painter, picture.get(), {0, 0, 800, 600}, true, setup, &progress);
  EXPECT_EQ(gRanges, 0) << "a preview never resizes";
  // Just the preview flag differs from the call above, so the count can rise only because of it.
  PrintPicture(painter, picture.get(), {0, 0, 800, 600}, false, setup, &progress);
  EXPECT_GT(gRanges, 0);
  // With 0 as the third number the picture is stretched directly. The 30 x 30 picture grows to 600
  // x 600, centred from x = 100 to 700, so x = 400 is red and x = 5 stays white.
  PrintPicture(painter, picture.get(), {0, 0, 800, 600}, false, {1, 4, 0}, &progress);
  EXPECT_EQ(sheet.pixelColor(400, 300), QColor(Qt::red));
  EXPECT_EQ(sheet.pixelColor(400, 5), QColor(Qt::red)) << "best fit fills the height";
  EXPECT_EQ(sheet.pixelColor(5, 300), QColor(Qt::white));
}

}  // namespace
