// kavro-view: shows a bulletin as the board shows it to a caller, on the
// terminal, and writes it as a web page and as a picture.
#include "png_picture.h"
#include "platform/product.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "viewer/ansi_art.h"
#include "viewer/html_page.h"
#include "viewer/output_file.h"
#include "viewer/page.h"
#include "viewer/page_text.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr int kStatusDone = 0;
constexpr int kStatusFileError = 1;
constexpr int kStatusUsageError = 2;

constexpr const char kUsage[] =
    "Usage: kavro-view FILE [--html OUT] [--png OUT]\n"
    "Shows a bulletin as the board shows it: on a terminal in colour, otherwise\n"
    "as plain UTF-8 text.\n"
    "  --html OUT  also write it as a web page\n"
    "  --png OUT   also write it as a PNG picture in the PC's 8 x 16 text font\n"
    "  --help      this text\n"
    "  --version   the version\n";

/// What the command line asks for.
struct ViewRequest {
  std::string InputPath;
  std::optional<std::string> HtmlPath;
  std::optional<std::string> PngPath;
  bool Help = false;
  bool Version = false;
};

void Complain(const std::string& message) { std::fprintf(stderr, "kavro-view: %s\n", message.c_str()); }

// Reads the words into the request; returns the complaint, empty when they
// make sense.
std::string ParseCommandLine(int argc, char** argv, ViewRequest& request) {
  bool optionsEnded = false;
  bool haveInput = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (!optionsEnded && word == "--") {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded || word.empty() || word[0] != '-' || word == "-") {
      if (haveInput) return "more than one file given: '" + request.InputPath + "' and '" + std::string(word) + "'";
      request.InputPath = word;
      haveInput = true;
      continue;
    }
    if (word == "--help" || word == "-h") {
      request.Help = true;
      continue;
    }
    if (word == "--version") {
      request.Version = true;
      continue;
    }
    const size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    std::optional<std::string>* target = name == "--html" ? &request.HtmlPath : name == "--png" ? &request.PngPath : nullptr;
    if (target == nullptr) return "unknown option '" + std::string(word) + "'";
    if (target->has_value()) return std::string(name) + " given twice";
    if (equals != std::string_view::npos) {
      *target = std::string(word.substr(equals + 1));
    } else if (i + 1 < argc) {
      *target = std::string(argv[++i]);
    } else {
      return std::string(name) + " needs a file name";
    }
    if ((*target)->empty()) return std::string(name) + " needs a file name";
  }
  if (!haveInput && !request.Help && !request.Version) return "no bulletin file given";
  return {};
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteOutput(const std::string& path, std::string_view bytes) {
  const OutputWritten written = WriteOutputFile(path, bytes);
  if (!written.Warning.empty()) Complain("warning: " + written.Warning);
  if (written.Failure.empty()) return true;
  Complain("cannot write " + path + ": " + written.Failure);
  return false;
}

// Why the outputs cannot be written as asked, empty when they can: an
// output may not overwrite the input, nor the other output.
std::string OutputClash(const ViewRequest& request) {
  if (request.HtmlPath && OutputIsInput(*request.HtmlPath, request.InputPath)) return "--html names the input file";
  if (request.PngPath && OutputIsInput(*request.PngPath, request.InputPath)) return "--png names the input file";
  if (request.HtmlPath && request.PngPath && SameOutput(*request.HtmlPath, *request.PngPath))
    return "--html and --png name the same file";
  return {};
}

// The signals that end the program remove the output being written first.
void InstallCleanupHandlers() {
  for (const int signalNumber :
       {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF})
    InstallCleanupHandler(signalNumber);
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGXFSZ, SIG_IGN);  // a file too large is a write error, not the end
  ViewRequest request;
  const std::string complaint = ParseCommandLine(argc, argv, request);
  if (!complaint.empty()) {
    Complain(complaint);
    std::fputs("Try 'kavro-view --help'.\n", stderr);
    return kStatusUsageError;
  }
  if (request.Help) {
    std::fputs(kUsage, stdout);
    return kStatusDone;
  }
  if (request.Version) {
    std::printf("kavro-view %.*s\n", static_cast<int>(kVersionNumber.size()), kVersionNumber.data());
    return kStatusDone;
  }

  const std::string clash = OutputClash(request);
  if (!clash.empty()) {
    Complain(clash);
    return kStatusUsageError;
  }
  InstallCleanupHandlers();

  std::string bytes;
  const std::string reason = ReadInputFile(request.InputPath, bytes);
  if (!reason.empty()) {
    Complain("cannot read " + request.InputPath + ": " + reason);
    return kStatusFileError;
  }
  const BulletinPage page = ReadBulletinPage(bytes);

  // An output written to standard output takes the place of the page text.
  if (request.HtmlPath != "-" && request.PngPath != "-") {
    const std::string text = PageTerminalText(page, StandardOutputKind() == OutputKind::ColourTerminal);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }

  bool written = true;
  if (request.HtmlPath) written = WriteOutput(*request.HtmlPath, PageHtml(page, BaseName(request.InputPath))) && written;
  if (request.PngPath) {
    std::string png;
    const std::string failure = RenderPngPicture(PageAnsiArt(page), png);
    if (!failure.empty()) {
      Complain("cannot draw the picture for " + *request.PngPath + ": " + failure);
      written = false;
    } else {
      written = WriteOutput(*request.PngPath, png) && written;
    }
  }
  return written ? kStatusDone : kStatusFileError;
}
