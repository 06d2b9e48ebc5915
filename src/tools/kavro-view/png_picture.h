// Pictures of the page in the PC's text font, drawn by libansilove.
// png_picture.cpp draws them; a build without libansilove (KAVRO_PNG off)
// takes png_picture-none.cpp, which has none.
#pragma once

#include <string>
#include <string_view>

/// Renders an ANSI art stream 80 columns wide in the 8 x 16 code page 437
/// font, as a PNG file's bytes in png. Returns the library's reason when it
/// fails, empty on success.
std::string RenderPngPicture(std::string_view ansiArt, std::string& png);

/// Whether this build can draw pictures at all.
bool PngPicturesBuilt();
