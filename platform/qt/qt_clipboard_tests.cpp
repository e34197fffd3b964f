#include "platform/qt/qt_clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace {

class QtClipboardTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "platform_qt_tests";
    static char* argv[] = {name, nullptr};
    // The tests need no display: without one named, use the offscreen platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (QGuiApplication::instance() == nullptr) new QGuiApplication(argc, argv);
  }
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

}  // namespace
