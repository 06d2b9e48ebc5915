/*
 * Turns text and paths into the forms that the Windows API takes, and back, with UTF-8 on the
 * program's side. WideFromUtf8 and Utf8FromWide ask for the length first and convert in a second
 * call; the path and environment functions pass their text through them. No state is kept between
 * calls.
 */
#include "platform/win32/windows_text.h"

#include "platform/cp437.h"

#include <windows.h>

#include <vector>

namespace {

// Below this many characters a path works in the plain form everywhere
// (MAX_PATH less room for a directory's 8.3 name, as CreateDirectory needs).
constexpr size_t kPlainPathLimit = MAX_PATH - 12;

}  // namespace

std::wstring WideFromUtf8(std::string_view text) {
  // MultiByteToWideChar fails on a length of 0, so empty text is answered before the call.
  if (text.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr, nullptr);
  return narrow;
}

std::string Utf8FromCp437(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    // Where char is signed, a byte such as 0x82 is negative and would pass the test below as
    // ASCII.
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80)
      text += c;
    else if (byte == 0xFF)
      text += "\xC2\xA0";
    else
      text += Cp437Glyph(byte);
  }
  return text;
}

std::wstring ApiPath(const std::string& hostPath) {
  std::wstring wide = WideFromUtf8(hostPath);
  // MAX_PATH is 260, so a path of 247 characters stays plain and one of 248 goes on.
  if (wide.size() < kPlainPathLimit || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  const DWORD need = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (need == 0) return wide;
  std::vector<wchar_t> full(need);
  const DWORD got = GetFullPathNameW(wide.c_str(), need, full.data(), nullptr);
  if (got == 0 || got >= need) return wide;
  const std::wstring absolute(full.data(), got);
  if (absolute.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + absolute.substr(2);  // \\server\share
  return L"\\\\?\\" + absolute;
}

std::string EnvironmentText(const char* name) {
  const std::wstring wideName = WideFromUtf8(name);
  const DWORD need = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (need == 0) return {};
  std::vector<wchar_t> value(need);
  const DWORD got = GetEnvironmentVariableW(wideName.c_str(), value.data(), need);
  // need counts the terminating NUL and got does not, so got >= need means that the value grew
  // between the two calls.
  if (got == 0 || got >= need) return {};
  return Utf8FromWide(std::wstring_view(value.data(), got));
}
