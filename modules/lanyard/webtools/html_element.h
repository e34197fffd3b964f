// A small tree of HTML elements that renders a web page in one pass: a document with title, META lines and
// body colours; paragraphs, table cells and tables holding other elements; images, font runs, rules and
// comments. Tags and attribute names are upper case, colours "#RRGGBB", line breaks CR LF.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "include/progress_ops.h"

// Keywords of the alignment attributes, by index; -1 leaves the attribute out.
enum HtmlAlign { kAlignLeft, kAlignRight, kAlignTop, kAlignMiddle, kAlignBottom, kAlignTextTop,
                 kAlignAbsMiddle, kAlignBaseline, kAlignAbsBottom, kAlignCenter };

// A colour with red in the low byte, green in the next and blue in the third.
using HtmlColor = std::uint32_t;

// Escapes &, <, > and " for an attribute value or the title, by code point so that UTF-8 stays whole.
std::string EscapeHtmlAttribute(const std::string& text);
// Escapes a font run's text: CR LF becomes <BR>, the accented letters of the page's table and &, <, >, "
// become entities; every other character is copied.
std::string EscapeHtmlText(const std::string& text);

class HtmlElement {
 public:
  virtual ~HtmlElement() = default;
  // The element's text, wrapped in a link when one is set.
  std::string Render() const;
  // An empty text clears the link.
  void SetLink(const std::string& link) { link_ = link; }

 protected:
  virtual std::string RenderBody() const { return {}; }

 private:
  std::string link_;
};

class HtmlElementList {
 public:
  // Takes the element and answers its index.
  int Add(std::unique_ptr<HtmlElement> element);
  int Count() const { return static_cast<int>(elements_.size()); }
  const HtmlElement& At(int index) const { return *elements_[index]; }
  // The children's renderings with no separator.
  std::string RenderAll() const;

 private:
  std::vector<std::unique_ptr<HtmlElement>> elements_;
};

struct HtmlMeta {
  std::string name;
  std::string content;
  int kind = 0;  // 0 NAME, 1 HTTP-EQUIV
};

class HtmlDocument {
 public:
  void SetTitle(const std::string& title) { title_ = title; }
  void SetBackground(const std::string& path) { background_ = path; }
  void AddMeta(const std::string& name, const std::string& content, int kind);
  int Add(std::unique_ptr<HtmlElement> element) { return body_.Add(std::move(element)); }

  std::optional<HtmlColor> bgColor, textColor, linkColor, aLinkColor, vLinkColor;

  // The whole page, or with wholePage 0 the body elements alone. Progress may be null.
  std::string Render(const ProgressOps* progress, int wholePage) const;
  // Writes the whole page; 0 when the file cannot be created or written.
  int WriteFile(const std::string& path, const ProgressOps* progress) const;

 private:
  HtmlElementList body_;
  std::string title_;
  std::string background_;
  std::vector<HtmlMeta> metas_;
};

class HtmlParagraph : public HtmlElement {
 public:
  HtmlElementList children;
  int align = -1;

 protected:
  std::string RenderBody() const override;
};

class HtmlCell : public HtmlElement {
 public:
  void SetSize(int w, int h);
  void SetSizePercent(int w, int h);

  HtmlElementList children;
  int align = -1;
  int vAlign = -1;
  int width = -1, height = -1;
  int widthPercent = 0, heightPercent = 0;
  int noWrap = 0;
  std::optional<HtmlColor> bgColor;

 protected:
  std::string RenderBody() const override;
};

class HtmlTable : public HtmlElement {
 public:
  // Makes rows x columns new cells, each 100 / columns percent wide.
  void SetGrid(int rows, int columns);
  // The cell at (column, row), or null outside the grid.
  HtmlCell* GetCell(int column, int row);
  void SetSize(int w, int h);

  int border = 0, frame = 0, cellSpacing = 0, cellPadding = 0;
  int noFlow = 0;
  int width = -1, height = -1;
  int widthPercent = 0, heightPercent = 0;
  int align = -1;
  std::optional<HtmlColor> borderColorDark, borderColorLight, bgColor;

 protected:
  std::string RenderBody() const override;

 private:
  int rows_ = 0;
  int columns_ = 0;
  std::vector<std::unique_ptr<HtmlCell>> cells_;
};

class HtmlImage : public HtmlElement {
 public:
  // Stores the source, reads the picture's size from the file it names (GIF, PNG, then JPEG) and, when no
  // alternative text is set, takes the file name part as that text.
  void SetSource(const std::string& path);
  void SetAlt(const std::string& alt) { alt_ = alt; }
  void SetSize(int w, int h);

  int align = -1, vSpace = -1, hSpace = -1;
  int width = -1, height = -1;
  int widthPercent = 0, heightPercent = 0;
  int border = 0;

 protected:
  std::string RenderBody() const override;

 private:
  std::string source_;
  std::string alt_;
};

class HtmlFont : public HtmlElement {
 public:
  void SetText(const std::string& text) { text_ = text; }
  void SetFace(const std::string& face) { face_ = face; }

  int size = -1;
  std::optional<HtmlColor> color;

 protected:
  std::string RenderBody() const override;

 private:
  std::string text_;
  std::optional<std::string> face_;
};

class HtmlRule : public HtmlElement {
 public:
  void SetWidthPercent(int n);
  void CopyAttributes(const HtmlRule& other);

  int size = -1;
  int width = -1;
  int widthPercent = 0;
  int align = -1;
  int noShare = 0;
  std::optional<HtmlColor> color;

 protected:
  std::string RenderBody() const override;
};

class HtmlComment : public HtmlElement {
 public:
  void SetText(const std::string& text) { text_ = text; }

 protected:
  std::string RenderBody() const override;

 private:
  std::string text_;
};
