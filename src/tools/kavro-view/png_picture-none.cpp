// The build without libansilove: no pictures.
#include "png_picture.h"

std::string RenderPngPicture(std::string_view, std::string& png) {
  png.clear();
  return "PNG pictures are not in this build of kavro-view";
}

bool PngPicturesBuilt() { return false; }
