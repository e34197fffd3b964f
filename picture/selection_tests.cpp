/*
 * Exercises selections as byte masks with a bounding box, polygon regions that fill such masks,
 * and the file that stores a mask. Fixture ties a selection to a picture, a test changes the mask,
 * and Drawing turns the result into rows of text that can be compared at a glance. The box is
 * checked apart from the mask, because some operations move it without selecting a pixel or leave
 * it wider than what is selected. The file tests build their bytes with SelectionFile instead of
 * the writer, so an error shared by reader and writer would still show.
 */
#include "picture/selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/resource.h>

#include "picture/picture.h"
#include "picture/region_raster.h"
#include "picture/selection_io.h"
#include "testsupport/temp_folder.h"

namespace {

// The selection keeps the address of the picture, which a file test compares with &f.picture.
// Members are destroyed in reverse order, so declaring picture first lets it outlive the selection
// that points to it.
struct Fixture {
  CPicture picture;
  CSelection selection;
  Fixture(int width, int height) {
    picture.Create(width, height);
    selection.Create(&picture);
  }
};

// Mask as rows of '#' (selected) and '.'.
std::vector<std::string> Drawing(const CSelection& selection) {
  // IsUnselected is nonzero for a free pixel, so the sense is turned over here to let '#' mean
  // selected. Rows come top first.
  std::vector<std::string> rows;
  for (int y = 0; y < selection.GetHeight(); ++y) {
    std::string row;
    for (int x = 0; x < selection.GetWidth(); ++x) row += selection.IsUnselected(x, y) ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

// A character other than '#' is painted with dot, so the two colours cover the whole drawing and
// no pixel of it keeps its old value.
void Paint(CPicture& picture, const std::vector<std::string>& rows, const uint8_t* hash, const uint8_t* dot) {
  for (int y = 0; y < static_cast<int>(rows.size()); ++y)
    for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) picture.SetPixel(x, y, rows[y][x] == '#' ? hash : dot);
}

// Two kinds of empty box are pinned down. Creating a 5 x 4 mask puts the minimum at the last
// pixel, (4, 3), while RecomputeBox on a mask with nothing selected puts it one past, at (5, 4).
// Reads outside the mask must answer "unselected", and a row past the end must be an empty span.
TEST(SelectionTest, NewAndCreatedBoxes) {
  CSelection empty;
  EXPECT_EQ(empty.XMin(), 32000);
  EXPECT_EQ(empty.YMin(), 32000);
  EXPECT_EQ(empty.XMax(), 0);
  EXPECT_EQ(empty.IsUnselected(0, 0), 1);
  Fixture f(5, 4);
  EXPECT_EQ(f.selection.XMin(), 4);
  EXPECT_EQ(f.selection.YMin(), 3);
  f.selection.RecomputeBox();
  EXPECT_EQ(f.selection.XMin(), 5);
  EXPECT_EQ(f.selection.YMin(), 4);
  EXPECT_TRUE(f.selection.IsBoxEmpty());
  EXPECT_EQ(f.selection.IsUnselected(-1, 0), 1);
  EXPECT_EQ(f.selection.IsUnselected(5, 0), 1);
  EXPECT_TRUE(f.selection.MaskRow(4).empty());
}

// The two sides differ. A point at x = -5 is moved to column 0 and selected there, whereas x = 8
// in a mask 6 wide selects nothing and only stretches the box to column 5. RecomputeBox proves the
// second half: it finds no selected pixel and the box becomes empty.
TEST(SelectionTest, PointsOutsideTheMaskClampOrOnlyMoveTheBox) {
  Fixture f(6, 6);
  f.selection.AddPoint(-5, 3);
  EXPECT_EQ(f.selection.IsUnselected(0, 3), 0);
  EXPECT_EQ(f.selection.XMin(), 0);
  Fixture g(6, 6);
  g.selection.AddPoint(8, 3);
  EXPECT_EQ(g.selection.XMax(), 5);
  g.selection.RecomputeBox();
  EXPECT_TRUE(g.selection.IsBoxEmpty());
}

// The first line runs from right to left and is flat, the second is steep, so stepping along x and
// along y are both covered. From (0,0) to (1,3) the column changes halfway: rows 0 and 1 use
// column 0, rows 2 and 3 column 1.
TEST(SelectionTest, BresenhamLinesIncludeBothEnds) {
  Fixture f(5, 3);
  f.selection.AddLine(3, 1, 0, 0);
  EXPECT_EQ(Drawing(f.selection), (std::vector<std::string>{"##...", "..##.", "....."}));
  Fixture g(3, 4);
  g.selection.AddLine(0, 0, 1, 3);
  EXPECT_EQ(Drawing(g.selection), (std::vector<std::string>{"#..", "#..", ".#.", ".#."}));
}

// Right and bottom are exclusive for the rectangle but inclusive for the box. Corners (-2,1) and
// (9,9) are cut to columns 0..4 and rows 1..3 of the 5 x 4 mask, so XMax is 4 and YMax is 3.
TEST(SelectionTest, RectangleIsClippedAndSetsTheBox) {
  Fixture f(5, 4);
  EXPECT_EQ(f.selection.AddRectangle(-2, 1, 9, 9), 1);
  EXPECT_EQ(Drawing(f.selection), (std::vector<std::string>{".....", "#####", "#####", "#####"}));
  EXPECT_EQ(f.selection.XMin(), 0);
  EXPECT_EQ(f.selection.YMin(), 1);
  EXPECT_EQ(f.selection.XMax(), 4);
  EXPECT_EQ(f.selection.YMax(), 3);
}

// The mirror sums come from the inclusive ranges: columns 3..26 add up to 29 and rows 2..24 to 26.
TEST(SelectionTest, EllipseIsSymmetricAndInsideItsRectangle) {
  Fixture f(40, 30);
  f.selection.AddEllipse(27, 25, 3, 2);  // corners in any order
  int area = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool selected = !f.selection.IsUnselected(x, y);
      area += selected;
      if (selected) {
        EXPECT_TRUE(x >= 3 && x < 27 && y >= 2 && y < 25);
        EXPECT_EQ(f.selection.IsUnselected(29 - x, y), 0) << x << "," << y;
        EXPECT_EQ(f.selection.IsUnselected(x, 26 - y), 0) << x << "," << y;
      }
    }
  // The half axes are (27 - 3) / 2 = 12 and (25 - 2) / 2 = 11.5, which gives about 433.5 pixels.
  // The 5 percent margin, about 21 pixels, allows for the stepped edge.
  const double expected = 3.14159265 * 12 * 11.5;
  EXPECT_NEAR(area, expected, expected * 0.05);
  EXPECT_EQ(f.selection.IsUnselected(15, 13), 0);  // centre
  EXPECT_EQ(f.selection.IsUnselected(3, 2), 1);    // corner
  EXPECT_EQ(f.selection.XMin(), 3);
  // Row 25 is never selected, as the loop above checks, so the box here follows the corners given
  // and not the filled pixels.
  EXPECT_EQ(f.selection.YMax(), 25);
}

TEST(SelectionTest, EllipseRowSpansOfSmallRectangles) {
  // A 2 x 2 rectangle holds all four pixels; a 1-pixel-wide one a single column; a flat one nothing.
  EXPECT_EQ(EllipseRowSpan(0, 0, 2, 2, 0), (std::array<int, 2>{0, 2}));
  // A span is a half-open column pair: {4, 5} is column 4 alone.
  EXPECT_EQ(EllipseRowSpan(4, 0, 5, 3, 1), (std::array<int, 2>{4, 5}));
  EXPECT_FALSE(EllipseRowSpan(0, 0, 4, 0, 0));
  EXPECT_FALSE(EllipseRowSpan(0, 0, 4, 4, 4));
}

// The operands are "##.." and ".###", which overlap in column 1 alone, so each operation gives a
// different row. Subtract shrinks the box to what is left, with XMax 0, while Intersect keeps the
// old box. Null operands must leave the mask as it is.
TEST(SelectionTest, SetOperations) {
  Fixture a(4, 1), b(4, 1);
  a.selection.AddRectangle(0, 0, 2, 1);
  b.selection.AddRectangle(1, 0, 4, 1);
  CSelection copy;
  copy.Copy(a.selection);
  copy.Union(&b.selection);
  EXPECT_EQ(Drawing(copy)[0], "####");
  EXPECT_EQ(copy.XMin(), 0);
  EXPECT_EQ(copy.XMax(), 3);
  copy.Copy(a.selection);
  copy.Subtract(&b.selection);
  EXPECT_EQ(Drawing(copy)[0], "#...");
  EXPECT_EQ(copy.XMax(), 0);
  copy.Copy(a.selection);
  copy.Intersect(&b.selection);
  EXPECT_EQ(Drawing(copy)[0], ".#..");
  EXPECT_EQ(copy.XMax(), 1);  // box unchanged
  copy.Intersect(nullptr);
  copy.Union(nullptr);
  copy.Subtract(nullptr);
  EXPECT_EQ(Drawing(copy)[0], ".#..");
  copy.Invert();
  EXPECT_EQ(Drawing(copy)[0], "#.##");
  EXPECT_EQ(copy.XMin(), 0);
  EXPECT_EQ(copy.XMax(), 3);
  Fixture none(3, 2);
  none.selection.Invert();
  EXPECT_EQ(Drawing(none.selection), (std::vector<std::string>{"###", "###"}));
  EXPECT_EQ(none.selection.XMax(), 2);
  EXPECT_EQ(none.selection.YMax(), 1);
}

// Pixels that the other mask does not have count as unselected. Intersecting 6 x 2 with 3 x 3
// therefore clears columns 3..5, and subtracting the two-row result from the 3 x 3 mask leaves its
// third row. Union with a larger mask must not push the box beyond the smaller one.
TEST(SelectionTest, MasksOfAnotherSizeAreReadOnlyInsideThemselves) {
  Fixture wide(6, 2), small(3, 3);
  wide.selection.SelectAll();
  small.selection.SelectAll();
  wide.selection.Intersect(&small.selection);
  EXPECT_EQ(Drawing(wide.selection), (std::vector<std::string>{"###...", "###..."}));
  small.selection.Subtract(&wide.selection);
  EXPECT_EQ(Drawing(small.selection), (std::vector<std::string>{"...", "...", "###"}));
  Fixture big(8, 8);
  big.selection.SelectAll();
  small.selection.Union(&big.selection);
  EXPECT_EQ(small.selection.XMax(), 2);
  EXPECT_EQ(small.selection.YMax(), 2);
}

// Pixels are stored blue, green, red, and tolerance 10 allows differences of 40, 10 and 20 in that
// order. Each refused case passes one limit by 1 and keeps the other channels equal, so a failure
// points at a single weight.
TEST(SelectionTest, MagicWandToleranceFollowsTheChannelWeights) {
  const uint8_t base[3] = {100, 100, 100};
  struct Case {
    uint8_t neighbour[3];
    bool joins;
  } cases[] = {
      {{140, 110, 120}, true},    // blue +40, green +10, red +20: the limits of tolerance 10
      {{100, 100, 121}, false},   // red +21
      {{100, 111, 100}, false},   // green +11
      {{141, 100, 100}, false},   // blue +41
      {{60, 90, 80}, true},       // the same limits below
  };
  for (const auto& c : cases) {
    Fixture f(2, 1);
    f.picture.SetPixel(0, 0, base);
    f.picture.SetPixel(1, 0, c.neighbour);
    // 10 + 256 is 266, whose low byte is 10 again, so the limits in the table still hold.
    f.selection.MagicWand(0, 0, 10 + 256, nullptr);  // only the low byte counts
    EXPECT_EQ(f.selection.IsUnselected(1, 0) == 0, c.joins) << int(c.neighbour[0]);
    // The seed colour is that of the starting pixel. In the case with red 121 the neighbour would
    // give a different third byte.
    ASSERT_TRUE(f.selection.SeedColor().has_value());
    EXPECT_EQ((*f.selection.SeedColor())[2], 100);
  }
}

// The wand starts on a dot, so the region runs along the black corridors and the white '#' cells
// are the walls. The expected drawing is therefore the maze turned over, except for the corner
// pixel (8,5), which no side connects to the corridor.
TEST(SelectionTest, MagicWandFillsMazesAndStopsAtDiagonals) {
  const std::vector<std::string> maze = {
      "#.#######",
      "#.#.....#",
      "#.#.#.#.#",
      "#...#.#.#",
      "#####.#.#",
      ".......#.",
  };
  const uint8_t white[3] = {255, 255, 255}, black[3] = {0, 0, 0};
  Fixture f(9, 6);
  Paint(f.picture, maze, white, black);
  f.selection.MagicWand(1, 0, 0, nullptr);
  const std::vector<std::string> expected = {
      ".#.......",
      ".#.#####.",
      ".#.#.#.#.",
      ".###.#.#.",
      ".....#.#.",
      "#######..",  // (7,4)-(8,5) meet only diagonally
  };
  EXPECT_EQ(Drawing(f.selection), expected);
  EXPECT_EQ(f.selection.XMin(), 0);
  EXPECT_EQ(f.selection.YMax(), 5);
}

TEST(SelectionTest, MagicWandHandlesLargeSerpentinesAndOutsideStarts) {
  // A one-pixel serpentine path through a 600 x 600 picture: thousands of spans in one region.
  const int side = 600;
  Fixture f(side, side);
  const uint8_t white[3] = {255, 255, 255};
  for (int y = 0; y < side; y += 2) {
    for (int x = 0; x < side; ++x) f.picture.SetPixel(x, y, white);
    // The connecting pixel alternates between the right and the left end, so the path must cross
    // each white row completely before it can go down. The pixel checked below, in row 598, is
    // reached only after 299 such crossings.
    if (y + 1 < side) f.picture.SetPixel((y / 2) % 2 ? 0 : side - 1, y + 1, white);
  }
  f.selection.MagicWand(0, 0, 0, nullptr);
  EXPECT_EQ(f.selection.IsUnselected(side - 1, side - 2), 0);
  EXPECT_EQ(f.selection.IsUnselected(5, 1), 1);
  Fixture g(4, 4);
  // Column 4 is one past the last column and -1 one before the first. Neither start may select
  // anything or leave a seed colour behind.
  g.selection.MagicWand(4, 0, 0, nullptr);
  g.selection.MagicWand(-1, 2, 0, nullptr);
  g.selection.RecomputeBox();
  EXPECT_TRUE(g.selection.IsBoxEmpty());
  EXPECT_FALSE(g.selection.SeedColor().has_value());
}

// SelectSimilar compares with the colour the wand remembered and ignores position, so column 2
// joins although column 1 separates it from the seed. With red allowed twice the tolerance, 3
// admits a difference of 5 but not the 40 of the middle pixel.
TEST(SelectionTest, SelectSimilarUsesTheRememberedSeed) {
  Fixture f(3, 1);
  const uint8_t grey[3] = {50, 50, 50}, near[3] = {50, 50, 55}, far[3] = {50, 50, 90};
  f.picture.SetPixel(0, 0, grey);
  f.picture.SetPixel(1, 0, far);
  f.picture.SetPixel(2, 0, near);
  f.selection.SelectSimilar(&f.picture, 5);  // no seed yet: nothing
  EXPECT_EQ(Drawing(f.selection)[0], "...");
  f.selection.MagicWand(0, 0, 0, nullptr);
  f.selection.SelectSimilar(&f.picture, 3);
  EXPECT_EQ(Drawing(f.selection)[0], "#.#");
  EXPECT_EQ(f.selection.XMax(), 2);
}

TEST(SelectionTest, OutlineListsEdgePixelsWithPhases) {
  Fixture f(5, 5);
  f.selection.AddRectangle(1, 1, 4, 4);
  const auto& outline = f.selection.BuildOutline();
  ASSERT_EQ(outline.size(), 8u);  // the 3 x 3 square without its centre
  for (const auto& node : outline) {
    EXPECT_FALSE(node.x == 2 && node.y == 2);
    // The phase repeats every 6 steps along x + y, so neighbouring edge pixels have consecutive
    // phases.
    EXPECT_EQ(node.phase, (node.x + node.y) % 6);
  }
  EXPECT_EQ(outline.front().x, 1);
  EXPECT_EQ(outline.front().y, 1);
  Fixture edge(2, 2);
  edge.selection.SelectAll();
  EXPECT_EQ(edge.selection.BuildOutline().size(), 4u);  // the mask's own edge counts
}

// Halving reads the old pixel at twice the new coordinates: (0,0), (2,0) and (2,2) survive, while
// (3,3) is never sampled and disappears. Doubling then turns each pixel into a 2 x 2 block. A
// resized selection no longer belongs to a picture, and a width of 0 is refused.
TEST(SelectionTest, ResizeIsNearestNeighbour) {
  Fixture f(4, 4);
  f.selection.AddPoint(0, 0);
  f.selection.AddPoint(2, 0);
  f.selection.AddPoint(3, 3);
  f.selection.AddPoint(2, 2);
  ASSERT_EQ(f.selection.Resize(2, 2), 1);
  EXPECT_EQ(Drawing(f.selection), (std::vector<std::string>{"##", ".#"}));
  EXPECT_EQ(f.selection.GetPicture(), nullptr);
  ASSERT_EQ(f.selection.Resize(4, 4), 1);
  EXPECT_EQ(Drawing(f.selection), (std::vector<std::string>{"####", "####", "..##", "..##"}));
  EXPECT_EQ(f.selection.YMin(), 0);
  EXPECT_EQ(f.selection.Resize(0, 4), 0);
}

// The region leaves out its right and bottom edges, so corners 0 and 10 give exactly 10 x 10 = 100
// pixels. The loops start at -2 and end at 11 to catch pixels selected outside the square.
TEST(PolygonTest, WindingRegionKeepsTheInsideOfCrossedOutlines) {
  CPolygon square;
  for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}}) square.AddPoint(x, y);
  square.CreateRegion();
  int area = 0;
  for (int y = -2; y < 12; ++y)
    for (int x = -2; x < 12; ++x) area += square.PtInRegion(x, y);
  EXPECT_EQ(area, 100);
  EXPECT_EQ(square.PtInRegion(9, 9), 1);
  EXPECT_EQ(square.PtInRegion(10, 5), 0);
  // A pentagram: the winding rule keeps the centre that the even-odd rule would leave out.
  CPolygon star;
  // The tips are listed in drawing order, skipping one each time, which makes the edges cross and
  // wind twice around the centre.
  for (auto [x, y] : {std::pair{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}}) star.AddPoint(x, y);
  star.CreateRegion();
  EXPECT_EQ(star.PtInRegion(50, 50), 1);
  EXPECT_EQ(star.PtInRegion(50, 5), 1);
  EXPECT_EQ(star.PtInRegion(5, 5), 0);
  EXPECT_EQ(star.PtInRegion(50, 85), 0);  // between the two lower points
  EXPECT_EQ(star.XMax(), 98);
}

// The lines supply the border pixels, which a region with open right and bottom edges would miss,
// and the region supplies the inside. Together they must give the closed triangle x >= 1, y >= 1,
// x + y <= 11.
TEST(PolygonTest, AddToSelectionFillsTheOutlineDrawnWithLines) {
  Fixture f(12, 12);
  CPolygon triangle;
  const std::vector<std::array<int, 2>> points = {{1, 1}, {10, 1}, {1, 10}};
  for (size_t i = 0; i < points.size(); ++i) {
    const auto& a = points[i];
    // The remainder joins the last point to the first, so the outline is closed.
    const auto& b = points[(i + 1) % points.size()];
    triangle.AddPoint(a[0], a[1]);
    f.selection.AddLine(a[0], a[1], b[0], b[1]);
  }
  triangle.CreateRegion();
  triangle.AddToSelection(f.selection);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool inside = x >= 1 && y >= 1 && x + y <= 11;
      EXPECT_EQ(f.selection.IsUnselected(x, y) == 0, inside) << x << "," << y;
    }
  EXPECT_EQ(f.selection.XMin(), 1);
  EXPECT_EQ(f.selection.YMax(), 10);
}

// A selection file: header fields by offset, then the mask.
std::string SelectionFile(uint16_t version, uint16_t width, uint16_t height, int32_t extra,
                          const std::string& mask) {
  std::string bytes(40, '\0');
  bytes.replace(0, 17, "Selection\xA7OrvexKy");
  bytes[26] = static_cast<char>(version);
  bytes[30] = static_cast<char>(width & 0xFF);
  bytes[31] = static_cast<char>(width >> 8);
  bytes[32] = static_cast<char>(height & 0xFF);
  bytes[33] = static_cast<char>(height >> 8);
  // The shift works on the unsigned value, so a negative count such as -4 is stored as the bytes
  // FC FF FF FF.
  for (int i = 0; i < 4; ++i) bytes[36 + i] = static_cast<char>((static_cast<uint32_t>(extra) >> (8 * i)) & 0xFF);
  // The filler is 7, not 0, so a reader that took filler for mask would show selected pixels. A
  // negative count adds no filler.
  return bytes + std::string(extra > 0 ? static_cast<size_t>(extra) : 0, '\x07') + mask;
}

// Pixels (1,0) and (2,1) of a mask 3 wide are bytes 1 and 5. The length 6 is passed with the
// literal because a string made from it would otherwise end at its first zero byte.
TEST(SelectionFileTest, WritesTheHeaderAndReadsItBack) {
  testsupport::TempFolder folder;
  Fixture f(3, 2);
  f.selection.AddPoint(1, 0);
  f.selection.AddPoint(2, 1);
  const std::string path = folder.File("mask.sel");
  ASSERT_EQ(WriteSelectionFile(path, &f.selection), 1);
  EXPECT_EQ(testsupport::ReadFileBytes(path), SelectionFile(1, 3, 2, 0, std::string("\0\1\0\0\0\1", 6)));
  CSelection read;
  ASSERT_EQ(ReadSelectionFile(path, &read), 1);
  EXPECT_EQ(Drawing(read), (std::vector<std::string>{".#.", "..#"}));
  EXPECT_EQ(read.XMin(), 1);
  EXPECT_EQ(read.GetPicture(), nullptr);
}

// With 10 extra bytes the mask starts at offset 50 instead of 40.
TEST(SelectionFileTest, ExtraBytesMoveTheMask) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("extra.sel");
  testsupport::WriteFileBytes(path, SelectionFile(1, 2, 1, 10, std::string("\1\0", 2)));
  CSelection read;
  ASSERT_EQ(ReadSelectionFile(path, &read), 1);
  EXPECT_EQ(Drawing(read)[0], "#.");
}

// Four of six mask bytes fill the first row and one pixel of the second; the two that are missing
// stay 0.
TEST(SelectionFileTest, ShortMaskLeavesTheRestUnselected) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("short.sel");
  for (int32_t extra : {0, 50}) {  // with 50 extra bytes not one mask byte is in the file
    testsupport::WriteFileBytes(path, SelectionFile(1, 3, 2, extra, std::string("\1\0\1\1", extra == 0 ? 4 : 0)));
    CSelection read;
    ASSERT_EQ(ReadSelectionFile(path, &read), 1) << extra;
    EXPECT_EQ(Drawing(read), extra == 0 ? (std::vector<std::string>{"#.#", "#.."})
                                        : (std::vector<std::string>{"...", "..."}));
  }
  // Up to 32 MB of mask opens from any file.
  testsupport::WriteFileBytes(path, SelectionFile(1, 8192, 4096, 0, std::string("\1\1", 2)));
  CSelection large;
  ASSERT_EQ(ReadSelectionFile(path, &large), 1);
  EXPECT_EQ(large.GetWidth(), 8192);
  EXPECT_EQ(large.GetHeight(), 4096);
}

// One selection goes through all the cases, so a refused file that changed it would also upset the
// cases after it. The picture pointer is compared too, because a successful read clears it.
TEST(SelectionFileTest, RefusedFilesLeaveTheSelectionAlone) {
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  testsupport::TempFolder folder;
  std::string badMagic = SelectionFile(1, 2, 1, 0, std::string("\1\1", 2));
  badMagic[3] = 'X';
  const struct {
    std::string bytes;
    int result;
  } cases[] = {
      {SelectionFile(2, 2, 1, 0, std::string("\1\1", 2)), -3},
      {badMagic, -2},
      {SelectionFile(1, 2, 1, 0, "").substr(0, 30), -2},        // short header
      {SelectionFile(1, 0, 1, 0, ""), -2},
      {SelectionFile(1, 32001, 1, 0, std::string(32001, '\1')), -2},
      {SelectionFile(1, 2, 1, -4, std::string("\1\1", 2)), -2},
      // Masks larger than a cut file of their held bytes may make: 32 MB and a row, a gigabyte.
      {SelectionFile(1, 8192, 4097, 0, std::string("\1\1", 2)), -2},
      {SelectionFile(1, 32000, 32000, 0, std::string(100, '\1')), -2},
  };
  Fixture f(2, 2);
  f.selection.AddPoint(0, 1);
  for (const auto& c : cases) {
    const std::string path = folder.File("bad.sel");
    testsupport::WriteFileBytes(path, c.bytes);
    EXPECT_EQ(ReadSelectionFile(path, &f.selection), c.result);
    EXPECT_EQ(Drawing(f.selection), (std::vector<std::string>{"..", "#."}));
    EXPECT_EQ(f.selection.GetPicture(), &f.picture);
  }
  EXPECT_EQ(ReadSelectionFile(folder.File("missing.sel"), &f.selection), -1);
  getrusage(RUSAGE_SELF, &after);
  // ru_maxrss is a peak that does not fall, so the difference is growth during this test. Filling
  // a gigabyte mask before refusing the file would pass the 256 MB limit.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024);  // kilobytes
}

// Three failures are covered: a folder that does not exist, a selection without a mask, and a
// target that is itself a folder. The final count of 2 is keep.sel and dir.sel.
TEST(SelectionFileTest, FailedWritesKeepThePreviousFile) {
  testsupport::TempFolder folder;
  Fixture f(2, 2);
  EXPECT_EQ(WriteSelectionFile(folder.File("none/x.sel"), &f.selection), -1);
  CSelection empty;
  const std::string path = folder.File("keep.sel");
  testsupport::WriteFileBytes(path, "previous");
  EXPECT_EQ(WriteSelectionFile(path, &empty), 0);
  EXPECT_EQ(testsupport::ReadFileBytes(path), "previous");
  std::filesystem::create_directory(folder.File("dir.sel"));
  EXPECT_EQ(WriteSelectionFile(folder.File("dir.sel"), &f.selection), -1);  // a folder is never replaced
  EXPECT_TRUE(std::filesystem::is_directory(folder.File("dir.sel")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);  // no temporary left
}

}  // namespace
