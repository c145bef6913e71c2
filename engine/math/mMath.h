#pragma once
// The whole math library in one include.
#include "math/mMathFn.h"
#include "math/mPoint.h"
#include "math/mRect.h"
#include "math/mBox.h"
#include "math/mPlane.h"
#include "math/mMatrix.h"
#include "math/mQuat.h"
#include "math/mRandom.h"
