// The build without libansilove: no pictures.
#include "png_picture.h"

std::string RenderPngPicture(std::string_view, std::string& png) {
  png.clear();
  return "this kavro-view was built without libansilove";
}

bool PngPicturesBuilt() { return false; }
