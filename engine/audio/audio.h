#pragma once
// The audio layer.
#include "platform/types.h"

// stub: replaced when audio is built
/// The per-frame audio update.
void alxUpdate();
