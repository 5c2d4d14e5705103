#pragma once

#include "keel/assets.hpp"

// The start page's files, compressed into the executable at build time, with the hash of its
// script. The data is constant; the store only refers to it.
keel::AssetStore corvane_assets();
