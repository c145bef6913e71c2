#include "ts/tsShape.h"

// stub: replaced when 3D shapes are built
ResourceInstance* constructTSShape(Stream&) { return nullptr; }
