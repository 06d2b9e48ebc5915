/*
 * Pins the exact text of VersionText: the given program name, the version number, then the licence
 * line.
 */
#include "platform/product.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VersionText, NamesTheProgramAndItsVersionThenTheLicence) {
  EXPECT_EQ(VersionText("kavro-view"), "kavro-view " + std::string(kVersionNumber) +
                                           "\nLicense: MIT (see the LICENSE file); the kavro developers.\n");
}

}  // namespace
