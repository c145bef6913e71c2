#pragma once
// Expansion of the file names that scripts give, relative to the script that runs:
// "~/" names the running script's mod folder and "./" its own folder. A second form with
// named path prefixes ("^name/...") serves the engine's file fields, and the reverse
// (collapse) is used when such fields are saved.
#include "platform/types.h"

namespace Con
{
/// Expands "~/" and "./" at the start of a name against the running code block's name.
/// Without a running block the name is copied. False (and an empty buffer) after the
/// errors "Illegal CodeBlock path detected (no mod directory): %s" or "Buffer overflow
/// attempting to expand filename: %s".
bool expandScriptPath(char *buffer, U32 size, const char *name);

/// Expands a name to an absolute path: "." relative to the running block's folder, "^prefix/"
/// through the path-prefix table, "~" to the running block's mod folder, anything else
/// against the current directory. False only when a tools-only prefix is refused.
bool expandScriptFilename(char *buffer, U32 size, const char *name);

/// The reverse of expandScriptFilename: a name below the "game" prefix folder becomes
/// "~/...", below the "tools" one "^tools/...", below the current directory or the main
/// script folder a relative name; otherwise the name is copied (cut to the buffer).
bool collapseScriptFilename(char *buffer, U32 size, const char *name);

/// The path-prefix table: created empty at start-up and released at exit. Nothing in the
/// engine adds to it, so every prefix is unknown.
void initPathExpandos();
void shutdownPathExpandos();
/// Adds or replaces a prefix (for tests and tools). The folder is copied.
void addPathExpando(const char *prefix, const char *folder, bool toolsOnly);
/// The folder of a prefix, or null when unknown; toolsOnly receives its flag.
const char *getPathExpando(const char *prefix, bool *toolsOnly = nullptr);
} // namespace Con
