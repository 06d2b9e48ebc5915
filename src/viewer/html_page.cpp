#include "viewer/html_page.h"

#include "platform/cp437.h"
#include "platform/messages.h"

#include <bitset>
#include <cstdio>

namespace {

// The PC's sixteen text colours, in the PC's order.
constexpr const char* kPcColours[16] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

constexpr uint8_t kBlinkBit = 0x80;

// The page's own rules. Each of the 80 columns is one cell of the window's
// width (the body's, without a scroll bar: a container unit, and the vw
// form for browsers without them) up to 24 px, so the page fills the window
// up to 1920 px and is centred in a wider one. The fonts in the stack have
// glyphs 0.6 em wide, so the font size makes a glyph one cell wide, and
// the letter spacing makes up the difference for any other font. Each line
// is as high as the glyphs of those fonts reach (their ascent and descent,
// 1.1640625 em for DejaVu Sans Mono, Debian's default), so that box-drawing
// and block glyphs of neighbouring rows join as on the PC screen; a run of
// cells is a block of exactly that height, since the browser rounds the
// font's own box to whole pixels and would leave a line between two rows
// of one background.
constexpr const char kPageStyle[] =
    "html { background-color: #000000; }\n"
    "body { margin: 0; container-type: inline-size; }\n"
    "pre.bulletin { --cell: min(24px, 100vw / 81); --cell: min(24px, 100cqw / 80);\n"
    "  box-sizing: border-box; width: calc(80 * var(--cell)); margin: 0 auto; padding: 0;\n"
    "  color: #AAAAAA; background-color: #000000;\n"
    "  font-family: \"DejaVu Sans Mono\", \"Liberation Mono\", Cousine, \"Courier New\", monospace;\n"
    "  font-size: calc(var(--cell) / 0.6); letter-spacing: calc(var(--cell) - 1ch);\n"
    "  line-height: 1.1640625; font-kerning: none; font-variant-ligatures: none; }\n"
    "pre.bulletin span { display: inline-block; height: 1.1640625em; vertical-align: top; }\n"
    "@keyframes blink { 50% { color: transparent; } }\n";

// The table as a list, for a window narrower than 640 px, where the cells
// are too small to read (under 8 px, the PC font's own width): a
// proportional font of a browser's reading size, each row's file and count
// on one line and its description below, wrapped to the window.
constexpr const char kListStyle[] =
    "ol.ten { display: none; }\n"
    "@media (max-width: 639.98px) {\n"
    "  ol.ten { display: block; margin: 1em 0 0; padding: 0 1em 1em 2.5em; color: #AAAAAA;\n"
    "    font-family: sans-serif; font-size: 16px; line-height: 1.4; overflow-wrap: anywhere; }\n"
    "  ol.ten li { margin-bottom: 0.5em; }\n"
    "  ol.ten .file { color: #FFFFFF; font-weight: bold; }\n"
    "  ol.ten .downloads { color: #55FFFF; }\n"
    "}\n";

std::string ClassName(uint8_t attribute) {
  char name[4];
  std::snprintf(name, sizeof name, "a%02X", attribute);
  return name;
}

void AppendEscaped(std::string& html, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '<': html += "&lt;"; break;
      case '>': html += "&gt;"; break;
      case '&': html += "&amp;"; break;
      case '"': html += "&quot;"; break;
      case '\'': html += "&#39;"; break;
      default: html += c;
    }
  }
}

// The page's title from a file name: a name in UTF-8 stays as it is, any
// other is taken as CP437; control characters show as their glyphs, so the
// document is the UTF-8 it declares.
std::string TitleText(std::string_view name) {
  bool utf8 = true;
  for (size_t i = 0; i < name.size() && utf8;) {
    const size_t length = Utf8SequenceLength(name.substr(i));
    utf8 = length > 0;
    i += length;
  }
  std::string text;
  for (size_t i = 0; i < name.size();) {
    const uint8_t c = static_cast<uint8_t>(name[i]);
    if (utf8 && c >= 0x80) {
      const size_t length = Utf8SequenceLength(name.substr(i));
      text.append(name.substr(i, length));
      i += length;
    } else {
      text += c < 0x20 || c >= 0x7F ? Cp437Glyph(c) : std::string_view(&name[i], 1);
      ++i;
    }
  }
  return text;
}

// Black backgrounds are the page's own: a rule for them would repeat it.
std::string StyleRule(uint8_t attribute) {
  std::string rule = "." + ClassName(attribute) + " { color: " + kPcColours[attribute & 0x0F];
  if (attribute & kBackgroundBits) rule += std::string("; background-color: ") + kPcColours[(attribute >> 4) & 0x07];
  if (attribute & kBlinkBit) rule += "; animation: blink 0.9s step-end infinite";
  return rule + "; }\n";
}

// The table's rows as an ordered list, each item numbered by its rank.
std::string TableList(const std::vector<TopTenRow>& table) {
  std::string list = "<ol class=\"ten\">\n";
  for (const TopTenRow& row : table) {
    list += "<li value=\"" + std::to_string(row.Rank) + "\"><span class=\"file\">";
    AppendEscaped(list, row.File);
    list += "</span> <span class=\"downloads\">" + std::to_string(row.Downloads) +
            (row.Downloads == 1 ? " download" : " downloads") + "</span>";
    if (!row.Description.empty()) {
      list += "<br><span class=\"description\">";
      AppendEscaped(list, row.Description);
      list += "</span>";
    }
    list += "</li>\n";
  }
  return list + "</ol>\n";
}

}  // namespace

std::string PageHtml(const BulletinPage& page, std::string_view title, const std::vector<TopTenRow>& table) {
  std::string body;
  std::bitset<256> used;
  for (const PageRow& row : page.Rows) {
    const int width = ShownWidth(row, true);
    for (int column = 0; column < width;) {
      const uint8_t attribute = row[column].Attribute;
      used.set(attribute);
      body += "<span class=\"" + ClassName(attribute) + "\">";
      for (; column < width && row[column].Attribute == attribute; ++column)
        AppendEscaped(body, Cp437Glyph(row[column].Character));
      body += "</span>";
    }
    body += '\n';
  }

  std::string html =
      "<!DOCTYPE html>\n"
      "<html>\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Top downloads: ";
  AppendEscaped(html, TitleText(title));
  html += "</title>\n<style>\n";
  html += kPageStyle;
  if (!table.empty()) html += kListStyle;
  for (int attribute = 0; attribute < 256; ++attribute)
    if (used.test(attribute)) html += StyleRule(static_cast<uint8_t>(attribute));
  html += "</style>\n</head>\n<body>\n<pre class=\"bulletin\">\n";
  html += body;
  html += "</pre>\n";
  if (!table.empty()) html += TableList(table);
  html += "</body>\n</html>\n";
  return html;
}
