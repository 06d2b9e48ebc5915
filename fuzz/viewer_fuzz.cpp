// The viewer on arbitrary bytes: the page built from a bulletin and every
// form it is rendered in, and its download table as JSON. The input's first
// line is the web page's title and the bulletin's name.
#include "bulletin/top_ten_json.h"
#include "viewer/ansi_art.h"
#include "viewer/html_page.h"
#include "viewer/page.h"
#include "viewer/page_text.h"
#include "viewer/top_ten_table.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Ends the run with the broken rule named, for the crash report.
#define Check(holds) \
  if (!(holds)) {    \
    std::fprintf(stderr, "broken: %s\n", #holds); \
    std::abort();    \
  }

// True when the text is well-formed UTF-8.
bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<uint8_t>(text[i]);
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// Every escape begins one of the renderer's own sequences: a cursor
// position or an SGR, ESC [ digits and semicolons, then H or m.
bool OnlyOwnSequences(std::string_view text) {
  for (size_t at = text.find('\x1b'); at != std::string_view::npos; at = text.find('\x1b', at + 1)) {
    size_t end = at + 1;
    if (end >= text.size() || text[end] != '[') return false;
    ++end;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == ';')) ++end;
    if (end >= text.size() || (text[end] != 'H' && text[end] != 'm')) return false;
  }
  return true;
}

// No control character but the line end (and the escapes checked apart).
bool NoControlCharacters(std::string_view text, bool escapesAllowed) {
  for (char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte == '\n' || (escapesAllowed && byte == 0x1B)) continue;
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t lineEnd = input.find('\n');
  const std::string_view title = input.substr(0, lineEnd == std::string_view::npos ? 0 : lineEnd);
  const std::string_view bulletin = input.substr(title.size());

  const BulletinPage page = ReadBulletinPage(bulletin);
  Check(page.CursorColumn >= 1 && page.CursorColumn <= kScreenColumns && page.CursorRow >= 1);
  Check(!page.Rows.empty() && page.Rows.size() <= static_cast<size_t>(kMaxPageRows));

  for (bool colour : {false, true}) {
    const std::string text = PageTerminalText(page, colour);
    Check(IsUtf8(text));
    Check(NoControlCharacters(text, colour));
    Check(colour ? OnlyOwnSequences(text) : text.find('\x1b') == std::string::npos);
  }

  const std::string art = PageAnsiArt(page);
  Check(OnlyOwnSequences(art));
  Check(art.find('\t') == std::string::npos && art.find('\x1a') == std::string::npos);

  // The title stands for a file name, any bytes at all: the document, title
  // included, is UTF-8 without control characters, and no text can open an
  // element.
  const std::string html = PageHtml(page, title, ReadTopTenTable(bulletin).Rows);
  Check(IsUtf8(html));
  Check(NoControlCharacters(html, false));
  Check(html.find("<script") == std::string::npos);

  // The table is read or refused as a whole; its JSON, the name made of any
  // bytes, is UTF-8 without a raw control character, and never throws.
  const TopTenReading table = ReadTopTenTable(bulletin);
  Check(table.Error.empty() || table.Rows.empty());
  TopTenJsonDocument document;
  document.Bulletin = std::string(title);
  for (const TopTenRow& row : table.Rows) {
    Check(row.Rank >= 1 && row.Rank <= 10 && row.Downloads <= 65535);
    document.Rows.push_back({row.Rank, row.File, row.Downloads, row.Description, {}});
  }
  const std::string json = TopTenJson(document);
  Check(IsUtf8(json));
  Check(NoControlCharacters(json, false));
  return 0;
}
