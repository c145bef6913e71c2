// The GUI tests start the same engine libraries as the bitmap and font tests (image readers,
// font cache loader, texture manager without a rendering context).
#include "dgl/main.cpp"
