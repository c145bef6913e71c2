#include "sim/netStringTable.h"

// stub: replaced when networking is built
void NetStringTable::createGlobal() {}
void NetStringTable::destroyGlobal() {}
