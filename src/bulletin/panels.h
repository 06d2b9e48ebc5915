// The header's fixed art: the plain frame, the emblem, the title box and
// the fifteen quotation panels, kept as data and built into lines.
#pragma once

#include "platform/product.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

/// The maker's credit of the plain frame (27 characters).
inline constexpr std::string_view kFrameCredit = "By a sysop, for the sysops.";
/// The attribution shared by the panels that name no source (23 characters).
inline constexpr std::string_view kSharedAttribution = "The Sysop of Node Three";
// The frame's right bar stands under its corners only with a credit of 27.
static_assert(kFrameCredit.size() == 27 && kSharedAttribution.size() == 23);

/// The emblem's rows; the right-hand content of each row follows its art.
constexpr int kEmblemRows = 9;
/// The emblem art, one entry per row, the same in every panel. Each row
/// starts with a colour code and ends with the art's last visible cell.
extern const std::array<std::string_view, kEmblemRows> Emblem;

/// The lowest and highest panel numbers; the choice draws from 0 to 20.
constexpr int kFirstPanel = 3;
constexpr int kLastPanel = 17;
constexpr int kPanelCount = kLastPanel - kFirstPanel + 1;

/// The most quotation lines a panel holds (two above the emblem, three on it).
constexpr int kMaxQuotationLines = 5;

/// One quotation panel as a compact description. A panel with a Reply has
/// two speakers: its quotation ends on emblem row 1, the reply stands on
/// row 2, the attribution on row 4 and the source alone on row 5. Any other
/// panel's quotation ends on row 3 and its attribution is on row 5. The
/// quotation lines beyond three (one beyond one with a reply) stand above
/// the emblem.
struct QuotationPanel {
  int PanelNumber;
  int QuoteColumn;  // column of the opening quote mark
  int QuotationLines;
  std::array<std::string_view, kMaxQuotationLines> Quotation;  // text only
  std::string_view Reply;        // empty unless two speakers
  int DashColumn;
  std::string_view Attribution;
  std::string_view Source;       // empty: the attribution stands alone
  int SourceColumn;              // two speakers: where the source row starts
  std::array<std::string_view, 3> Accent;  // ends title box rows 1 to 3
  std::string_view TitleLead;    // between the title box's left bar and blank
};

/// Panels 3 to 17, in order of PanelNumber.
extern const std::array<QuotationPanel, kPanelCount> QuotationPanels;

/// The header number of the plain frame, beside the panels' 3 to 17.
constexpr int kPlainFrame = 0;
/// The plain frame's lines.
constexpr int kPlainFrameLines = 4;
/// The most bytes a line of any header holds, so that one buffer of this
/// size builds every line of every header.
constexpr size_t kMostHeaderLineBytes = 128;

/// How many lines the header (kPlainFrame, or a panel 3 to 17) has.
int HeaderLineCount(int panelNumber);
/// Appends line i (from 0) of the header, without its line end.
void AppendHeaderLine(std::string& line, int panelNumber, int i);

/// The four lines of the plain frame, without line ends.
std::vector<std::string> PlainFrameLines();
/// The lines of panel 3 to 17, without line ends; the last one is empty.
std::vector<std::string> PanelLines(int panelNumber);
