#include "platform/warnings.h"

#include "platform/messages.h"
#include "platform/variant.h"

#include <cstdio>
#include <string>

namespace {

// The room the count of the warnings left out takes, its line's text at most.
constexpr size_t kCountLineBytes = 64;

std::vector<std::string> Pending;
size_t HeldBytes = 0;  // what the warnings held take, as WarningBytes counts it
size_t LeftOut = 0;

}  // namespace

void Warn(std::string text) {
  const size_t taken = WarningBytes(text.size());
  if (LeftOut == 0 && HeldBytes + taken + WarningBytes(kCountLineBytes) <= kWarningBytes) {
    HeldBytes += taken;
  } else {
    // The count takes the last line, the one before it given up.
    if (LeftOut++ > 0) Pending.pop_back();
    text = std::to_string(LeftOut) + " more warnings are left out: there is no room for them";
  }
  Pending.push_back(std::move(text));
}

const std::vector<std::string>& Warnings() { return Pending; }

void ClearWarnings() {
  Pending.clear();
  HeldBytes = LeftOut = 0;
}

// Each text passes the host path filter as well: a text built safely stays as
// it is, and a byte that slipped through cannot reach the terminal.
void ReportWarnings() {
  const std::string_view program = ProgramName();
  for (const std::string& text : Pending)
    std::fprintf(stderr, "%.*s: warning: %s\n", static_cast<int>(program.size()), program.data(),
                 ShownHostPath(text).c_str());
}
