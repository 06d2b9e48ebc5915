#include "viewer/bulletin_input.h"

#include "platform/whole_files.h"

std::string ReadBulletinInput(const std::string& path, size_t limit, std::string& bytes) {
  return ReadWholeInput(path, path == kStandardInputName, limit + 1, bytes);
}
