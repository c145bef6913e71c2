#include "sim/actionMap.h"

IMPLEMENT_CONOBJECT(ActionMap);
// stub: replaced when action maps are built
bool ActionMap::dispatchToGlobalMap(const InputEvent*) { return false; }
bool ActionMap::dispatchToActiveMaps(const InputEvent*) { return false; }
