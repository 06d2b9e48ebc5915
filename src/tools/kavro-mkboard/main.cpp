// kavro-mkboard: writes a sample board to try the bulletin programs on, and
// prints the two lines to type next.
#include "sample_board.h"

#include "platform/messages.h"
#include "platform/product.h"
#include "platform/prompt_lines.h"
#include "tools/options.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// The limits and defaults are typed out here, while ParseCommandLine takes them from
// kMaxSampleAreas, kMaxSampleFilesPerArea and SampleBoardOptions; a change there has to be
// repeated in this text.
constexpr const char kUsage[] =
    "Usage: kavro-mkboard [OPTION]... DIR\n"
    "Writes a sample Telegard board under DIR to try kavro, velsor and kavro-view\n"
    "on. DIR stands for drive C:; the board's main directory C:\\BBS is DIR/BBS,\n"
    "with CONFIG.TG and EXCLUDE.KVR in it, and below it the data, file and text\n"
    "directories that CONFIG.TG names. DIR is created when missing; a DIR that is\n"
    "not empty is refused unless --force is given. Then prints the lines to type\n"
    "next: into the main directory, and kavro with drive C: mapped to DIR.\n"
    "Nothing is read, not even the environment.\n"
    "\n"
    "Options:\n"
    "  --areas N             file areas, 1 to 100000 (default 12)\n"
    "  --files-per-area M    files in each area that has any, 1 to 1000000 (default 30)\n"
    "  --seed S              the generator's seed (default 1); the same options give\n"
    "                        the same bytes\n"
    "  --lower-case-names 1  every file and directory name on disk in lower case, as\n"
    "                        copied from a FAT drive (the stored paths stay as they are)\n"
    "  --one-directory 1     all areas' lists in the one file directory C:\\BBS\\FILES\\\n"
    "  --force               write into a DIR that is not empty, over the board's files\n"
    "                        (never through a link)\n"
    "  -h, --help            show this text and end\n"
    "  --version             show the version and end\n"
    "Boards of more than 32768 areas or files per area go beyond the BBS's record\n"
    "numbers; they are there for measuring.\n"
    "\n"
    "Exit status:\n"
    "  0  the board was written\n"
    "  1  a file or directory could not be written\n"
    "  2  a bad command line, a DIR that is not empty without --force, or a link\n"
    "     where the board goes (nothing is written)\n"
    "\n"
    "Full documentation: man kavro-mkboard\n";

/// What the command line asks for.
struct MakeRequest {
  std::string Directory;
  SampleBoardOptions Options;
  bool Force = false;
  bool Help = false;
  bool Version = false;
};

// Reads the words into the request; returns the complaint, empty when they
// make sense.
std::string ParseCommandLine(int argc, char** argv, MakeRequest& request) {
  // Value starts as the default from SampleBoardOptions and is replaced when the option is given;
  // the two switches are numbers limited to 0 and 1.
  struct NumberOption {
    std::string_view Name;
    uint64_t Min;
    uint64_t Max;
    uint64_t Value;
    bool Given;
  };
  // The order counts: the values are copied back by index at the end of the function, so moving a
  // row means changing the indexes too.
  NumberOption numbers[] = {
      {"--areas", 1, kMaxSampleAreas, request.Options.AreaCount, false},
      {"--files-per-area", 1, kMaxSampleFilesPerArea, request.Options.FilesPerArea, false},
      {"--seed", 0, UINT64_MAX, request.Options.Seed, false},
      {"--lower-case-names", 0, 1, request.Options.LowerCaseNames, false},
      {"--one-directory", 0, 1, request.Options.OneDirectory, false},
  };
  bool haveDirectory = false;
  OptionScanner scanner(argc, argv);
  for (CommandWord word; scanner.Next(word);) {
    if (!word.IsOption) {
      if (haveDirectory)
        return "more than one directory given: " + QuotedWord(request.Directory) + " and " + QuotedWord(word.Text);
      if (word.Text.empty()) return "the directory name is empty";
      request.Directory = word.Text;
      haveDirectory = true;
      continue;
    }
    // Parsing goes on after --help, so a bad word behind it still ends in a complaint, which main
    // prints instead of the help.
    if (word.Text == "--help" || word.Text == "-h") {
      request.Help = true;
      continue;
    }
    if (word.Text == "--version") {
      request.Version = true;
      continue;
    }
    if (word.Text == "--force") {
      request.Force = true;
      continue;
    }
    NumberOption* option = nullptr;
    for (NumberOption& candidate : numbers)
      if (candidate.Name == word.Name) option = &candidate;
    if (option == nullptr) return "unknown option " + QuotedWord(word.Text);
    if (option->Given) return std::string(word.Name) + " given twice";
    const std::optional<std::string_view> text = scanner.ValueOf(word);
    if (!text) return std::string(word.Name) + " needs a number";
    // DecimalNumber is handed the upper limit; the lower one is checked after it. For --areas a 0
    // is below the minimum of 1, so the complaint names the range 1 to 100000.
    const std::optional<uint64_t> value = DecimalNumber(*text, option->Max);
    if (!value || *value < option->Min)
      return std::string(word.Name) + " takes a number from " + std::to_string(option->Min) + " to " +
             std::to_string(option->Max) + ", not " + QuotedWord(*text);
    option->Value = *value;
    option->Given = true;
  }
  if (!request.Help && !request.Version && !haveDirectory) return "no directory given";
  // Reached when all words made sense, so a complaint leaves Options at the defaults. The casts
  // lose nothing, since the limits of 100000 and 1000000 fit in 32 bits.
  request.Options.AreaCount = static_cast<uint32_t>(numbers[0].Value);
  request.Options.FilesPerArea = static_cast<uint32_t>(numbers[1].Value);
  request.Options.Seed = numbers[2].Value;
  request.Options.LowerCaseNames = numbers[3].Value != 0;
  request.Options.OneDirectory = numbers[4].Value != 0;
  return {};
}

// True when directory is a directory with something in it.
bool HoldsEntries(const std::string& directory) {
  // The error_code forms make a missing or unreadable directory give false instead of an
  // exception. A fresh iterator that equals the end iterator means the directory is empty.
  std::error_code error;
  if (!std::filesystem::is_directory(directory, error)) return false;
  const std::filesystem::directory_iterator entries(directory, error);
  return !error && entries != std::filesystem::directory_iterator();
}

}  // namespace

// Goes from checks to writing: command line, help and version, a DIR in use, a link in the way,
// then the board and the lines to type. A refusal by one of the checks returns kStatusUsageError
// before the board is begun; a failure thrown inside the try block gives kStatusFailed.
int main(int argc, char** argv) {
  MakeRequest request;
  const std::string complaint = ParseCommandLine(argc, argv, request);
  if (!complaint.empty()) {
    std::fprintf(stderr, "kavro-mkboard: %s\nTry 'kavro-mkboard --help'.\n", complaint.c_str());
    return kStatusUsageError;
  }
  if (request.Help) {
    std::fputs(kUsage, stdout);
    return kStatusDone;
  }
  if (request.Version) {
    std::fputs(VersionText("kavro-mkboard").c_str(), stdout);
    return kStatusDone;
  }
  const std::string shownDirectory = ShownHostPath(request.Directory);
  if (!request.Force && HoldsEntries(request.Directory)) {
    std::fprintf(stderr,
                 "kavro-mkboard: %s is not empty; give another directory, or --force to write the board's "
                 "files over what is there\n",
                 shownDirectory.c_str());
    return kStatusUsageError;
  }
  try {
    // Absolute, because the printed lines first go into the main directory, and a relative DIR
    // after that would point elsewhere. lexically_normal works on the text alone, turning
    // a/./b/../c into a/c.
    const std::string directory =
        std::filesystem::absolute(request.Directory).lexically_normal().string();
    // A link where the board goes would have it written elsewhere (a
    // planted CONFIG.TG -> /etc/..., BBS -> another user's directory).
    if (const std::optional<std::string> link = LinkInTheWay(request.Options, directory)) {
      std::fprintf(stderr,
                   "kavro-mkboard: %s is a link; the board is never written through one, so nothing was "
                   "written: remove it, or give another directory\n",
                   ShownHostPath(*link).c_str());
      return kStatusUsageError;
    }
    WriteSampleBoard(request.Options, directory);
    std::string shown = directory;
    // lexically_normal keeps a trailing slash, so it is taken off here; the size test leaves the
    // root directory / as it is.
    if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    // With --lower-case-names 1 the main directory on disk is bbs, not BBS, so its name is asked
    // for rather than typed here.
    const std::string main = (std::filesystem::path(shown) / SampleMainDirectory(request.Options)).string();
    for (const std::string& line : PromptLinesToRun(main, std::string("KAVRO_DRIVE_") + kSampleDrive, shown,
                                                    ProgramBeside("kavro"), "TOPDL"))
      std::printf("%s\n", line.c_str());
  } catch (const std::filesystem::filesystem_error& failure) {
    // This handler has to stand before the one for std::exception, a base class that would catch
    // these too. It covers create_directories for DIR, and path1 names the path that failed.
    std::fprintf(stderr, "kavro-mkboard: cannot write the board in %s: cannot make %s: %s\n",
                 shownDirectory.c_str(), ShownHostPath(failure.path1().string()).c_str(),
                 failure.code().message().c_str());
    return kStatusFailed;
  } catch (const std::exception& failure) {
    // The steps of WriteSampleBoard throw std::runtime_error with the path and the reason in the
    // text, so what() says enough here.
    std::fprintf(stderr, "kavro-mkboard: cannot write the board in %s: %s\n", shownDirectory.c_str(),
                 ShownHostPath(failure.what()).c_str());
    return kStatusFailed;
  }
  // The printed lines may still be in stdout's buffer; flushing here lets a failed write show in
  // the exit status.
  return std::fflush(stdout) == 0 ? kStatusDone : kStatusFailed;
}
