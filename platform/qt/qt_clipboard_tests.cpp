#include "platform/qt/qt_clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>

#include <malloc.h>

#include <cstdlib>
#include <string>

#include "platform/qt/x_test_application.h"
#include "testsupport/outside_tools.h"
#include "testsupport/temp_folder.h"

namespace {

// The clipboard is the X server's, which other programs (xclip) share.
class QtClipboardTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_FALSE(platform_qt_test::XTestDisplay().empty()) << "Xvfb did not start"; }
  void SetUp() override { QGuiApplication::clipboard()->clear(); }

  platform::QtClipboard clipboard_;
};

// A packed 24-bit bottom-up DIB (40-byte header, rows padded to 4 bytes), black unless painted.
class Dib24 {
 public:
  Dib24(int width, int height) : width_(width), height_(height), bytes_(40 + Stride() * height) {
    Put32(0, 40);
    Put32(4, static_cast<uint32_t>(width));
    Put32(8, static_cast<uint32_t>(height));
    bytes_[12] = 1;
    bytes_[14] = 24;
    Put32(20, static_cast<uint32_t>(Stride() * height));
  }
  // Reads the layout this class writes from any DIB of that kind.
  static Dib24 From(const std::vector<uint8_t>& bytes) {
    Dib24 dib(0, 0);
    dib.bytes_ = bytes;
    dib.width_ = static_cast<int>(dib.Get32(4));
    dib.height_ = static_cast<int>(dib.Get32(8));
    return dib;
  }
  // Blue, green, red of (x, y), y counted from the top.
  uint8_t* Pixel(int x, int y) { return &bytes_[40 + Stride() * (height_ - 1 - y) + 3 * x]; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int BitCount() const { return bytes_[14]; }

 private:
  size_t Stride() const { return (3 * static_cast<size_t>(width_) + 3) & ~size_t{3}; }
  void Put32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  uint32_t Get32(size_t at) const {
    return bytes_[at] | bytes_[at + 1] << 8 | bytes_[at + 2] << 16 | static_cast<uint32_t>(bytes_[at + 3]) << 24;
  }
  int width_;
  int height_;
  std::vector<uint8_t> bytes_;
};

TEST_F(QtClipboardTest, DibTravelsAsABmpFileOtherProgramsRead) {
  Dib24 picture(3, 2);
  picture.Pixel(2, 0)[2] = 255;
  ASSERT_TRUE(clipboard_.Open());
  clipboard_.Empty();
  clipboard_.Set(platform::kClipboardDib, picture.Bytes());
  clipboard_.Close();

  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(data->hasFormat("image/bmp"));
  QImage image = QImage::fromData(data->data("image/bmp"), "BMP");
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixel(2, 0), qRgb(255, 0, 0));

  auto dib = clipboard_.Get(platform::kClipboardDib);
  ASSERT_TRUE(dib.has_value());
  EXPECT_EQ(*dib, picture.Bytes());
}

// Runs xclip while this program keeps serving its clipboard; its standard output. A missing xclip fails.
QByteArray RunXclip(const QStringList& arguments) {
  QProcess xclip;
  xclip.start("xclip", QStringList{"-selection", "clipboard"} + arguments);
  EXPECT_TRUE(xclip.waitForStarted(5000)) << "xclip is not installed";
  QElapsedTimer clock;
  clock.start();
  while (!xclip.waitForFinished(10) && clock.elapsed() < 10000) QCoreApplication::processEvents();
  EXPECT_EQ(xclip.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(xclip.exitCode(), 0) << xclip.readAllStandardError().toStdString();
  return xclip.readAllStandardOutput();
}

// Lets the clipboard learn of a new owner.
void SettleEvents() {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 300) QCoreApplication::processEvents();
}

TEST_F(QtClipboardTest, OtherProgramsPasteTheDibAsPngAndBmp) {
  Dib24 picture(5, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      uint8_t* p = picture.Pixel(x, y);
      p[0] = static_cast<uint8_t>(40 * x), p[1] = static_cast<uint8_t>(60 * y), p[2] = static_cast<uint8_t>(7 * x * y);
    }
  ASSERT_TRUE(clipboard_.Open());
  clipboard_.Empty();
  clipboard_.Set(platform::kClipboardDib, picture.Bytes());
  clipboard_.Close();

  const QByteArray targets = RunXclip({"-t", "TARGETS", "-o"});
  EXPECT_TRUE(targets.contains("image/png")) << targets.toStdString();
  EXPECT_TRUE(targets.contains("image/bmp")) << targets.toStdString();
  testsupport::TempFolder folder;
  for (const char* type : {"image/png", "image/bmp"}) {
    const std::string path = folder.File(std::string("pasted.") + (type[6] == 'p' ? "png" : "bmp"));
    testsupport::WriteFileBytes(path, RunXclip({"-t", type, "-o"}).toStdString());
    if (type[6] == 'p') {
      EXPECT_EQ(testsupport::RunTool("pngcheck -q " + testsupport::ShellQuote(path)), 0);
    }
    const testsupport::RgbImage theirs = testsupport::DecodeWithImageMagick(path);
    ASSERT_EQ(theirs.width, 5) << type;
    ASSERT_EQ(theirs.height, 4) << type;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(theirs.Pixel(x, y)[c], picture.Pixel(x, y)[2 - c]) << type;
  }

  // A picture placed later replaces the earlier one in every form.
  Dib24 other(2, 2);
  ASSERT_TRUE(clipboard_.Open());
  clipboard_.Set(platform::kClipboardDib, other.Bytes());
  clipboard_.Close();
  const QImage png = QImage::fromData(RunXclip({"-t", "image/png", "-o"}), "PNG");
  EXPECT_EQ(png.size(), QSize(2, 2));
}

TEST_F(QtClipboardTest, PicturesOtherProgramsPlaceAsPngBmpOrJpegPasteAsDibs) {
  testsupport::TempFolder folder;
  const std::string source = folder.File("source.png");
  ASSERT_EQ(testsupport::RunTool("convert -size 9x7 -seed 3 plasma:red-blue -depth 8 " +
                                 testsupport::ShellQuote(source)), 0);
  struct Case {
    const char* type;
    const char* target;  // ImageMagick's output; empty for the source itself
    int tolerance;       // JPEG decoders may round differently
  } cases[] = {{"image/png", "", 0},
               {"image/bmp", "BMP3:", 0},
               {"image/bmp", "BMP:", 0},  // a header of the newer kind
               {"image/jpeg", "jpg:", 2}};
  for (const Case& c : cases) {
    std::string path = source;
    if (*c.target) {
      path = folder.File("placed");
      ASSERT_EQ(testsupport::RunTool("convert " + testsupport::ShellQuote(source) + " " + c.target +
                                     testsupport::ShellQuote(path)), 0);
    }
    RunXclip({"-t", c.type, "-i", QString::fromStdString(path)});
    SettleEvents();
    EXPECT_TRUE(clipboard_.Has(platform::kClipboardDib)) << c.type << " " << c.target;
    const auto dib = clipboard_.Get(platform::kClipboardDib);
    ASSERT_TRUE(dib.has_value()) << c.type << " " << c.target;
    Dib24 picture = Dib24::From(*dib);
    ASSERT_EQ(picture.BitCount(), 24);
    const testsupport::RgbImage theirs = testsupport::DecodeWithImageMagick(path);
    ASSERT_EQ(picture.Width(), theirs.width);
    ASSERT_EQ(picture.Height(), theirs.height);
    int largest = 0;
    for (int y = 0; y < theirs.height; ++y)
      for (int x = 0; x < theirs.width; ++x)
        for (int k = 0; k < 3; ++k) largest = std::max(largest, std::abs(picture.Pixel(x, y)[2 - k] - theirs.Pixel(x, y)[k]));
    EXPECT_LE(largest, c.tolerance) << c.type << " " << c.target;
  }
}

TEST_F(QtClipboardTest, ImageFromAnotherProgramReadsAsADib) {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(qRgb(10, 20, 30));
  image.setPixel(0, 0, qRgb(200, 100, 50));
  QGuiApplication::clipboard()->setImage(image);
  EXPECT_TRUE(clipboard_.Has(platform::kClipboardBitmap));
  auto dib = clipboard_.Get(platform::kClipboardDib);
  ASSERT_TRUE(dib.has_value());
  Dib24 picture = Dib24::From(*dib);
  ASSERT_EQ(picture.BitCount(), 24);
  ASSERT_EQ(picture.Width(), 4);
  ASSERT_EQ(picture.Height(), 3);
  EXPECT_EQ(picture.Pixel(0, 0)[0], 50);
  EXPECT_EQ(picture.Pixel(0, 0)[2], 200);
  EXPECT_EQ(picture.Pixel(3, 2)[1], 20);
}

TEST_F(QtClipboardTest, NamedFormatsJoinWhatIsThere) {
  auto sprite = platform::RegisterClipboardFormat("PellaxSprite");
  EXPECT_EQ(platform::RegisterClipboardFormat("pellaxsprite"), sprite);
  ASSERT_TRUE(clipboard_.Open());
  clipboard_.Empty();
  clipboard_.Set(sprite, {1, 2, 3});
  clipboard_.Close();
  ASSERT_TRUE(clipboard_.Open());
  clipboard_.Set(platform::kClipboardDib, Dib24(1, 1).Bytes());  // joins the sprite block
  clipboard_.Close();
  EXPECT_TRUE(clipboard_.Has(sprite));
  EXPECT_TRUE(clipboard_.Has(platform::kClipboardDib));
  EXPECT_EQ(clipboard_.Get(sprite), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(clipboard_.Has(platform::RegisterClipboardFormat("OrvexKyString")));
}

// Blocks handed over are kept as they were given: putting back what the clipboard held, when memory is short,
// copies neither of them (the heap in use grows by far less than a block), and they read back whole, the
// picture by other programs too.
TEST_F(QtClipboardTest, BlocksHandedOverAreKeptWithoutACopy) {
  Dib24 picture(64, 48);
  picture.Pixel(63, 47)[1] = 200;
  const std::vector<uint8_t> sprite(5000, 7);
  const auto format = platform::RegisterClipboardFormat("HandedOverSprite");
  std::vector<uint8_t> dib = picture.Bytes(), block = sprite;
  ASSERT_TRUE(clipboard_.Open());
  clipboard_.Empty();
  const size_t inUse = mallinfo2().uordblks;
  EXPECT_TRUE(clipboard_.Take(platform::kClipboardDib, std::move(dib)));
  EXPECT_TRUE(clipboard_.Take(format, std::move(block)));
  EXPECT_LT(mallinfo2().uordblks - inUse, 1024u);
  clipboard_.Close();
  EXPECT_EQ(clipboard_.Get(platform::kClipboardDib), picture.Bytes());
  EXPECT_EQ(clipboard_.Get(format), sprite);
  const QImage image = QImage::fromData(RunXclip({"-t", "image/png", "-o"}), "PNG");
  ASSERT_EQ(image.size(), QSize(64, 48));
  EXPECT_EQ(image.pixel(63, 47), qRgb(0, 200, 0));
}

// Another program takes the clipboard and this one empties it before it has handled that news, so that its
// idea of the X server's time is older than the clipboard's last change: the clipboard is emptied all the
// same.
TEST_F(QtClipboardTest, EmptyingRightAfterAnotherProgramTookTheClipboardEmptiesIt) {
  // This program has placed something before: its idea of the time dates from then.
  ASSERT_TRUE(clipboard_.Open());
  clipboard_.Set(platform::kClipboardDib, Dib24(2, 2).Bytes());
  clipboard_.Close();
  SettleEvents();
  testsupport::TempFolder folder;
  const std::string path = folder.File("block");
  testsupport::WriteFileBytes(path, "placed by another program");
  // Nothing is handled here meanwhile.
  ASSERT_TRUE(testsupport::PlaceOnX11Clipboard(platform_qt_test::XTestDisplay(), "text/x-other", path));
  ASSERT_TRUE(clipboard_.Open());
  clipboard_.Empty();
  clipboard_.Close();
  SettleEvents();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  EXPECT_TRUE(data == nullptr || !data->hasFormat("text/x-other"));
}

}  // namespace
