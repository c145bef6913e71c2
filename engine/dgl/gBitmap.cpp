#include "dgl/gBitmap.h"

// stub: replaced when bitmaps are built
ResourceInstance* constructBitmapJPEG(Stream&) { return nullptr; }
ResourceInstance* constructBitmapGIF(Stream&) { return nullptr; }
ResourceInstance* constructBitmapBMP(Stream&) { return nullptr; }
ResourceInstance* constructBitmapBM8(Stream&) { return nullptr; }
ResourceInstance* constructBitmapDBM(Stream&) { return nullptr; }
ResourceInstance* constructBitmapPNG(Stream&) { return nullptr; }
