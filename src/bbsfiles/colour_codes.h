// Texts carrying the board's colour codes, shown with the codes acted upon:
// a grave accent and two hex digits set the whole attribute, a bar and a
// two-character number 0 to 31 sets the foreground or the background.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// Receives each character that the text shows, with the attribute in force.
using ShowCharacterFn = void (*)(void* context, uint8_t character, uint8_t attribute);

/// Walks the text: codes change attribute in place, every other byte goes
/// to show. The attribute is left as the last code set it.
void InterpretColourCodes(std::string_view text, uint8_t& attribute,
                          ShowCharacterFn show, void* context);

/// Whether a code (three characters) starts at position i of the text.
bool ColourCodeAt(std::string_view text, size_t i);

/// The text with its codes left out: the characters that it shows.
std::string WithoutColourCodes(std::string_view text);

/// The attribute that the text's codes leave, starting from `attribute`
/// (InterpretColourCodes without showing anything).
uint8_t AttributeAfterColourCodes(std::string_view text, uint8_t attribute);

/// The value of the two characters after a bar, if they form a pipe code
/// (0 to 31); -1 otherwise.
int PipeCodeNumber(char first, char second);

/// Writes the text at the cursor as WriteChar would, character by
/// character, its codes acting on CurrentAttribute, which is not restored
/// afterwards (the characters of one attribute go out together).
void WriteColourCoded(std::string_view text);
