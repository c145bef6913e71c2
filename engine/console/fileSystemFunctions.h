#pragma once
// What the file-system script functions (and exec) know of the game's files: the entries of
// the resource manager (loose files and the contents of mounted archives), or the loose
// files on disk when no resource manager runs (tools and unit tests).
#include "platform/types.h"

#include <string>
#include <vector>

namespace ScriptFiles
{
/// True when the file (absolute, or relative to the current directory) is known.
bool isKnownFile(const char *path);
/// Size of a known file, -1 when unknown.
S32 getKnownFileSize(const char *path);
/// CRC-32 (reflected, polynomial 0xEDB88320, no final inversion) of a known file from the
/// initial value; false when it cannot be read.
bool getKnownFileCrc(const char *path, U32 initial, U32 *crc);
/// Reads a whole known file; false when it cannot be opened.
bool readKnownFile(const char *path, std::vector<char> &out);
/// Every known file's name relative to the main script, current or preferences folder,
/// in a stable order (the order the find functions walk).
void collectKnownFiles(std::vector<std::string> &out);

} // namespace ScriptFiles
