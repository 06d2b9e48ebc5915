// kavro-view: shows a bulletin as the board shows it to a caller, on the
// terminal, and writes it as a web page, as a picture and its table as JSON.
#include "png_picture.h"
#include "bulletin/top_ten_json.h"
#include "platform/messages.h"
#include "platform/product.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "platform/whole_files.h"
#include "tools/options.h"
#include "viewer/ansi_art.h"
#include "viewer/bulletin_input.h"
#include "viewer/html_page.h"
#include "viewer/output_file.h"
#include "viewer/page.h"
#include "viewer/page_text.h"
#include "viewer/top_ten_table.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Turns one bulletin into terminal text and up to three files, with main driving each step in
// order. The command line fills a ViewRequest, and bad words or clashing paths end the run before
// the input is read. The input is then read once into memory, and both the page and the download
// table are taken from those same bytes. Input that cannot be read, is too large or makes too long
// a page ends the run before any output is begun. After that the outputs are independent: one that
// fails turns the exit status to failure, but the others are still tried.
constexpr const char kUsage[] =
    "Usage: kavro-view [OPTION]... FILE\n"
    "Shows a bulletin of kavro or velsor (or any text in the board's codes) as the\n"
    "board shows it to a caller: on a terminal in colour, otherwise as plain UTF-8\n"
    "text, on standard output. FILE is only read; '-' reads standard input. A FILE\n"
    "larger than 1 MiB, or one whose page is longer than 1000 rows, is refused.\n"
    "\n"
    "Options:\n"
    "  --html OUT      also write the page to OUT as a web page\n"
    "  --png OUT       also write the page to OUT as a PNG picture in the PC's\n"
    "                  8 x 16 text font\n"
    "  --json OUT      also write the bulletin's download table to OUT as JSON\n"
    "  --color[=WHEN]  colours on standard output: auto (the default: on a terminal,\n"
    "                  unless NO_COLOR or TERM say otherwise), always (also given\n"
    "                  as --color alone), never\n"
    "  -h, --help      show this text and end\n"
    "  --version       show the version and end\n"
    "\n"
    "Environment (with --color=auto):\n"
    "  NO_COLOR        set and not empty: no colours\n"
    "  TERM            unset, empty or dumb: no colours\n"
    "\n"
    "Exit status:\n"
    "  0  the page was shown and every output written\n"
    "  1  FILE could not be read or is too large, an output could not be written,\n"
    "     or (with --json) FILE holds no download table that its format allows\n"
    "  2  a bad command line\n";

/// Whether the page on standard output is drawn in colour.
enum class ColourChoice { Auto, Always, Never };

/// What the command line asks for.
struct ViewRequest {
  // May stay unset when help or the version is asked for, so main answers those before it uses the
  // path.
  std::string InputPath;
  // In this and the next two fields, no value means the output was not asked for; the parser never
  // stores an empty path.
  std::optional<std::string> HtmlPath;
  std::optional<std::string> PngPath;
  std::optional<std::string> JsonPath;
  ColourChoice Colour = ColourChoice::Auto;
  bool Help = false;
  bool Version = false;
};

// The message is an argument and not the format, so a percent sign in a file name prints as it
// stands. Standard error keeps complaints out of a page or an output sent to standard output.
void Complain(const std::string& message) { std::fprintf(stderr, "kavro-view: %s\n", message.c_str()); }

// The match is exact: "Always" or an empty word gives no value, which the parser turns into a
// complaint.
std::optional<ColourChoice> ColourChoiceOf(std::string_view when) {
  if (when == "auto") return ColourChoice::Auto;
  if (when == "always") return ColourChoice::Always;
  if (when == "never") return ColourChoice::Never;
  return std::nullopt;
}

// Reads the words into the request; returns the complaint, empty when they
// make sense.
std::string ParseCommandLine(int argc, char** argv, ViewRequest& request) {
  // Parsing stops at the first complaint and leaves the request half filled, so the request counts
  // only when the returned text is empty.
  OptionScanner scanner(argc, argv);
  bool haveInput = false;
  for (CommandWord word; scanner.Next(word);) {
    if (!word.IsOption) {
      // A flag tells that a file was given, not an empty InputPath, so that an empty argument
      // still counts as the one file.
      if (haveInput)
        return "more than one file given: " + QuotedWord(request.InputPath) + " and " + QuotedWord(word.Text);
      request.InputPath = word.Text;
      haveInput = true;
    } else if (word.Text == "--help" || word.Text == "-h") {
      // Scanning goes on after this, so a bad word later on the line still wins over the help
      // text.
      request.Help = true;
    } else if (word.Text == "--version") {
      request.Version = true;
    } else if (word.Name == "--color") {
      // Only a value attached to the word counts: in "--color never" the second word is scanned by
      // itself and taken as the file. A repeated --color replaces the earlier choice, unlike the
      // output options.
      const std::optional<ColourChoice> choice =
          word.AttachedValue ? ColourChoiceOf(*word.AttachedValue) : ColourChoice::Always;
      // AttachedValue is set whenever this is reached, since a bare --color has already given
      // Always.
      if (!choice) return "--color takes auto, always or never, not " + QuotedWord(*word.AttachedValue);
      request.Colour = *choice;
    } else if (word.Name == "--html" || word.Name == "--png" || word.Name == "--json") {
      // A reference, so that the test for a repeated option and the store below act on the
      // request's own field.
      std::optional<std::string>& target =
          word.Name == "--html" ? request.HtmlPath : word.Name == "--png" ? request.PngPath : request.JsonPath;
      if (word.Name == "--png" && !PngPicturesBuilt())
        return "--png is not available: PNG pictures are not in this build of kavro-view";
      if (target.has_value()) return std::string(word.Name) + " given twice";
      const std::optional<std::string_view> value = scanner.ValueOf(word);
      if (!value || value->empty()) return std::string(word.Name) + " needs a file name";
      target = std::string(*value);
    } else {
      return "unknown option " + QuotedWord(word.Text);
    }
  }
  // Tested only after the last word, because --help or --version may come anywhere and needs no
  // file.
  if (!haveInput && !request.Help && !request.Version) return "no bulletin file given";
  return {};
}

// The input as messages name it.
std::string ShownInput(const std::string& path) {
  return path == kStandardInputName ? "standard input" : ShownHostPath(path);
}

bool ColourWanted(ColourChoice choice) {
  // The terminal is asked about only for Auto; Always gives colours even into a pipe or a file.
  if (choice == ColourChoice::Auto) return StandardOutputKind() == OutputKind::ColourTerminal;
  return choice == ColourChoice::Always;
}

// The web page's title: the file's name; a page read from standard input
// has none.
std::string PageTitle(const std::string& path) {
  if (path == kStandardInputName) return "Bulletin";
  return std::string(FileNameOf(path));
}

bool WriteOutput(const std::string& path, std::string_view bytes) {
  // A warning alone still counts as success; only Failure makes the result false.
  const OutputWritten written = WriteOutputFile(path, bytes);
  if (!written.Warning.empty()) Complain("warning: " + written.Warning);
  if (written.Failure.empty()) return true;
  Complain("cannot write " + ShownHostPath(path) + ": " + written.Failure);
  return false;
}

// The outputs asked for, each with its option's name.
std::vector<std::pair<std::string, std::string>> Outputs(const ViewRequest& request) {
  // Both the clash test and the choice to print the page text go through this list, so an output
  // left out of it would escape both.
  std::vector<std::pair<std::string, std::string>> outputs;
  if (request.HtmlPath) outputs.emplace_back("--html", *request.HtmlPath);
  if (request.PngPath) outputs.emplace_back("--png", *request.PngPath);
  if (request.JsonPath) outputs.emplace_back("--json", *request.JsonPath);
  return outputs;
}

// Why the outputs cannot be written as asked, empty when they can: an
// output may not overwrite the input, nor another output.
std::string OutputClash(const ViewRequest& request) {
  const auto outputs = Outputs(request);
  for (const auto& [option, path] : outputs)
    if (OutputIsInput(path, request.InputPath)) return option + " names the input file";
  // Starting j after i compares each pair once and no output with itself: three outputs give 0-1,
  // 0-2 and 1-2.
  for (size_t i = 0; i < outputs.size(); ++i)
    for (size_t j = i + 1; j < outputs.size(); ++j)
      if (SameOutput(outputs[i].second, outputs[j].second))
        return outputs[i].first + " and " + outputs[j].first + " name the same file";
  return {};
}

// The bulletin's table as JSON.
std::string TableJson(const std::string& inputPath, const TopTenReading& table) {
  TopTenJsonDocument document;
  if (inputPath != kStandardInputName) document.Bulletin = std::string(FileNameOf(inputPath));
  document.Written = InputWrittenTime(inputPath);
  // The values are matched to the JSON row's fields by position, so the order here must follow
  // that type's order. The last field gets its empty default.
  for (const TopTenRow& row : table.Rows) document.Rows.push_back({row.Rank, row.File, row.Downloads, row.Description, {}});
  return TopTenJson(document);
}

}  // namespace

int main(int argc, char** argv) {
  ViewRequest request;
  const std::string complaint = ParseCommandLine(argc, argv, request);
  if (!complaint.empty()) {
    Complain(complaint);
    std::fputs("Try 'kavro-view --help'.\n", stderr);
    return kStatusUsageError;
  }
  if (request.Help) {
    std::fputs(kUsage, stdout);
    if (!PngPicturesBuilt()) std::fputs("\nPNG pictures are not in this build of kavro-view: --png is not available.\n", stdout);
    std::fputs(("\nFull documentation: " + ManualReference("kavro-view") + "\n").c_str(), stdout);
    return kStatusDone;
  }
  if (request.Version) {
    std::fputs(VersionText("kavro-view").c_str(), stdout);
    return kStatusDone;
  }

  // Must come before the input is read and any output is opened, so that a mistyped path costs no
  // file its contents.
  const std::string clash = OutputClash(request);
  if (!clash.empty()) {
    Complain(clash);
    return kStatusUsageError;
  }
  InstallCleanupHandlers();  // the output being written goes first

  std::string bytes;
  const std::string reason = ReadBulletinInput(request.InputPath, kMaxBulletinBytes, bytes);
  if (!reason.empty()) {
    Complain("cannot read " + ShownInput(request.InputPath) + ": " + reason);
    return kStatusFailed;
  }
  // Excess is told by the size and not by a reason from the reader. Exactly 1,048,576 bytes pass;
  // one more is refused.
  if (bytes.size() > kMaxBulletinBytes) {
    Complain("cannot read " + ShownInput(request.InputPath) + ": larger than 1 MiB (" +
             std::to_string(kMaxBulletinBytes) + " bytes), the most a bulletin may be");
    return kStatusFailed;
  }
  const BulletinPage page = ReadBulletinPage(bytes);
  if (page.TooLong) {
    Complain("cannot show " + ShownInput(request.InputPath) + ": its page is longer than " +
             std::to_string(kMaxPageRows) + " rows, the most a bulletin may have");
    return kStatusFailed;
  }
  // The table, for the JSON and for the web page's list. A table that
  // cannot be read leaves every output unwritten when the JSON is asked
  // for; the web page is then the page alone.
  TopTenReading table;
  // With neither output asked for, the table stays empty and its Error is never looked at.
  if (request.JsonPath || request.HtmlPath) table = ReadTopTenTable(bytes);
  std::string json;
  if (request.JsonPath) {
    if (!table.Error.empty()) {
      Complain("cannot read the download table of " + ShownInput(request.InputPath) + ": " + table.Error);
      return kStatusFailed;
    }
    json = TableJson(request.InputPath, table);
  }
  // Swapping with a temporary gives the buffer back, where clear() could keep its capacity.
  // Nothing below may read bytes.
  std::string().swap(bytes);

  // An output written to standard output takes the place of the page text.
  bool pageText = true;
  // One output bound for standard output is enough to drop the page text, which would otherwise be
  // mixed into that output's bytes.
  for (const auto& output : Outputs(request)) pageText = pageText && !IsStandardOutput(output.second);
  if (pageText) {
    const std::string text = PageTerminalText(page, ColourWanted(request.Colour));
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Empties the buffer before the outputs are written, so that the page comes ahead of their
    // complaints.
    std::fflush(stdout);
  }

  // Below, the call stands left of "&& written" so that it runs even after a failure; the other
  // way round, short-circuiting would skip it. If the web page fails and the picture succeeds,
  // true && false keeps the status at failure.
  bool written = true;
  if (request.HtmlPath)
    written = WriteOutput(*request.HtmlPath, PageHtml(page, PageTitle(request.InputPath), table.Rows)) && written;
  if (request.PngPath) {
    std::string png;
    // A picture that cannot be drawn leaves its output path untouched, and the JSON is still
    // written.
    const std::string failure = RenderPngPicture(PageAnsiArt(page), png);
    if (!failure.empty()) {
      Complain("cannot draw the picture for " + ShownHostPath(*request.PngPath) + ": " + failure);
      written = false;
    } else {
      written = WriteOutput(*request.PngPath, png) && written;
    }
  }
  if (request.JsonPath) written = WriteOutput(*request.JsonPath, json) && written;
  return written ? kStatusDone : kStatusFailed;
}
