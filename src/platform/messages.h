// Texts from the board and from the host, made safe for a message line: no
// byte of them can act on the terminal or the mail that shows the line.
#pragma once

#include <string>
#include <string_view>

/// A text as the board stores it (code page 437), shown as the screen shows
/// it: each byte as its glyph in UTF-8, except control bytes (below 0x20 and
/// 0x7F), which are written as \xNN.
std::string ShownStoredText(std::string_view text);
/// Length of the well-formed UTF-8 sequence at the start of text; 0 if none.
size_t Utf8SequenceLength(std::string_view text);
/// A host path: kept where it is valid UTF-8; every byte below 0x20, 0x7F,
/// every C1 control (U+0080 to U+009F), every control of the text's
/// direction (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069)
/// and every byte that is not part of valid UTF-8 is written as \xNN.
std::string ShownHostPath(std::string_view path);
/// A file as messages name it: its stored path in double quotes, then, where
/// it lies elsewhere on this host, its host path in brackets.
std::string ShownStoredPath(std::string_view stored, std::string_view host);
