#pragma once

#include "keel/context.hpp"

// The default window icon: the first image of icons/icon.ico, 32 x 32 RGBA, decoded at build
// time. The pixels live in constant data; the image refers to them.
keel::Image corvane_window_icon();
