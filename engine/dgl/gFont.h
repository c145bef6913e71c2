#pragma once
// Fonts and the font cache.
#include "core/resManager.h"

// stub: replaced when fonts are built
/// The ".uft" create function.
ResourceInstance* constructNewFont(Stream& stream);
