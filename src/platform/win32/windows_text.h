// Text and path forms for the Windows API: the board's code page 437 bytes,
// UTF-8 inside the program, UTF-16 at the API.
#pragma once

#include <string>
#include <string_view>

/// UTF-8 to UTF-16; a malformed byte becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
/// UTF-16 to UTF-8.
std::string Utf8FromWide(std::wstring_view text);
/// Code page 437 bytes as UTF-8 letters: ASCII as it is, 128 to 255 as the
/// characters the PC shows (255 a no-break space), so that a name with
/// CP437 letters keeps them.
std::string Utf8FromCp437(std::string_view bytes);
/// The form of a host path (UTF-8) for the file API: UTF-16, and, when it
/// is longer than Windows' classic 260-character limit, the full path in
/// the "\\?\" form that has no such limit.
std::wstring ApiPath(const std::string& hostPath);
/// An environment variable as UTF-8; empty when it is not set.
std::string EnvironmentText(const char* name);
