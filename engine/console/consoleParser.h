#pragma once
// The registry of script parsers by file extension. The console registers the "cs" parser
// (scanner and grammar) at start-up and makes it the default; code blocks ask for the
// parser of a file's extension before they compile it.
#include "platform/types.h"

/// The name of the file being parsed (interned), or null.
typedef const char *(*fnGetCurrentFile)();
/// The line the scanner is on.
typedef S32 (*fnGetCurrentLine)();
/// Parses the buffer given to the set-buffer operation; 0 on success.
typedef S32 (*fnParse)();
/// Discards buffered input before a new parse.
typedef void (*fnRestart)();
/// Makes a text (ending at its NUL) the parser's input, with its file name (or null).
typedef void (*fnSetScanBuffer)(const char *text, const char *fileName);

struct ConsoleParser
{
   ConsoleParser *next;     ///< The record added before this one.
   char *ext;               ///< File extension without the dot (an owned copy).
   fnGetCurrentFile getCurrentFile;
   fnGetCurrentLine getCurrentLine;
   fnParse parse;
   fnRestart restart;
   fnSetScanBuffer setScanBuffer;

   /// Puts a new record at the head of the list; with def set it becomes the default. True.
   static bool add(const char *ext, fnGetCurrentFile gcf, fnGetCurrentLine gcl, fnParse p,
                   fnRestart r, fnSetScanBuffer ssb, bool def = false);
   /// The parser for a file name: the record whose extension equals the text after the last
   /// "." (without case); the default when there is no name, no "." or no such record.
   static ConsoleParser *find(const char *fileName);
   /// The default parser, or null when none is registered.
   static ConsoleParser *getDefault();
   /// Frees every record (console shut-down).
   static void freeList();
};
