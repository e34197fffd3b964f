/*
 * Checks the samplers and index wrapping on one 2 by 2 picture, which gains an alpha plane part
 * way through.
 */
#include "picture/picture_sampling.h"

#include <gtest/gtest.h>

#include <vector>

#include "picture/picture.h"

namespace {

TEST(PictureSamplingTest, BilinearSamplersAndWrap) {
  CPicture picture;
  ASSERT_EQ(picture.Create(2, 2), 1);
  const uint8_t white[3] = {255, 255, 255}, black[3] = {0, 0, 0}, other[3] = {10, 20, 30};
  picture.SetPixel(1, 0, white);
  picture.SetPixel(1, 1, white);
  picture.SetPixel(0, 1, other);
  uint8_t out[3];
  // Midway between 0 and 255 is 127.5, and the conversion to a byte drops the fraction.
  SampleBilinear(&picture, 0.5f, 0.0f, black, out);
  EXPECT_EQ(out[0], 127);
  SampleBilinear(&picture, 0.0f, 1.0f, black, out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{10, 20, 30}));
  SampleBilinear(&picture, -0.5f, 1.0f, white, out);  // half way to the fill colour outside
  // (255 + 10) / 2 is 132.5, cut to 132.
  EXPECT_EQ(out[0], 132);
  uint8_t alpha = 0;
  SampleAlphaBilinear(&picture, 0.5f, 0.5f, 7, &alpha);  // no plane: every neighbour takes the fill
  EXPECT_EQ(alpha, 7);
  picture.CreateAlpha();
  picture.SetAlpha(0, 0, 0);
  SampleAlphaBilinear(&picture, 0.5f, 0.0f, 0, &alpha);
  EXPECT_EQ(alpha, 127);
  EXPECT_EQ(WrapIndex(-1, 5), 4);
  EXPECT_EQ(WrapIndex(11, 5), 1);
  // An exact multiple leaves remainder 0, so size is not added and the result stays below 5.
  EXPECT_EQ(WrapIndex(-10, 5), 0);
}

}  // namespace
