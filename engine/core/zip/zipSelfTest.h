#pragma once
// The zip archive's built-in self-tests "Zip/Read", "Zip/Write" and "Zip/Misc". They work
// in "unitTests/zip" below the main script's folder and print "** Failed: <message>" for
// each failed check.
#include "platform/types.h"

namespace Zip
{
/// Runs one self-test by name; false when a check failed or the name is unknown. Each
/// check made is added to subTests, each failed one to failures.
bool runSelfTest(const char* name, S32* subTests = nullptr, S32* failures = nullptr);
}
