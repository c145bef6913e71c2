#pragma once
// 3D shapes.
#include "core/resManager.h"

// stub: replaced when 3D shapes are built
/// The ".dts" create function.
ResourceInstance* constructTSShape(Stream& stream);
