/*
 * Turns a tree of elements into HTML text by recursion: Render calls the element's own RenderBody,
 * and containers append what their children render. The Add helpers write one attribute each, with
 * its leading space, and write nothing for an unset value, so the render methods can call them
 * unconditionally. Texts are stored raw and escaped only as they are written out. The document
 * puts the head and body tags around its elements, and saving renders the complete page in memory
 * before the file is opened.
 */
#include "modules/lanyard/webtools/html_element.h"

#include <cstdio>

#include "formats/gif_file.h"
#include "formats/jpeg_file.h"
#include "formats/png_file.h"

namespace {

constexpr const char* kCrLf = "\r\n";
// The position of a word is its HtmlAlign value, so this table and the enum must keep the same
// order.
constexpr const char* kAlignWords[] = {"LEFT",     "RIGHT",     "TOP",       "MIDDLE", "BOTTOM",
                                       "TEXTTOP",  "ABSMIDDLE", "BASELINE",  "ABSBOTTOM", "CENTER"};

const char* AlignWord(int align) {
  // The range check turns -1, and any other number without a keyword, into null, which callers
  // take as "no alignment".
  return align >= 0 && align < static_cast<int>(std::size(kAlignWords)) ? kAlignWords[align] : nullptr;
}

void AddNumber(std::string& out, const char* name, int value) {
  // Only -1 counts as unset; 0 is a real value and is written, as in BORDER="0".
  if (value == -1) return;
  out += ' ';
  out += name;
  out += "=\"" + std::to_string(value) + "\"";
}

void AddSize(std::string& out, const char* name, int value, int percent) {
  if (value == -1) return;
  out += ' ';
  out += name;
  out += "=\"" + std::to_string(value) + (percent ? "%\"" : "\"");
}

void AddText(std::string& out, const char* name, const std::string& value) {
  if (value.empty()) return;
  out += ' ';
  out += name;
  out += "=\"" + EscapeHtmlAttribute(value) + "\"";
}

void AddAlign(std::string& out, const char* name, int align) {
  const char* word = AlignWord(align);
  if (!word) return;
  out += ' ';
  out += name;
  out += "=\"";
  out += word;
  out += '"';
}

// The colour is optional because 0 is black and could not also mean "unset". The low byte is
// printed first: 0x0A0B0C becomes "#0C0B0A". Six digits and the terminator fit the buffer.
void AddColor(std::string& out, const char* name, const std::optional<HtmlColor>& color) {
  if (!color) return;
  char digits[8];
  std::snprintf(digits, sizeof digits, "%02X%02X%02X", *color & 0xFF, (*color >> 8) & 0xFF, (*color >> 16) & 0xFF);
  out += ' ';
  out += name;
  out += "=\"#";
  out += digits;
  out += '"';
}

const char* AttributeEntity(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    default: return nullptr;
  }
}

// The accented letters that the page writes as named entities, by code point.
const char* LetterEntity(char32_t code) {
  switch (code) {
    case 0xE0: return "&agrave;";
    case 0xE9: return "&eacute;";
    case 0xEA: return "&ecirc;";
    case 0xE8: return "&egrave;";
    case 0xEB: return "&euml;";
    case 0xEE: return "&icirc;";
    case 0xEF: return "&iuml;";
    case 0xF4: return "&ocirc;";
    case 0xF9: return "&ugrave;";
    default: return nullptr;
  }
}

// The length of a well-formed two-byte UTF-8 sequence at the position, else 0; the entity letters all
// lie in U+0080..U+07FF.
size_t TwoByteSequence(const std::string& text, size_t i, char32_t* code) {
  const auto lead = static_cast<unsigned char>(text[i]);
  // Lead bytes 0xC0 and 0xC1 could only encode ASCII in an overlong form, so they are refused; the
  // size test keeps the next read inside the text.
  if ((lead & 0xE0) != 0xC0 || lead < 0xC2 || i + 1 >= text.size()) return 0;
  const auto next = static_cast<unsigned char>(text[i + 1]);
  // A continuation byte has the top bits 10. For C3 A9 the code is (0x03 << 6) | 0x29 = 0xE9, the
  // entry for &eacute;.
  if ((next & 0xC0) != 0x80) return 0;
  *code = (static_cast<char32_t>(lead & 0x1F) << 6) | (next & 0x3F);
  return 2;
}

}  // namespace

std::string EscapeHtmlAttribute(const std::string& text) {
  // Continuation and lead bytes of UTF-8 are all 0x80 or above, so the four ASCII characters never occur
  // inside a multi-byte character and a byte scan works by code point.
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Input is scanned once and entities go straight to the output, so the "&" of an inserted
    // entity is not escaped again.
    if (const char* entity = AttributeEntity(c)) {
      out += entity;
    } else {
      out += c;
    }
  }
  return out;
}

std::string EscapeHtmlText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // Only the pair makes a break. A lone CR or LF falls through and is copied.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "<BR>";
      i += 2;
      continue;
    }
    char32_t code = 0;
    // A whole two-byte letter is consumed at once, as an entity or unchanged. Longer sequences and
    // stray bytes give length 0 and are copied byte by byte below.
    if (size_t length = TwoByteSequence(text, i, &code)) {
      if (const char* entity = LetterEntity(code)) {
        out += entity;
      } else {
        out.append(text, i, length);
      }
      i += length;
      continue;
    }
    if (const char* entity = AttributeEntity(text[i])) {
      out += entity;
    } else {
      out += text[i];
    }
    ++i;
  }
  return out;
}

std::string HtmlElement::Render() const {
  if (link_.empty()) return RenderBody();
  return "<A HREF=\"" + EscapeHtmlAttribute(link_) + "\">" + RenderBody() + "</A>";
}

int HtmlElementList::Add(std::unique_ptr<HtmlElement> element) {
  elements_.push_back(std::move(element));
  return Count() - 1;
}

std::string HtmlElementList::RenderAll() const {
  std::string out;
  for (const auto& element : elements_) out += element->Render();
  return out;
}

void HtmlDocument::AddMeta(const std::string& name, const std::string& content, int kind) {
  metas_.push_back({name, content, kind});
}

std::string HtmlDocument::Render(const ProgressOps* progress, int wholePage) const {
  std::string out;
  if (wholePage) {
    // The title uses the attribute escaper, so accented letters stay as UTF-8 bytes here, unlike
    // in font text.
    out += "<HTML>\r\n\r\n<HEAD>\r\n<TITLE>" + EscapeHtmlAttribute(title_) + "</TITLE>\r\n";
    for (const HtmlMeta& meta : metas_) {
      out += "<META";
      // A kind other than 0 or 1 writes the CONTENT attribute without a name.
      if (meta.kind == 0 || meta.kind == 1) AddText(out, meta.kind == 0 ? "NAME" : "HTTP-EQUIV", meta.name);
      AddText(out, "CONTENT", meta.content);
      out += '>';
    }
    out += "</HEAD>\r\n\r\n<BODY";
    AddText(out, "BACKGROUND", background_);
    AddColor(out, "BGCOLOR", bgColor);
    AddColor(out, "TEXT", textColor);
    AddColor(out, "LINK", linkColor);
    AddColor(out, "ALINK", aLinkColor);
    AddColor(out, "VLINK", vLinkColor);
    out += '>';
  }
  // Each callback is tested separately, so a caller may fill in only some of them.
  if (progress && progress->Text) progress->Text("Generating HTML code...", "Brelix HTML Builder");
  if (progress && progress->SetRange) progress->SetRange(0, body_.Count());
  for (int i = 0; i < body_.Count(); ++i) {
    if (progress && progress->Step) progress->Step(i);
    // In a whole page the break also ends the BODY line before the first element; in a fragment it
    // only separates elements, so the fragment neither starts nor ends with one.
    if (wholePage || i > 0) out += kCrLf;
    out += body_.At(i).Render();
  }
  if (wholePage) out += "\r\n</BODY>\r\n\r\n</HTML>";
  return out;
}

int HtmlDocument::WriteFile(const std::string& path, const ProgressOps* progress) const {
  const std::string page = Render(progress, 1);
  // Binary mode keeps each CR LF as written; text mode on Windows would expand the LF again.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  const bool written = std::fwrite(page.data(), 1, page.size(), file) == page.size();
  // The file is closed even after a short write, and the result counts because buffered bytes may
  // fail to reach the disk only at this point.
  const bool closed = std::fclose(file) == 0;
  return written && closed ? 1 : 0;
}

std::string HtmlParagraph::RenderBody() const {
  // Without a valid alignment no P tag is written and the paragraph is just a group of children.
  if (!AlignWord(align)) return children.RenderAll();
  // This space and the one from AddAlign together give two spaces before ALIGN.
  std::string out = "<P ";
  AddAlign(out, "ALIGN", align);
  return out + ">" + children.RenderAll() + "</P>";
}

void HtmlCell::SetSize(int w, int h) {
  width = w;
  height = h;
  widthPercent = heightPercent = 0;
}

void HtmlCell::SetSizePercent(int w, int h) {
  width = w;
  height = h;
  widthPercent = heightPercent = 1;
}

std::string HtmlCell::RenderBody() const {
  std::string out = "\r\n<TD";
  AddAlign(out, "ALIGN", align);
  AddAlign(out, "VALIGN", vAlign);
  AddSize(out, "WIDTH", width, widthPercent);
  AddSize(out, "HEIGHT", height, heightPercent);
  if (noWrap) out += " NOWRAP";
  AddColor(out, "BGCOLOR", bgColor);
  return out + ">" + children.RenderAll() + "</TD>";
}

void HtmlTable::SetGrid(int rows, int columns) {
  rows_ = rows > 0 ? rows : 0;
  columns_ = columns > 0 ? columns : 0;
  // The old cells are destroyed here, so pointers obtained earlier from GetCell become invalid.
  cells_.clear();
  for (int i = 0; i < rows_ * columns_; ++i) {
    auto cell = std::make_unique<HtmlCell>();
    // Integer division drops the remainder: three columns get 33 percent each. With zero columns
    // the loop body does not run, so nothing is divided by zero.
    cell->width = 100 / columns_;
    cell->widthPercent = 1;
    cells_.push_back(std::move(cell));
  }
}

HtmlCell* HtmlTable::GetCell(int column, int row) {
  if (column < 0 || column >= columns_ || row < 0 || row >= rows_) return nullptr;
  // Cells lie row after row: with three columns, column 2 of row 1 is index 5.
  return cells_[static_cast<size_t>(row) * columns_ + column].get();
}

void HtmlTable::SetSize(int w, int h) {
  width = w;
  height = h;
  widthPercent = heightPercent = 0;
}

std::string HtmlTable::RenderBody() const {
  std::string out;
  const char* word = AlignWord(align);
  // The same word decides the opening and the closing of the wrapper, so the tags stay paired
  // around the table.
  if (word) {
    out += "<DIV";
    AddAlign(out, "ALIGN", align);
    out += "><";
    out += word;
    out += ">\r\n";
  }
  out += "<TABLE";
  AddNumber(out, "BORDER", border);
  AddNumber(out, "FRAME", frame);
  AddNumber(out, "CELLSPACING", cellSpacing);
  AddNumber(out, "CELLPADDING", cellPadding);
  if (noFlow) out += " NOFLOW";
  AddSize(out, "WIDTH", width, widthPercent);
  AddSize(out, "HEIGHT", height, heightPercent);
  AddAlign(out, "ALIGN", align);
  AddColor(out, "BORDERCOLORDARK", borderColorDark);
  AddColor(out, "BORDERCOLORLIGHT", borderColorLight);
  AddColor(out, "BGCOLOR", bgColor);
  out += ">\r\n";
  for (int row = 0; row < rows_; ++row) {
    out += "<TR>";
    for (int column = 0; column < columns_; ++column) {
      out += cells_[static_cast<size_t>(row) * columns_ + column]->Render();
    }
    out += "\r\n</TR>\r\n";
  }
  out += "</TABLE>";
  if (word) {
    out += "\r\n</";
    out += word;
    out += "></DIV>";
  }
  return out;
}

void HtmlImage::SetSource(const std::string& path) {
  source_ = path;
  int w = 0, h = 0, bits = 0;
  // The readers are tried until one succeeds. If all fail, the width and height keep their
  // previous values; on success they replace a size set earlier.
  if (GetGifInfo(path.c_str(), &w, &h, &bits, nullptr) == 1 || GetPngInfo(path.c_str(), &w, &h, &bits, nullptr) == 1 ||
      GetJpegInfo(path.c_str(), &w, &h, &bits, nullptr) == 1) {
    SetSize(w, h);
  }
  if (alt_.empty()) {
    // Without a slash the whole path serves as the alternative text.
    const size_t slash = path.find_last_of('/');
    alt_ = slash == std::string::npos ? path : path.substr(slash + 1);
  }
}

void HtmlImage::SetSize(int w, int h) {
  width = w;
  height = h;
  widthPercent = heightPercent = 0;
}

std::string HtmlImage::RenderBody() const {
  std::string out = "<IMG";
  AddText(out, "SRC", source_);
  AddText(out, "ALT", alt_);
  AddAlign(out, "ALIGN", align);
  AddNumber(out, "VSPACE", vSpace);
  AddNumber(out, "HSPACE", hSpace);
  AddSize(out, "WIDTH", width, widthPercent);
  AddSize(out, "HEIGHT", height, heightPercent);
  AddNumber(out, "BORDER", border);
  return out + ">";
}

std::string HtmlFont::RenderBody() const {
  // A face that was set but is empty still produces a FONT tag, because presence is tested here
  // and not content.
  if (!face_ && size == -1 && !color) return EscapeHtmlText(text_);
  std::string out = "<FONT ";
  AddNumber(out, "SIZE", size);
  AddColor(out, "COLOR", color);
  if (face_) AddText(out, "FACE", *face_);
  return out + ">" + EscapeHtmlText(text_) + "</FONT>";
}

void HtmlRule::SetWidthPercent(int n) {
  width = n;
  widthPercent = 1;
}

// The link is not among the copied values, so the target keeps its own.
void HtmlRule::CopyAttributes(const HtmlRule& other) {
  size = other.size;
  width = other.width;
  widthPercent = other.widthPercent;
  align = other.align;
  noShare = other.noShare;
  color = other.color;
}

std::string HtmlRule::RenderBody() const {
  std::string out = "<HR";
  AddNumber(out, "SIZE", size);
  AddSize(out, "WIDTH", width, widthPercent);
  AddAlign(out, "ALIGN", align);
  if (noShare) out += " NOSHARE";
  AddColor(out, "COLOR", color);
  return out + ">";
}

std::string HtmlComment::RenderBody() const { return "<!--" + text_ + "-->"; }
