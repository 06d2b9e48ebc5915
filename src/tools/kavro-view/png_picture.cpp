/*
 * Hands an ANSI stream to libansilove as a buffer in memory and copies the PNG it makes into a
 * string. Every failure comes back as text, with png left empty, because it is cleared first and
 * filled only on success.
 */
#include "png_picture.h"

#include "platform/console.h"

#include <ansilove.h>

#include <vector>

namespace {

constexpr uint8_t kCellWidthBits = 8;

}  // namespace

std::string RenderPngPicture(std::string_view ansiArt, std::string& png) {
  png.clear();
  ansilove_ctx context{};
  ansilove_options options{};
  if (ansilove_init(&context, &options) != 0) return "libansilove cannot start";
  options.columns = kScreenColumns;
  options.font = ANSILOVE_FONT_CP437;
  options.bits = kCellWidthBits;
  options.icecolors = false;

  // The library reads from a buffer it does not own when nothing was mapped.
  std::vector<uint8_t> stream(ansiArt.begin(), ansiArt.end());
  context.buffer = stream.data();
  context.length = stream.size();
  context.maplen = 0;

  std::string reason;
  if (ansilove_ansi(&context, &options) != 0) {
    // The library's text is copied into reason here, before ansilove_clean ends the context it
    // came from.
    const char* text = ansilove_error(&context);
    reason = text != nullptr ? text : "libansilove failed";
  } else if (context.png.buffer == nullptr || context.png.length <= 0) {
    reason = "libansilove made no picture";
  } else {
    png.assign(reinterpret_cast<const char*>(context.png.buffer), static_cast<size_t>(context.png.length));
  }
  // Takes the borrowed memory out of the context again, so that the clean-up never sees a buffer
  // that belongs to stream.
  context.buffer = nullptr;
  context.length = 0;
  ansilove_clean(&context);
  return reason;
}

bool PngPicturesBuilt() { return true; }
