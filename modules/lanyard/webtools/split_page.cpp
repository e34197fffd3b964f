/*
 * Builds a web page from a picture by walking a grid row by row, writing an image file or choosing
 * a background colour for each cell and filling an HTML table as it goes. The table, an optional
 * listing of its own code and a credit with the logo are then added to one document, in the order
 * they appear on the page. The page is written last, after the cells and the logo it refers to.
 * Any failed write ends the run with 0, and files already written stay in the folder.
 */
#include "modules/lanyard/webtools/split_page.h"

#include <cstdio>
#include <algorithm>
#include <memory>

#include "formats/gif_file.h"
#include "formats/jpeg_file.h"
#include "formats/png_file.h"
#include "modules/lanyard/webtools/color_key.h"
#include "modules/lanyard/webtools/html_element.h"
#include "modules/lanyard/webtools/split_page_logo.h"
#include "picture/file_helpers.h"
#include "picture/picture.h"

namespace {

constexpr const char* kMakerWebPage = ORVEX_MAKER_WEB_PAGE;
constexpr const char* kLogoName = "lanyard.gif";
constexpr const char* kCaption = "Brelix Lanyard";

// Silent callbacks for the cell writers: the range is dropped and each step is answered with a
// constant 1.
void IgnoreRange(int, int) {}
int IgnoreStep(int) { return 1; }

// True when every pixel of the cell equals its top-left pixel; stops at the first that differs.
bool IsUniformCell(const CPicture& picture, int x0, int y0, int x1, int y1) {
  const uint8_t* first = picture.GetRow(y0) + 3 * x0;
  for (int y = y0; y < y1; ++y) {
    const uint8_t* pixel = picture.GetRow(y) + 3 * x0;
    for (int x = x0; x < x1; ++x, pixel += 3) {
      if (pixel[0] != first[0] || pixel[1] != first[1] || pixel[2] != first[2]) return false;
    }
  }
  return true;
}

int WriteLogo(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  const bool written = std::fwrite(kSplitPageLogo, 1, kSplitPageLogoSize, file) == kSplitPageLogoSize;
  // The close comes first so that it runs after a short write too, and a failure while closing
  // also counts as a failed logo.
  return std::fclose(file) == 0 && written ? 1 : 0;
}

std::unique_ptr<HtmlFont> ArialText(const std::string& text, int size) {
  auto font = std::make_unique<HtmlFont>();
  font->SetText(text);
  font->SetFace("Arial");
  font->size = size;
  return font;
}

}  // namespace

std::string SplitCellFileName(const std::string& prefix, int n, int format) {
  char number[16];
  // Four digits are a minimum width, so 7 gives "0007" and 12345 keeps all five digits. The buffer
  // holds any int.
  std::snprintf(number, sizeof number, "%04d", n);
  return prefix + number + (format == 4 ? ".jpg" : ".png");
}

int GenerateSplitPage(CPicture* picture, const SplitPageRequest& request, const ProgressOps* progress,
                      std::string* pagePath, int64_t* byteCount, int* imageCount) {
  // The cell writers move no gauge of their own; the caller's gauge moves once a cell.
  ProgressOps cellProgress{IgnoreRange, IgnoreStep, progress ? progress->Text : nullptr};
  const auto text = [&](const char* message) {
    if (progress && progress->Text) progress->Text(message, kCaption);
  };
  const int width = picture->GetWidth();
  const int height = picture->GetHeight();
  const int lines = request.lines > 0 ? request.lines : 1;
  const int columns = request.columns > 0 ? request.columns : 1;
  // This changes the caller's picture, and does so before any cell is written, because the PNG
  // cells are saved from it with transparency.
  if (request.transparent && !SetAlphaFromColorKey(picture, request.transparentColor)) return 0;

  HtmlDocument document;
  document.bgColor = request.bgColor;
  document.textColor = request.textColor;
  document.linkColor = request.linkColor;
  document.vLinkColor = request.vLinkColor;
  document.AddMeta("GENERATOR", "Orvex KY - Lanyard", 0);
  document.AddMeta("REFRESH", "1000", 1);
  document.SetBackground(request.bgImage);
  document.SetTitle(request.prefix);

  // Rounding up makes the grid cover the whole picture: 100 pixels in 3 columns give cells of 34,
  // 34 and 32, whereas rounding down to 33 would lose the last pixel column. The shortfall falls
  // on the last cells, so 4 pixels in 3 columns give 2, 2 and 0.
  const int cellWidth = (width + columns - 1) / columns;
  const int cellHeight = (height + lines - 1) / lines;
  auto table = std::make_unique<HtmlTable>();
  table->SetGrid(lines, columns);
  table->align = kAlignCenter;
  table->cellSpacing = request.cellSpacing;
  table->border = request.border;
  table->SetSize(width, height);

  const int cellCount = lines * columns;
  if (progress && progress->SetRange) progress->SetRange(0, cellCount);
  int64_t bytes = 0;
  int images = 0;
  int n = 0;
  for (int row = 0, y0 = 0; row < lines; ++row) {
    const int y1 = std::min(y0 + cellHeight, height);
    // The number n goes up for uniform and empty cells too, so a file's number always gives its
    // place in the grid: row * columns + column.
    for (int column = 0, x0 = 0; column < columns; ++column, ++n) {
      const int x1 = std::min(x0 + cellWidth, width);
      const std::string name = SplitCellFileName(request.prefix, n, request.format);
      const std::string path = JoinPath(request.path, name);
      if (progress && progress->Step) progress->Step(n);
      char message[1200];
      std::snprintf(message, sizeof message, "Creating \"%s\" (%d/%d)...", name.c_str(), n, cellCount);
      text(message);
      HtmlCell* cell = table->GetCell(column, row);
      // A grid finer than the picture leaves cells with no pixels; they stay empty cells.
      if (x1 > x0 && y1 > y0) {
        if (request.intelliTab && IsUniformCell(*picture, x0, y0, x1, y1)) {
          const uint8_t* bgr = picture->GetRow(y0) + 3 * x0;
          // Pixels are stored blue, green, red, while page colours have red in the low byte. Bytes
          // 0A, 0B, 0C become 0x0A0B0C, which the page shows as #0C0B0A.
          const HtmlColor color = bgr[2] | (bgr[1] << 8) | (bgr[0] << 16);
          cell->bgColor = color;
          auto dot = std::make_unique<HtmlFont>();
          // The dot has the colour of the cell behind it, so the cell has content that does not
          // show.
          dot->SetText(".");
          dot->size = 1;
          dot->color = color;
          cell->children.Add(std::move(dot));
        } else {
          // Format 4 gives JPEG and any other value PNG, the same choice that SplitCellFileName
          // makes for the extension. The two must stay in step.
          const int written =
              request.format == 4
                  ? SaveJpegFile(path.c_str(), picture, &cellProgress, request.compression, request.interlaced, x0, y0,
                                 x1, y1)
                  : SavePngFile(path.c_str(), picture, &cellProgress, 0, request.compression, x0, y0, x1, y1,
                                request.transparent);
          if (written != 1) return 0;
          bytes += GetFileLength(path);
          auto image = std::make_unique<HtmlImage>();
          // The bare name, without the folder, keeps the page working when it is moved together
          // with its images.
          image->SetSource(name);
          image->SetSize(x1 - x0, y1 - y0);
          cell->children.Add(std::move(image));
          ++images;
        }
      }
      // Cells without pixels get a size too, with 0 in the direction where the picture has run
      // out.
      cell->SetSize(x1 - x0, y1 - y0);
      x0 = x1;
    }
    y0 = y1;
  }

  auto begin = std::make_unique<HtmlComment>();
  begin->SetText("Begining of image");
  document.Add(std::move(begin));
  document.Add(std::move(table));
  auto end = std::make_unique<HtmlComment>();
  end->SetText("End of image");
  document.Add(std::move(end));

  auto rule = std::make_unique<HtmlRule>();
  rule->SetWidthPercent(90);
  rule->size = 2;
  rule->align = kAlignCenter;
  rule->noShare = 1;
  rule->color = 0;
  if (request.insertHtml) {
    // The code is rendered before the rules and the listing are added, so the listing shows the
    // table and its two comments and does not contain itself.
    const std::string code = document.Render(nullptr, 0);
    auto second = std::make_unique<HtmlRule>();
    // The copy has to be made before the first rule is moved into the document, after which the
    // pointer is empty.
    second->CopyAttributes(*rule);
    document.Add(std::move(rule));
    document.Add(ArialText(code, 2));
    document.Add(std::move(second));
  } else {
    document.Add(std::move(rule));
  }

  auto credit = std::make_unique<HtmlParagraph>();
  credit->align = kAlignCenter;
  credit->children.Add(ArialText("Created by :\r\n", 2));
  // The logo must be on disk before GetGifInfo reads its size below. Its length is not added to
  // the byte count.
  if (!WriteLogo(JoinPath(request.path, kLogoName))) return 0;
  auto logo = std::make_unique<HtmlImage>();
  logo->SetLink(kMakerWebPage);
  // The source stays relative to the page; its size is read from the logo just written beside it.
  logo->SetSource(kLogoName);
  int logoWidth = 0, logoHeight = 0, logoBits = 0;
  // If the size cannot be read, the logo goes into the page without one and the run continues.
  if (GetGifInfo(JoinPath(request.path, kLogoName).c_str(), &logoWidth, &logoHeight, &logoBits, nullptr) == 1) {
    logo->SetSize(logoWidth, logoHeight);
  }
  credit->children.Add(std::move(logo));
  if (*kMakerWebPage) {
    auto address = ArialText(std::string("\r\n") + kMakerWebPage, 1);
    address->SetLink(kMakerWebPage);
    credit->children.Add(std::move(address));
  }
  document.Add(std::move(credit));

  const std::string page = JoinPath(request.path, request.prefix + ".html");
  if (!document.WriteFile(page, progress)) return 0;
  bytes += GetFileLength(page);

  // The outputs are set only here, past the last possible failure, so a caller's values survive an
  // answer of 0.
  if (pagePath) *pagePath = page;
  if (byteCount) *byteCount = bytes;
  if (imageCount) *imageCount = images;
  return 1;
}
