// The manual pages of the four programs as the build leaves them: kavro.1
// and velsor.1 made in the build from their one source, the tools' pages
// as they are in man/.
#pragma once

#include <string>
#include <vector>

/// The paths of the four manual pages, kavro's, velsor's, kavro-view's and
/// kavro-mkboard's.
inline std::vector<std::string> ManualPages() {
  const std::string built = std::string(KAVRO_BUILD_DIR) + "/man/";
  const std::string source = std::string(KAVRO_SOURCE_DIR) + "/man/";
  return {built + "kavro.1", built + "velsor.1", source + "kavro-view.1", source + "kavro-mkboard.1"};
}
