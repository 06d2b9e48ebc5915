/*
 * Builds the document member by member in an ordered JSON object, which keeps the order of
 * insertion, and passes each caller's text through ShownHostPath before it goes in.
 */
#include "bulletin/top_ten_json.h"

#include "platform/messages.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;
constexpr int kIndent = 2;

Json SafeText(const std::string& text) { return ShownHostPath(text); }

// Only a missing text becomes null; an empty one stays a string.
Json TextOrNull(const std::optional<std::string>& text) { return text ? SafeText(*text) : Json(nullptr); }

}  // namespace

std::string TopTenJson(const TopTenJsonDocument& document) {
  Json rows = Json::array();
  for (const TopTenJsonRow& row : document.Rows) {
    Json item = {{"rank", row.Rank}, {"file", SafeText(row.File)}, {"downloads", row.Downloads},
                 {"description", SafeText(row.Description)}};
    // Without an area the member is left out, not written as null.
    if (row.Area) item["area"] = SafeText(*row.Area);
    rows.push_back(std::move(item));
  }
  Json json = {{"bulletin", TextOrNull(document.Bulletin)}, {"written", TextOrNull(document.Written)},
               {"rows", std::move(rows)}};
  // A list that is present but empty still gives "problems": [].
  if (document.Problems) {
    Json problems = Json::array();
    for (const std::string& problem : *document.Problems) problems.push_back(SafeText(problem));
    json["problems"] = std::move(problems);
  }
  // Every text is valid UTF-8 by now; replacing what is not keeps dump()
  // from ever throwing all the same.
  return json.dump(kIndent, ' ', false, Json::error_handler_t::replace) + "\n";
}
