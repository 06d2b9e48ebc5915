// In-process tests of the file and path services: each runs in a fresh
// directory that is the current one meanwhile, with the path look-up's
// memory and the drive variable C fresh as at the start of a run.
#pragma once

#include "platform/dos_path.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

class InFreshDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(Directory.Path);
    ResetDosPathCache();
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    unsetenv("KAVRO_DRIVE_C");
    ResetDosPathCache();
  }
  /// A name in the test's directory as an absolute path.
  std::string Here(const std::string& name) const { return Directory.Path + "/" + name; }
  TemporaryDirectory Directory;

 private:
  std::filesystem::path previous_;
};
