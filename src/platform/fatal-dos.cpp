// What DOS error codes mean to the program: DOS's own numbers, which the
// program reports as they are.
#include "platform/fatal.h"

int CodeForOpenError(int systemError) { return systemError; }

std::string SystemErrorText(int systemError) { return "DOS error " + std::to_string(systemError); }

std::string CurrentDirectoryText() { return {}; }
