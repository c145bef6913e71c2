#include "audio/audio.h"

// stub: replaced when audio is built
void alxUpdate() {}
