#include "platform/warnings.h"

#include "platform/variant.h"

#include <cstdio>

namespace {

std::vector<std::string> Pending;

}  // namespace

void Warn(std::string text) { Pending.push_back(std::move(text)); }

const std::vector<std::string>& Warnings() { return Pending; }

void ClearWarnings() { Pending.clear(); }

void ReportWarnings() {
  const std::string_view program = ProgramName();
  for (const std::string& text : Pending)
    std::fprintf(stderr, "%.*s: warning: %s\n", static_cast<int>(program.size()), program.data(), text.c_str());
}
