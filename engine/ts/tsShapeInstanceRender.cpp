// stub: replaced when shapes are drawn
// Drawing a shape instance: the current detail with its cross-fade, and one detail. Nothing
// is drawn yet; instances animate without a window.
#include "ts/tsShapeInstance.h"

void TSShapeInstance::render(F32 /*scale*/)
{
}

void TSShapeInstance::drawDetail(S32 /*detail*/, F32 /*intra*/, F32 /*scale*/)
{
}
