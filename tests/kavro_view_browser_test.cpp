// kavro-view's web page in a real browser: headless Chromium lays out the
// sample bulletin's page in windows from a phone's width to a wide screen's,
// and the layout is read back: the 80 columns fill the window up to 24 px a
// cell, the page never scrolls sideways, and its rows touch.
#include "support/missing_tool.h"
#include "support/process.h"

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
// boxes, in pixels.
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
};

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
  return layout;
}

TEST(ViewerInBrowser, TheSampleBulletinFillsTheWindowUpTo24PixelsACellWithRowsThatTouch) {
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

  // A phone, a laptop, a full HD screen where a cell reaches its 24 px, and
  // a wider window where the page stays at 1920 px, centred.
  for (const int width : {400, 1280, 1920, 2000}) {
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
  }
}

}  // namespace
