#pragma once

#include <vector>

#include "keel/context.hpp"

// The default window icon: the first image of icons/icon.ico, 32 x 32 RGBA, decoded at build
// time. The pixels live in constant data; the image refers to them.
keel::Image corvane_window_icon();

// The same icon at the file's other sizes (16 to 256 px), in file order, the same way.
std::vector<keel::Image> corvane_window_icon_sizes();
