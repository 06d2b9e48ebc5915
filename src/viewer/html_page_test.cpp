#include "viewer/html_page.h"
#include "viewer/page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The part of the document between <pre ...> and </pre>.
std::string Body(const std::string& html) {
  const size_t start = html.find('>', html.find("<pre")) + 1;
  return html.substr(start, html.find("</pre>") - start);
}

TEST(PageHtml, EscapesWhatHtmlNeedsInTextAndTitle) {
  const std::string html = PageHtml(ReadBulletinPage("<b> & \"q\" 'a'"), "TOP<&>.ANS");
  EXPECT_EQ(Body(html), "\n<span class=\"a07\">&lt;b&gt; &amp; &quot;q&quot; &#39;a&#39;</span>\n");
  EXPECT_NE(html.find("<title>Top downloads: TOP&lt;&amp;&gt;.ANS</title>"), std::string::npos);
}

TEST(PageHtml, OneElementPerAttributeRunAndOneRulePerAttribute) {
  // Three runs in two attributes on the first row, one on the second.
  const std::string html = PageHtml(ReadBulletinPage("|08[|15AB|08]\r\n|15\xDB\xB3"), "x");
  EXPECT_EQ(Body(html),
            "\n<span class=\"a08\">[</span><span class=\"a0F\">AB</span><span class=\"a08\">]</span>\n"
            "<span class=\"a0F\">\u2588\u2502</span>\n");
  EXPECT_EQ(Count(html, ".a08 {"), 1u);
  EXPECT_EQ(Count(html, ".a0F {"), 1u);
  EXPECT_NE(html.find(".a08 { color: #555555; }"), std::string::npos);  // on the page's black
  EXPECT_NE(html.find(".a0F { color: #FFFFFF; }"), std::string::npos);
}

TEST(PageHtml, BlinkingCellsBlinkOverTheirOwnBackground) {
  const std::string html = PageHtml(ReadBulletinPage("`9EA`1EB`4CC"), "x");
  EXPECT_NE(html.find(".a9E { color: #FFFF55; background-color: #0000AA; animation: blink"), std::string::npos);
  EXPECT_NE(html.find(".a1E { color: #FFFF55; background-color: #0000AA; }"), std::string::npos);
  EXPECT_NE(html.find(".a4C { color: #FF5555; background-color: #AA0000; }"), std::string::npos);
  EXPECT_NE(html.find("@keyframes blink"), std::string::npos);
}

TEST(PageHtml, IsOneSelfContainedDocument) {
  const std::string html = PageHtml(ReadBulletinPage("x"), "x");
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(html.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"), std::string::npos);
  EXPECT_NE(html.find("monospace"), std::string::npos);
  EXPECT_EQ(html.find("<link"), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("src="), std::string::npos);
}

// The table's rows follow the page as a list that only a narrow window
// shows: each item numbered by its rank, its texts escaped, a description
// only where the row has one; without rows there is no list and no rule
// for it.
TEST(PageHtml, TheTableFollowsThePageAsAListForNarrowWindows) {
  const BulletinPage page = ReadBulletinPage("x");
  const std::string html =
      PageHtml(page, "x", {{1, "A&B.ZIP", 51234, "Tools <new>"}, {2, "ONE.TXT", 1, ""}, {4, "C.ZIP", 0, "\u00c4rger"}});
  const size_t list = html.find("<ol class=\"ten\">");
  ASSERT_NE(list, std::string::npos);
  EXPECT_GT(list, html.find("</pre>"));
  EXPECT_EQ(html.substr(list, html.find("</ol>") - list),
            "<ol class=\"ten\">\n"
            "<li value=\"1\"><span class=\"file\">A&amp;B.ZIP</span> <span class=\"downloads\">51234 downloads</span>"
            "<br><span class=\"description\">Tools &lt;new&gt;</span></li>\n"
            "<li value=\"2\"><span class=\"file\">ONE.TXT</span> <span class=\"downloads\">1 download</span></li>\n"
            "<li value=\"4\"><span class=\"file\">C.ZIP</span> <span class=\"downloads\">0 downloads</span>"
            "<br><span class=\"description\">\u00c4rger</span></li>\n");
  EXPECT_NE(html.find("ol.ten { display: none; }"), std::string::npos);
  EXPECT_NE(html.find("@media (max-width: 639.98px)"), std::string::npos);

  const std::string alone = PageHtml(page, "x");
  EXPECT_EQ(alone.find("<ol"), std::string::npos);
  EXPECT_EQ(alone.find("ol.ten"), std::string::npos);
}

// Found by the viewer's fuzz target: the file name became the page's <title>
// byte for byte, so a name in CP437 or one holding a control character gave a
// document that is not the UTF-8 it declares.
TEST(PageHtml, FileNameBecomesUtf8TitleWithoutControls) {
  const std::string html = PageHtml(ReadBulletinPage("~SC\r\nhello\r\n"), "CAF\x90\x05.ANS");
  const std::string title = html.substr(html.find("<title>"), html.find("</title>") - html.find("<title>"));
  EXPECT_EQ(title.find('\x05'), std::string::npos) << ::testing::PrintToString(title);
  EXPECT_EQ(title.find('\x90'), std::string::npos) << "a lone byte 0x90 is no UTF-8";
  EXPECT_NE(PageHtml(ReadBulletinPage("x\r\n"), "Caf\xC3\xA9.ANS").find("<title>Top downloads: Caf\xC3\xA9.ANS</title>"),
            std::string::npos) << "a UTF-8 name stays as it is";
}

}  // namespace
