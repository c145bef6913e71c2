#include "audio/audioRedbook.h"

// stub: replaced when audio is built
void RedBook::detectCdDrives() {}
void RedBook::handleMciNotify(U32, U32) {}
void RedBook::destroy() {}
