#include "dgl/gFont.h"

// stub: replaced when fonts are built
ResourceInstance* constructNewFont(Stream&) { return nullptr; }
