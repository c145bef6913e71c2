#pragma once
// Bitmaps and their file formats.
#include "core/resManager.h"

// stub: replaced when bitmaps are built
ResourceInstance* constructBitmapJPEG(Stream& stream);
ResourceInstance* constructBitmapGIF(Stream& stream);
ResourceInstance* constructBitmapBMP(Stream& stream);
ResourceInstance* constructBitmapBM8(Stream& stream);
ResourceInstance* constructBitmapDBM(Stream& stream);
ResourceInstance* constructBitmapPNG(Stream& stream);
