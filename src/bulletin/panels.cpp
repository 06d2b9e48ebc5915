/*
 * Builds a bulletin header one line at a time, either the plain four-line frame or a numbered
 * quotation panel, from constant tables of art and text. The header number picks a panel record,
 * the line index is turned into an emblem row, and the row decides which text is appended to the
 * art. Placement goes by display columns: the blanks before a text are worked out from the width
 * the growing string has without its colour codes.
 */
#include "bulletin/panels.h"

#include "platform/fatal.h"

// A crescent moon in dark grey with light grey highlights, a red comet over
// its upper horn and a star after its lower one. Rows 1 to 3 keep the red
// within columns 23 to 34; every row ends on its last visible cell, so the
// right-hand content can be placed by counting columns.
const std::array<std::string_view, kEmblemRows> Emblem = {
    "`08           \xDC`07\xDC\xDC\xDF\xDF`08\xDF\xDF\xDF\xDF\xDF\xDF"
    "`04\xDC\xDC\xDC\xDC\xDC\xDF\xDF\xDF\xDF\xDF\xDF\xDF",
    "`08         \xDC\xDB`07\xDF`78\xDF`08\xDB\xDD       "
    "`04\xDE`4C\xDB\xDF\xDF`04\xDB\xDC\xDC\xDC\xDC\xDF\xDF\xDF",
    "`08    \xDC\xDC`07\xDB`08\xDB\xDB\xDB\xDD           "
    "`04\xDE`4C\xDC\xDC`04\xDB\xDB\xDF\xDF\xDF\xDF",
    "`08  \xDC\xDF`07\xDE\xDD`08\xDD\xDE             \xDC\xDF",
    "`08\xDB\xDB\xB0\xB0\xDB\xDB\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xB0\xB0"
    "\xDF\xDF\xDF\xDF\xDF\xDF\xDF",
    "`08 \xDF\xB1\xB1\xB0\xB0\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xB0\xB1\xDF\xDF\xDF\xDF\xDF\xDF\xDE\xDD",
    "`08      \xDF\xB2\xB1\xB0`07\xDB`08\xDC\xDC\xDC\xDC\xDF\xDF\xDF\xDF\xB0\xDD",
    "`08     \xDF\xDC\xB0\xB1\xB2\xB2\xB1\xB0\xDC\xDC\xDC\xDC\xDF\xDF\xDF\xDF\xDF",
    "`08        \xDF\xDF\xDF\xDC\xDC\xDC\xDC\xDF\xDF\xDF    \xFA",
};

namespace {

// Accents are bare colour codes placed after the right edge of title box rows 1 to 3. They take no
// column and only set the colour in force at the line's end.
constexpr std::array<std::string_view, 3> kBrightAccent = {"`0F", "`0F", "`0F"};
constexpr std::array<std::string_view, 3> kCyanAccent = {"`03", "`03", "`03"};
constexpr std::array<std::string_view, 3> kMixedAccent = {"`07", "`0F", "`07"};

}  // namespace

// FindPanel indexes this table by panel number less kFirstPanel, so entries must stay in number
// order without gaps: panel 3 is entry 0, panel 17 entry 14. Unused quotation slots are empty
// views; QuotationLines tells how many to read.
const std::array<QuotationPanel, kPanelCount> QuotationPanels = {{
    {3, 37, 3,
     {"The line was busy, so I called back.",
      "The line was still busy, so I called",
      "back. Tuesday was very productive."},
     "", 50, kSharedAttribution, "", 0, kBrightAccent, ""},
    {4, 37, 4,
     {"A sysop never sleeps. He merely",
      "waits, eyes half shut, for the",
      "modem in the corner to start",
      "singing its little static song."},
     "", 39, "Old Hermit Grisby", "Notes From Node 1", 0, kMixedAccent, "`0F"},
    {5, 37, 2,
     {"Why is this download so slow? I have",
      "waited since lunch for one file."},
     "Because your ratio is upside down.", 40, "A Caller and The Sysop", "Chat Log, Node 2", 55,
     kBrightAccent, ""},
    {6, 37, 3,
     {"Upload one file, download three.",
      "That is not a ratio, that is a",
      "wish list with a modem attached."},
     "", 49, kSharedAttribution, "", 0, kBrightAccent, ""},
    {7, 37, 4,
     {"I once finished a door game turn",
      "before the call dropped. The",
      "other callers still speak of it",
      "in hushed and reverent tones."},
     "", 40, "Vera the Co-Sysop", "Midnight Logs", 0, kBrightAccent, ""},
    {8, 40, 3,
     {"Sysops do not have hobbies.",
      "They have callers, and a",
      "chair that smells of coffee."},
     "", 46, kSharedAttribution, "", 0, kBrightAccent, ""},
    {9, 38, 3,
     {"Every new user asks for more",
      "time, more files, a higher ratio.",
      "Nobody has ever asked for less."},
     "", 47, kSharedAttribution, "", 0, kBrightAccent, ""},
    {10, 38, 3,
     {"At 2400 baud you have the time to",
      "read every byte as it arrives",
      "and judge each one personally."},
     "", 42, "Gus Pettibone", "The Slow Lane", 0, kCyanAccent, ""},
    {11, 37, 3,
     {"I have uploaded a file! It is zero",
      "bytes long, but it comes with a",
      "long and thoughtful description."},
     "Your ratio thanks you. I do not.", 39, "A New User and The Sysop", "Message Base 3", 57,
     kCyanAccent, ""},
    {12, 37, 3,
     {"The answer to every question on",
      "this board is the same: read the",
      "bulletins first, then ask again."},
     "", 41, "Sysop Ned Quill", "Welcome Screen", 0, kCyanAccent, ""},
    {13, 38, 4,
     {"There are two kinds of callers:",
      "those who read the file lists,",
      "and those who page the sysop to",
      "have the file lists read aloud."},
     "", 42, "Marta Brindle", "Sysop's Almanac", 0, kCyanAccent, ""},
    {14, 37, 5,
     {"The modem dialled, the modem",
      "squealed, the modem connected.",
      "Then somebody in the house picked",
      "up the phone, and a whole week of",
      "door game progress was gone."},
     "", 46, "Cousin Ambrose", "Line Noise", 0, kCyanAccent, ""},
    {15, 37, 3,
     {"A busy signal is only the board",
      "telling you that somebody else",
      "got there first. Again."},
     "", 44, kSharedAttribution, "", 0, kCyanAccent, ""},
    {16, 37, 3,
     {"The file you need is always in",
      "the one area you cannot reach,",
      "behind a door called Level 50."},
     "", 46, kSharedAttribution, "", 0, kBrightAccent, ""},
    {17, 37, 5,
     {"Some callers log on for the",
      "files, some for the messages,",
      "and some just to watch the user",
      "count go up by one. That last",
      "one is usually the sysop."},
     "", 47, kSharedAttribution, "", 0, kBrightAccent, ""},
}};

namespace {

constexpr std::string_view kQuoteMark = "'";
// A blank, the 33 columns of title and version, and a blank make 35. A longer title or version
// would push the right bar out from under its corner.
constexpr int kTitleBoxInside = 35;  // columns between the title box's corners

// Display columns of a text whose colour codes take none.
int DisplayWidth(std::string_view text) {
  auto hexDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  int width = 0;
  for (size_t i = 0; i < text.size();) {
    // A backquote without two upper-case hex digits after it counts as an ordinary column.
    if (text[i] == '`' && i + 2 < text.size() && hexDigit(text[i + 1]) && hexDigit(text[i + 2])) {
      i += 3;
    } else {
      ++width;
      ++i;
    }
  }
  return width;
}

// The lines are built by appending to one string (no temporaries), which
// keeps the code small enough for the DOS build.

// Appends bright white blanks that bring the line from its width to the
// column.
void PadTo(std::string& line, int column) {
  // The next visible byte lands on the column itself: from width 34 to column 37 this adds 37 - 1
  // - 34 = 2 blanks. The column must be greater than the width, as a negative count would become a
  // huge size_t.
  const int width = DisplayWidth(line);
  line += "`0F";
  line.append(static_cast<size_t>(column - 1 - width), ' ');
}

// Appends the quotation's line i (from 0).
void AppendQuotation(std::string& line, const QuotationPanel& panel, int i) {
  if (i == 0) {
    PadTo(line, panel.QuoteColumn);
    line += "`08";
    line += kQuoteMark;
  } else {
    PadTo(line, panel.QuoteColumn + 1);
  }
  line += "`07";
  line += panel.Quotation[i];
  if (i == panel.QuotationLines - 1) {
    line += "`08";
    line += kQuoteMark;
  }
}

// Writes the dash and the name. With two speakers only a comma follows, since the source has a row
// of its own; otherwise a comma and the source, or nothing if the source is empty.
void AppendAttribution(std::string& line, const QuotationPanel& panel) {
  PadTo(line, panel.DashColumn);
  line += "`08-`0F";
  line += panel.Attribution;
  if (!panel.Reply.empty()) {
    line += "`07,";
  } else if (!panel.Source.empty()) {
    line += "`07, `0F";
    line += panel.Source;
  }
}

// Appends a rule of the title box between its corners.
void AppendRule(std::string& line, char left, int inside, char right) {
  line += left;
  line.append(static_cast<size_t>(inside), '\xC4');
  line += right;
}

// Appends the title, a blank and the version.
void AppendTitle(std::string& line) {
  line += kProgramTitle;
  line += ' ';
  line += kProgramVersion;
}

// Appends box row 0, 1 or 2 from column 36, which puts the right edge in column 72. TitleLead may
// hold colour codes only, because a visible character there would shift the title and the right
// bar.
void AppendTitleBox(std::string& line, const QuotationPanel& panel, int boxRow) {
  PadTo(line, 36);
  line += "`08";
  if (boxRow == 0) {
    AppendRule(line, '\xDA', kTitleBoxInside, '\xBF');
  } else if (boxRow == 1) {
    line += '\xB3';
    line += panel.TitleLead;
    line += " `07";
    AppendTitle(line);
    line += " `08\xB3";
  } else {
    AppendRule(line, '\xC0', kTitleBoxInside, '\xD9');
  }
  line += panel.Accent[boxRow];
}

// The range check must come before the lookup, whose index is not checked again. It also rejects
// kPlainFrame, so callers that accept the frame handle it first.
const QuotationPanel& FindPanel(int panelNumber) {
  if (panelNumber < kFirstPanel || panelNumber > kLastPanel)
    FailOutOfRange("no quotation panel of that number");
  return QuotationPanels[panelNumber - kFirstPanel];
}

}  // namespace

// Adds the quotation lines that do not fit beside the emblem, the emblem's rows and one empty
// closing line. Panel 14 has five lines, three of them on the emblem: 5 - 3 + 9 + 1 = 12.
int HeaderLineCount(int panelNumber) {
  if (panelNumber == kPlainFrame) return kPlainFrameLines;
  const QuotationPanel& panel = FindPanel(panelNumber);
  const int onEmblem = panel.Reply.empty() ? 3 : 1;
  return panel.QuotationLines - onEmblem + kEmblemRows + 1;
}

// The string must be empty on entry, because padding counts from its first column; a reused buffer
// has to be cleared between lines.
void AppendHeaderLine(std::string& line, int panelNumber, int i) {
  if (panelNumber == kPlainFrame) {
    constexpr std::string_view kLead = "`0F     `08";
    constexpr int kInside = 64;
    if (i == 3) {
      line += "`0F";
      return;
    }
    line += kLead;
    if (i == 1) {
      line += "\xB3 `07";
      AppendTitle(line);
      line += "  ";
      line += kFrameCredit;
      line += "`08 \xB3";
    } else {
      AppendRule(line, i == 0 ? '\xDA' : '\xC0', kInside, i == 0 ? '\xBF' : '\xD9');
    }
    return;
  }
  const QuotationPanel& panel = FindPanel(panelNumber);
  const bool twoSpeakers = !panel.Reply.empty();
  const int onEmblem = twoSpeakers ? 1 : 3;
  const int above = panel.QuotationLines - onEmblem;
  if (i < above) {
    AppendQuotation(line, panel, i);
    return;
  }
  // Emblem rows count from 1. For panel 11, above is 3 - 1 = 2, so i = 2 is row 1 with the last
  // quotation line and i = 3 is row 2 with the reply.
  const int row = i - above + 1;
  if (row > kEmblemRows) return;  // the last line is empty
  line += Emblem[row - 1];
  if (row <= onEmblem) {
    // The quotation starts on the header's first line, so i is also the index of the quotation
    // line here.
    AppendQuotation(line, panel, i);
  } else if (twoSpeakers && row == 2) {
    PadTo(line, panel.QuoteColumn);
    line += "`08";
    line += kQuoteMark;
    line += "`07";
    line += panel.Reply;
    line += "`08";
    line += kQuoteMark;
  } else if (row == (twoSpeakers ? 4 : 5)) {
    AppendAttribution(line, panel);
  } else if (twoSpeakers && row == 5) {
    PadTo(line, panel.SourceColumn);
    // PadTo has already set bright white, so the source needs no code of its own.
    line += panel.Source;
  } else if (row >= 7) {
    AppendTitleBox(line, panel, row - 7);
  }
}

namespace {

std::vector<std::string> HeaderLines(int panelNumber) {
  std::vector<std::string> lines(static_cast<size_t>(HeaderLineCount(panelNumber)));
  for (size_t i = 0; i < lines.size(); ++i) AppendHeaderLine(lines[i], panelNumber, static_cast<int>(i));
  return lines;
}

}  // namespace

std::vector<std::string> PlainFrameLines() { return HeaderLines(kPlainFrame); }

std::vector<std::string> PanelLines(int panelNumber) {
  // Called only for its range check: without it, 0 would be taken as kPlainFrame and return the
  // frame's lines.
  FindPanel(panelNumber);
  return HeaderLines(panelNumber);
}
