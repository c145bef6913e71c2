#include "audio/audioRedbook.h"

// stub: replaced when audio is built
void RedBook::destroy() {}
