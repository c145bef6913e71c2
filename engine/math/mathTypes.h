#pragma once
// Console value types of the math library: points, rectangles, boxes and the position and
// rotation parts of a matrix, as script text of numbers separated by single blanks.
#include "console/consoleTypes.h"

DefineConsoleType(TypePoint2I)
DefineConsoleType(TypePoint2F)
DefineConsoleType(TypePoint3F)
DefineConsoleType(TypePoint4F)
DefineConsoleType(TypeRectI)
DefineConsoleType(TypeRectF)
DefineConsoleType(TypeMatrixPosition)
DefineConsoleType(TypeMatrixRotation)
DefineConsoleType(TypeBox3F)

class MRandomLCG;
/// The generator behind the script functions getRandom and setRandomSeed.
extern MRandomLCG gScriptRandGen;
