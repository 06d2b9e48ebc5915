// Standard output and standard error in binary mode from the start of every
// Windows program: the programs write the same bytes as on other hosts, with
// no CR put before each LF by the C library.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

const bool kBinaryStreams = [] {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  return true;
}();

}  // namespace
