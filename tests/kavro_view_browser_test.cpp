// kavro-view's web page in a real browser: headless Chromium lays out the
// sample bulletin's page in a window as narrow as a phone's and in a wide
// one, and the page's own layout must not scroll sideways.
#include "support/missing_tool.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <unistd.h>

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
// the frame document's scroll width and client width, the bulletin's width,
// its height, its rows and its font size, in pixels.
std::string FrameDocument(const std::string& page, int width) {
  return "<!DOCTYPE html><html><body>\n"
         "<iframe id=\"page\" style=\"width: " + std::to_string(width) + "px; height: 120px; border: 0\" srcdoc=\"" +
         AttributeText(page) +
         "\"></iframe>\n"
         "<script>\n"
         "const frame = document.getElementById('page');\n"
         "frame.addEventListener('load', () => {\n"
         "  const doc = frame.contentDocument, pre = doc.querySelector('pre');\n"
         "  const box = pre.getBoundingClientRect();\n"
         "  document.body.dataset.layout = [doc.documentElement.scrollWidth, doc.documentElement.clientWidth,\n"
         "    box.width, box.height, pre.textContent.split('\\n').length - 1,\n"
         "    parseFloat(frame.contentWindow.getComputedStyle(pre).fontSize)].join(' ');\n"
         "});\n"
         "</script>\n</body></html>\n";
}

struct Layout {
  double ScrollWidth = 0, ClientWidth = 0, Width = 0, Height = 0, Rows = 0, FontSize = 0;
};

// Loads the document in headless Chromium and reads back what it recorded.
Layout LayoutIn(const std::string& document, const TemporaryDirectory& directory) {
  const std::string path = directory.Path + "/frame.html";
  WriteWholeFile(path, document);
  const std::string profile = directory.Path + "/profile";
  std::filesystem::create_directory(profile);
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
                                        "--window-size=1400,1000",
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
  std::istringstream figures(result.Out.substr(at + marker.size()));
  figures >> layout.ScrollWidth >> layout.ClientWidth >> layout.Width >> layout.Height >> layout.Rows >>
      layout.FontSize;
  return layout;
}

TEST(ViewerInBrowser, TheSampleBulletinFitsANarrowAndAWideWindowWithRowsThatTouch) {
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

  for (const int width : {400, 1280}) {
    SCOPED_TRACE(std::to_string(width) + " pixels wide");
    const Layout layout = LayoutIn(FrameDocument(page, width), directory);
    ASSERT_GT(layout.Rows, 10);
    EXPECT_LE(layout.ScrollWidth, layout.ClientWidth) << "the page scrolls sideways";
    EXPECT_LE(layout.Width, layout.ClientWidth);
    // Scaled to the width, not shrunk to nothing; never above 16 px.
    EXPECT_GT(layout.Width, 0.8 * std::min(layout.ClientWidth, 770.0));
    EXPECT_LE(layout.FontSize, 16);
    // Each row is one cell high: as high as the font size, so rows touch.
    EXPECT_NEAR(layout.Height / layout.Rows, layout.FontSize, 0.05);
  }
}

}  // namespace
