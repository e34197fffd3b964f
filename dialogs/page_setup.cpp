/*
 * Works out the rectangle a picture takes on a page by first choosing its size from the page type
 * and then placing it by the alignment, except when it is stretched.
 */
#include "dialogs/page_setup.h"

#include <algorithm>

int EffectivePageType(int type) { return type == kPageStretch || type == kPageNormal ? type : kPageBestFit; }

WinRect PlacePictureOnPage(const PageSetupRecord& setup, int pictureWidth, int pictureHeight, const WinRect& page) {
  if (pictureWidth <= 0 || pictureHeight <= 0) return {};
  const int type = EffectivePageType(setup.type);
  if (type == kPageStretch) return page;
  int width = pictureWidth;
  int height = pictureHeight;
  if (type == kPageBestFit) {
    // The smaller ratio wins so that both sides fit: a 400 x 100 picture on a 200 x 100 page has
    // ratios 0.5 and 1, and becomes 200 x 50.
    const double scale = std::min(static_cast<double>(page.bottom - page.top) / pictureHeight,
                                  static_cast<double>(page.right - page.left) / pictureWidth);
    width = static_cast<int>(scale * pictureWidth);
    height = static_cast<int>(scale * pictureHeight);
  }
  const int alignment = setup.alignment;
  if (alignment < 0 || alignment > 8) return {0, 0, width, height};
  const int centreX = page.left + (page.right - page.left) / 2;
  const int centreY = page.top + (page.bottom - page.top) / 2;
  // The alignment counts along rows of three: 5 gives column 2 and row 1, the right edge at mid
  // height.
  const int column = alignment % 3;
  const int row = alignment / 3;
  const int x = column == 0 ? page.left : column == 1 ? centreX - width / 2 : page.right - width;
  const int y = row == 0 ? page.top : row == 1 ? centreY - height / 2 : page.bottom - height;
  return {x, y, x + width, y + height};
}
