// kavro-view's web page in a real browser: headless Chromium lays out the
// sample bulletin's page in windows from a phone's width to a wide screen's,
// and the layout is read back: the 80 columns fill the window up to 24 px a
// cell, the page never scrolls sideways, and its rows touch; in a phone's
// window the ten follow as a list in a readable font.
#include "support/missing_tool.h"
#include "support/process.h"
#include "viewer/top_ten_table.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

constexpr const char kChromium[] = "/usr/bin/chromium";

// Text as an HTML attribute value in double quotes.
std::string AttributeText(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '&') escaped += "&amp;";
    else if (c == '"') escaped += "&quot;";
    else escaped += c;
  }
  return escaped;
}

// A document that shows the page in a frame of the given width, shorter
// than the page so that a vertical scroll bar takes its share of the width
// too, and once the frame has loaded records in its body's data-layout:
// the frame document's scroll width and client width, the bulletin's left
// edge, width and font size, then for each row that shows a cell its
// number, its columns, and the top, bottom and right edge of its cells'
// boxes, in pixels. Its data-list holds the list of the ten: a first line
// with the list's display, its items' font size and its right edge, then
// for each item its number, file, downloads and description, tab-separated.
std::string FrameDocument(const std::string& page, int width) {
  return "<!DOCTYPE html><html><body style=\"margin: 0\">\n"
         "<iframe id=\"page\" style=\"width: " + std::to_string(width) + "px; height: 120px; border: 0\" srcdoc=\"" +
         AttributeText(page) +
         "\"></iframe>\n"
         "<script>\n"
         "const frame = document.getElementById('page');\n"
         "frame.addEventListener('load', () => {\n"
         "  const doc = frame.contentDocument, pre = doc.querySelector('pre');\n"
         "  const box = pre.getBoundingClientRect();\n"
         "  const figures = [doc.documentElement.scrollWidth, doc.documentElement.clientWidth, box.left, box.width,\n"
         "    parseFloat(frame.contentWindow.getComputedStyle(pre).fontSize)];\n"
         "  let row = 0, columns = 0, cells = null;\n"
         "  const end = () => { if (cells) figures.push(row, columns, cells.top, cells.bottom, cells.right);\n"
         "                      cells = null; columns = 0; };\n"
         "  for (const node of pre.childNodes) {\n"
         "    if (node.nodeType === Node.TEXT_NODE) {\n"
         "      for (const c of node.data) if (c === '\\n') { end(); ++row; }\n"
         "    } else {\n"
         "      columns += [...node.textContent].length;\n"
         "      const r = node.getBoundingClientRect();\n"
         "      cells = cells ? {top: Math.min(cells.top, r.top), bottom: Math.max(cells.bottom, r.bottom),\n"
         "                       right: Math.max(cells.right, r.right)} : {top: r.top, bottom: r.bottom, right: r.right};\n"
         "    }\n"
         "  }\n"
         "  end();\n"
         "  document.body.dataset.layout = figures.join(' ');\n"
         "  const list = doc.querySelector('ol.ten'), listed = [];\n"
         "  if (list) {\n"
         "    const style = (element) => frame.contentWindow.getComputedStyle(element);\n"
         "    const items = [...list.querySelectorAll('li')];\n"
         "    listed.push([style(list).display, items.length ? parseFloat(style(items[0]).fontSize) : 0,\n"
         "                 list.getBoundingClientRect().right].join(' '));\n"
         "    const text = (item, name) => { const e = item.querySelector(name); return e ? e.textContent : ''; };\n"
         "    for (const item of items)\n"
         "      listed.push([item.value, text(item, '.file'), text(item, '.downloads'), text(item, '.description')].join('\\t'));\n"
         "  }\n"
         "  document.body.dataset.list = listed.join('\\n');\n"
         "});\n"
         "</script>\n</body></html>\n";
}

struct RowBox {
  int Row = 0, Columns = 0;
  double Top = 0, Bottom = 0, Right = 0;
};

struct Layout {
  double ScrollWidth = 0, ClientWidth = 0, Left = 0, Width = 0, FontSize = 0;
  std::vector<RowBox> Rows;
  std::string ListDisplay;              // empty when the page has no list
  double ListFontSize = 0, ListRight = 0;
  std::vector<std::string> ListItems;   // "rank<TAB>file<TAB>downloads<TAB>description"
};

// An attribute's value as Chromium writes it back.
std::string Unescaped(std::string text) {
  for (const auto& [entity, character] : {std::pair<std::string, std::string>{"&quot;", "\""}, {"&lt;", "<"},
                                          {"&gt;", ">"}, {"&nbsp;", "\u00a0"}, {"&amp;", "&"}})
    for (size_t at = 0; (at = text.find(entity, at)) != std::string::npos; at += character.size())
      text.replace(at, entity.size(), character);
  return text;
}

// The value of the body's attribute NAME in the dumped document.
std::string BodyData(const std::string& dump, const std::string& name) {
  const std::string marker = name + "=\"";
  const size_t at = dump.find(marker);
  if (at == std::string::npos) return {};
  const size_t start = at + marker.size();
  return Unescaped(dump.substr(start, dump.find('"', start) - start));
}

// Loads the document in headless Chromium and reads back what it recorded.
Layout LayoutIn(const std::string& document, const TemporaryDirectory& directory) {
  const std::string path = directory.Path + "/frame.html";
  WriteWholeFile(path, document);
  const std::string profile = directory.Path + "/profile";
  std::filesystem::create_directories(profile);
  std::vector<std::string> arguments = {"60",
                                        kChromium,
                                        "--headless",
                                        "--disable-gpu",
                                        "--disable-quic",
                                        "--no-first-run",
                                        "--disable-background-networking",
                                        "--disable-component-update",
                                        "--disable-sync",
                                        "--user-data-dir=" + profile,
                                        "--window-size=2000,1000",
                                        "--dump-dom",
                                        "file://" + path};
  if (geteuid() == 0) arguments.insert(arguments.begin() + 2, "--no-sandbox");  // the sandbox refuses root
  ProcessRun run("/usr/bin/timeout", arguments);
  run.Environment = {{"HOME", directory.Path}};
  const ProcessResult result = RunProcess(run);
  EXPECT_EQ(result.Status, 0) << result.Err;
  const std::string marker = "data-layout=\"";
  const size_t at = result.Out.find(marker);
  Layout layout;
  if (at == std::string::npos) {
    ADD_FAILURE() << "the page recorded no layout:\n" << result.Out.substr(0, 2000) << result.Err;
    return layout;
  }
  const size_t start = at + marker.size();
  std::istringstream figures(result.Out.substr(start, result.Out.find('"', start) - start));
  figures >> layout.ScrollWidth >> layout.ClientWidth >> layout.Left >> layout.Width >> layout.FontSize;
  for (RowBox row; figures >> row.Row >> row.Columns >> row.Top >> row.Bottom >> row.Right;) layout.Rows.push_back(row);
  std::vector<std::string> list = SplitLines(BodyData(result.Out, "data-list"));
  if (!list.empty()) {
    std::istringstream(list.front()) >> layout.ListDisplay >> layout.ListFontSize >> layout.ListRight;
    layout.ListItems.assign(list.begin() + 1, list.end());
  }
  return layout;
}

TEST(ViewerInBrowser, TheSampleBulletinFillsTheWindowUpTo24PixelsACellWithRowsThatTouchAndAListOnAPhone) {
  if (access(kChromium, X_OK) != 0) SKIP_FOR_MISSING_TOOL("chromium", "chromium");
  TemporaryDirectory directory;
  const std::string board = directory.Path + "/board";
  ASSERT_EQ(RunProcess(ProcessRun("kavro-mkboard", {board})).Status, 0);
  ProcessRun kavro("kavro", {"TOPDL"}, board + "/BBS");
  kavro.Environment = {{"KAVRO_DRIVE_C", board}};
  ASSERT_EQ(RunProcess(kavro).Status, 0);
  const std::string html = directory.Path + "/TOPDL.html";
  const ProcessResult viewed = RunProcess(ProcessRun("kavro-view", {board + "/BBS/TEXT/TOPDL.ANS", "--html", html}));
  ASSERT_EQ(viewed.Status, 0) << viewed.Err;
  const std::string page = ReadWholeFile(html);
  // The ten as the JSON has them.
  const TopTenReading table = ReadTopTenTable(ReadWholeFile(board + "/BBS/TEXT/TOPDL.ANS"));
  ASSERT_EQ(table.Error, "");
  ASSERT_EQ(table.Rows.size(), 10u);
  std::vector<std::string> rows;
  for (const TopTenRow& row : table.Rows)
    rows.push_back(std::to_string(row.Rank) + "\t" + row.File + "\t" + std::to_string(row.Downloads) + " downloads\t" +
                   row.Description);

  // Phones, a laptop, a full HD screen where a cell reaches its 24 px, and
  // a wider window where the page stays at 1920 px, centred.
  for (const int width : {390, 400, 1280, 1920, 2000}) {
    SCOPED_TRACE(std::to_string(width) + " pixels wide");
    const Layout layout = LayoutIn(FrameDocument(page, width), directory);
    ASSERT_GT(layout.Rows.size(), 10u);
    EXPECT_LE(layout.ScrollWidth, layout.ClientWidth) << "the page scrolls sideways";
    const double cell = std::min(24.0, layout.ClientWidth / 80);
    EXPECT_NEAR(layout.Width, 80 * cell, 0.5);
    EXPECT_NEAR(layout.Left, (layout.ClientWidth - layout.Width) / 2, 0.5);
    // Rows next to each other touch: no gap and no overlap between their
    // cells' boxes, so that boxes and blocks join; all rows are as high.
    const double height = layout.Rows.front().Bottom - layout.Rows.front().Top;
    EXPECT_GT(height, 1.8 * cell);
    for (size_t i = 1; i < layout.Rows.size(); ++i) {
      const RowBox& above = layout.Rows[i - 1];
      const RowBox& row = layout.Rows[i];
      EXPECT_NEAR(row.Bottom - row.Top, height, 0.5) << "row " << row.Row;
      if (row.Row == above.Row + 1) {
        EXPECT_NEAR(row.Top, above.Bottom, 0.5) << "rows " << above.Row << " and " << row.Row;
      }
    }
    // Each row is as wide as its cells: the table's rows reach column 79.
    for (const RowBox& row : layout.Rows)
      EXPECT_NEAR(row.Right - layout.Left, row.Columns * cell, 1.0) << "row " << row.Row;
    // Where a cell is under 8 px the ten follow as a list in a font of 16
    // px, inside the window; a wider window shows the page alone.
    if (width < 640) {
      EXPECT_EQ(layout.ListDisplay, "block");
      EXPECT_GE(layout.ListFontSize, 16);
      EXPECT_LE(layout.ListRight, layout.ClientWidth);
      EXPECT_EQ(layout.ListItems, rows);
    } else {
      EXPECT_EQ(layout.ListDisplay, "none");
    }
  }
}

}  // namespace
