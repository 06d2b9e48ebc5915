#include "bulletin/top_ten_json.h"

#include <gtest/gtest.h>

namespace {

TEST(TopTenJson, WritesTheMembersInTheirOrder) {
  TopTenJsonDocument document;
  document.Bulletin = "TOPDL.ANS";
  document.Written = "2026-12-25T10:04:05+01:00";
  document.Rows = {{1, "TOP.ZIP", 65535, "Moon <base> & \"doors\" \u2591", {}}, {3, "", 0, "", {}}};
  EXPECT_EQ(TopTenJson(document), R"({
  "bulletin": "TOPDL.ANS",
  "written": "2026-12-25T10:04:05+01:00",
  "rows": [
    {
      "rank": 1,
      "file": "TOP.ZIP",
      "downloads": 65535,
      "description": "Moon <base> & \"doors\" )" "\u2591" R"("
    },
    {
      "rank": 3,
      "file": "",
      "downloads": 0,
      "description": ""
    }
  ]
}
)");
}

// Standard input has no name and no time; a board's own table names the
// areas and the problems found.
TEST(TopTenJson, NullsAreasAndProblems) {
  TopTenJsonDocument document;
  document.Rows = {{1, "A.ZIP", 7, "d", std::string("General")}};
  document.Problems = std::vector<std::string>{"area 2: no list"};
  EXPECT_EQ(TopTenJson(document),
            "{\n  \"bulletin\": null,\n  \"written\": null,\n  \"rows\": [\n    {\n      \"rank\": 1,\n      \"file\": "
            "\"A.ZIP\",\n      \"downloads\": 7,\n      \"description\": \"d\",\n      \"area\": \"General\"\n    }\n  "
            "],\n  \"problems\": [\n    \"area 2: no list\"\n  ]\n}\n");
}

// A host name that is no UTF-8, or holds control characters, reaches the
// library escaped, never as bytes that make it throw.
TEST(TopTenJson, TextsThatAreNoUtf8AreEscapedFirst) {
  TopTenJsonDocument document;
  document.Bulletin = std::string("TOP\xFF\xC3(\x1B.ANS");
  EXPECT_NE(TopTenJson(document).find(R"("bulletin": "TOP\\xFF\\xC3(\\x1B.ANS")"), std::string::npos)
      << TopTenJson(document);
}

}  // namespace
