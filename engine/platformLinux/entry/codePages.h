#pragma once
// Moves the executable's code onto 2 MB pages where the system allows it (see codePages.cpp).
// Called first thing in main, while the process has one thread.
void placeCodeOnLargePages();
