// The text of screen and page rows, for checks that read what is shown.
#pragma once

#include "viewer/page.h"

#include <string>
#include <vector>

/// The characters of a row (from 1) of the console model, trailing blanks
/// removed.
std::string ScreenRowText(int row);
/// The characters of each row of the page, trailing blanks removed.
std::vector<std::string> PageRowTexts(const BulletinPage& page);
