#include "platform/warnings.h"

#include "platform/messages.h"
#include "platform/variant.h"

#include <cstdio>

namespace {

std::vector<std::string> Pending;

}  // namespace

void Warn(std::string text) { Pending.push_back(std::move(text)); }

const std::vector<std::string>& Warnings() { return Pending; }

void ClearWarnings() { Pending.clear(); }

// Each text passes the host path filter as well: a text built safely stays as
// it is, and a byte that slipped through cannot reach the terminal.
void ReportWarnings() {
  const std::string_view program = ProgramName();
  for (const std::string& text : Pending)
    std::fprintf(stderr, "%.*s: warning: %s\n", static_cast<int>(program.size()), program.data(),
                 ShownHostPath(text).c_str());
}
