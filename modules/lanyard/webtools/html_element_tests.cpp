/*
 * Compares rendered HTML with exact strings, so spacing, attribute order and line breaks are all
 * part of what is checked. The tests go from single elements to a full document, then to escaping
 * and file output. Most build elements directly; the image size test first saves a small picture
 * in a temporary folder, because the size must come from a real file.
 */
#include "modules/lanyard/webtools/html_element.h"

#include <gtest/gtest.h>

#include "picture/picture.h"
#include "formats/png_file.h"
#include "testsupport/temp_folder.h"

namespace {

template <typename T>
std::unique_ptr<T> Make() {
  return std::make_unique<T>();
}

TEST(HtmlElement, TableWritesUnsetSpacingAsZeroAndCellsRowByRow) {
  HtmlTable table;
  table.SetGrid(1, 3);
  table.SetSize(100, 50);
  table.align = kAlignCenter;
  // Setting pixels clears the percent flags that SetGrid turned on, so this cell shows "34" while
  // its neighbours keep "33%".
  table.GetCell(0, 0)->SetSize(34, 17);
  // Red is the low byte, 0x0C, so the digits come out in reverse order: "#0C0B0A".
  table.GetCell(1, 0)->bgColor = 0x0A0B0C;
  table.GetCell(2, 0)->noWrap = 1;
  // The grid has columns 0 to 2 and only row 0, so both lookups fall just outside it.
  EXPECT_EQ(table.GetCell(3, 0), nullptr);
  EXPECT_EQ(table.GetCell(0, 1), nullptr);
  EXPECT_EQ(table.Render(),
            "<DIV ALIGN=\"CENTER\"><CENTER>\r\n"
            "<TABLE BORDER=\"0\" FRAME=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\" WIDTH=\"100\" HEIGHT=\"50\" "
            "ALIGN=\"CENTER\">\r\n"
            "<TR>\r\n<TD WIDTH=\"34\" HEIGHT=\"17\"></TD>\r\n<TD WIDTH=\"33%\" BGCOLOR=\"#0C0B0A\"></TD>"
            "\r\n<TD WIDTH=\"33%\" NOWRAP></TD>\r\n</TR>\r\n</TABLE>\r\n</CENTER></DIV>");
}

TEST(HtmlElement, ImagesFontsRulesCommentsAndParagraphs) {
  HtmlImage image;
  image.SetSource("cells/pic0001.jpg");  // no such file: no size
  image.align = kAlignMiddle;
  EXPECT_EQ(image.Render(), "<IMG SRC=\"cells/pic0001.jpg\" ALT=\"pic0001.jpg\" ALIGN=\"MIDDLE\" BORDER=\"0\">");

  HtmlFont plain;
  plain.SetText("a<b\r\nc");
  EXPECT_EQ(plain.Render(), "a&lt;b<BR>c");
  HtmlFont bare;
  // The empty face is enough to make the tag appear, yet it yields no attribute, leaving "<FONT
  // >".
  bare.SetFace("");
  bare.SetText("x");
  EXPECT_EQ(bare.Render(), "<FONT >x</FONT>");
  HtmlFont styled;
  styled.SetFace("Arial");
  styled.size = 2;
  styled.color = 0x0000FF;
  // The two-byte letters become entities, while the three-byte character must come through
  // unchanged.
  styled.SetText("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC");  // été €
  styled.SetLink("http://example.org/");
  EXPECT_EQ(styled.Render(),
            "<A HREF=\"http://example.org/\"><FONT  SIZE=\"2\" COLOR=\"#FF0000\" FACE=\"Arial\">"
            "&eacute;t&eacute; \xE2\x82\xAC</FONT></A>");

  HtmlRule rule;
  rule.SetWidthPercent(90);
  rule.size = 2;
  rule.align = kAlignCenter;
  rule.noShare = 1;
  // Black is zero and must still be written, which tells a set colour from an absent one.
  rule.color = 0;
  HtmlRule copy;
  copy.CopyAttributes(rule);
  EXPECT_EQ(copy.Render(), "<HR SIZE=\"2\" WIDTH=\"90%\" ALIGN=\"CENTER\" NOSHARE COLOR=\"#000000\">");

  HtmlComment comment;
  comment.SetText("End of image");
  EXPECT_EQ(comment.Render(), "<!--End of image-->");

  HtmlParagraph loose;
  // The element is copied into the tree, so the local comment can be used again further down.
  loose.children.Add(std::make_unique<HtmlComment>(comment));
  EXPECT_EQ(loose.Render(), "<!--End of image-->");
  HtmlParagraph centred;
  centred.align = kAlignCenter;
  centred.children.Add(std::make_unique<HtmlRule>(copy));
  centred.children.Add(std::make_unique<HtmlComment>(comment));
  // The expected text has two spaces after "<P": one from the tag's opening and one from the
  // attribute.
  EXPECT_EQ(centred.Render(), "<P  ALIGN=\"CENTER\">" + copy.Render() + "<!--End of image--></P>");
}

TEST(HtmlElement, ImageSizeComesFromTheFile) {
  testsupport::TempFolder folder;
  CPicture picture;
  ASSERT_EQ(picture.Create(7, 5), 1);
  const std::string path = folder.File("logo.png");
  ASSERT_EQ(SavePngFile(path.c_str(), &picture, nullptr, 1, 2, -1, 0, 0, 0), 1);
  HtmlImage image;
  // A text set beforehand must survive SetSource, which would otherwise use "logo.png".
  image.SetAlt("Logo");
  image.SetSource(path);
  EXPECT_EQ(image.Render(), "<IMG SRC=\"" + path + "\" ALT=\"Logo\" WIDTH=\"7\" HEIGHT=\"5\" BORDER=\"0\">");
}

TEST(HtmlElement, DocumentWholePageAndBodyOnly) {
  HtmlDocument document;
  document.SetTitle("pic");
  document.AddMeta("GENERATOR", "Orvex KY - Lanyard", 0);
  document.AddMeta("REFRESH", "1000", 1);
  document.bgColor = 0xFFFFFF;
  // The colours are set in a different order from the one expected in the output: LINK comes
  // before VLINK whatever the order of assignment.
  document.vLinkColor = 0x800080;
  document.linkColor = 0xFF;
  auto first = Make<HtmlComment>();
  first->SetText("one");
  document.Add(std::move(first));
  auto second = Make<HtmlComment>();
  second->SetText("two");
  document.Add(std::move(second));
  // The fragment has a break between the two comments only, with none at either end.
  EXPECT_EQ(document.Render(nullptr, 0), "<!--one-->\r\n<!--two-->");
  EXPECT_EQ(document.Render(nullptr, 1),
            "<HTML>\r\n\r\n<HEAD>\r\n<TITLE>pic</TITLE>\r\n"
            "<META NAME=\"GENERATOR\" CONTENT=\"Orvex KY - Lanyard\"><META HTTP-EQUIV=\"REFRESH\" CONTENT=\"1000\">"
            "</HEAD>\r\n\r\n<BODY BGCOLOR=\"#FFFFFF\" LINK=\"#FF0000\" VLINK=\"#800080\">\r\n<!--one-->\r\n"
            "<!--two-->\r\n</BODY>\r\n\r\n</HTML>");
}

TEST(HtmlElement, HostileNamesAreEscapedInAttributesAndTitle) {
  HtmlDocument document;
  // The title mixes all four escaped characters with an accented letter, which must remain as its
  // two bytes.
  document.SetTitle("a<b>&\"c\xC3\xA9");
  document.SetBackground("bg\"><script>.gif");
  auto image = Make<HtmlImage>();
  // The name contains no slash, so all of it also becomes the ALT text, and both attributes have
  // to be escaped.
  image->SetSource("x\" onerror=\"y&.jpg");
  document.Add(std::move(image));
  const std::string page = document.Render(nullptr, 1);
  EXPECT_NE(page.find("<TITLE>a&lt;b&gt;&amp;&quot;c\xC3\xA9</TITLE>"), std::string::npos);
  EXPECT_NE(page.find("<BODY BACKGROUND=\"bg&quot;&gt;&lt;script&gt;.gif\">"), std::string::npos);
  EXPECT_NE(page.find("<IMG SRC=\"x&quot; onerror=&quot;y&amp;.jpg\" ALT=\"x&quot; onerror=&quot;y&amp;.jpg\""),
            std::string::npos);
}

TEST(HtmlElement, TextEscapingKeepsMultiByteCharactersWhole) {
  // A lone Latin-1 byte or a broken sequence is copied; only whole UTF-8 letters become entities.
  EXPECT_EQ(EscapeHtmlText("\xE9\xC3"), "\xE9\xC3");
  EXPECT_EQ(EscapeHtmlText("\xC3\xA0\xC3\xB9\xC3\xAE"), "&agrave;&ugrave;&icirc;");
  // The first CR is followed by another CR and is copied, the second pairs with the LF to give
  // <BR>, and the last LF is copied.
  EXPECT_EQ(EscapeHtmlText("\r\r\n\n"), "\r<BR>\n");
  EXPECT_EQ(EscapeHtmlAttribute("plain name_01.jpg"), "plain name_01.jpg");
}

TEST(HtmlElement, WriteFileFailsOnAMissingFolder) {
  testsupport::TempFolder folder;
  HtmlDocument document;
  // Opening a file for writing does not create its parent folder, so this fails, while the same
  // call directly in the existing folder succeeds.
  EXPECT_EQ(document.WriteFile(folder.File("missing/page.html"), nullptr), 0);
  EXPECT_EQ(document.WriteFile(folder.File("page.html"), nullptr), 1);
}

}  // namespace
