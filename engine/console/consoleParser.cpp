// The registry of script parsers by file extension.
#include "console/consoleParser.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

// Keeps the parsers in a singly linked list with the newest at its head, plus a pointer to the
// default that find falls back on. The default points into the same list and owns nothing of its
// own, so freeList sets it to null once the records are gone.
static ConsoleParser *gParserList = nullptr;
static ConsoleParser *gDefaultParser = nullptr;

bool ConsoleParser::add(const char *ext, fnGetCurrentFile gcf, fnGetCurrentLine gcl, fnParse p,
                        fnRestart r, fnSetScanBuffer ssb, bool def)
{
   ConsoleParser *rec = new ConsoleParser;
   rec->next = gParserList;
   rec->ext = strdup(ext ? ext : "");
   rec->getCurrentFile = gcf;
   rec->getCurrentLine = gcl;
   rec->parse = p;
   rec->restart = r;
   rec->setScanBuffer = ssb;
   gParserList = rec;
   if (def)
      gDefaultParser = rec;
   return true;
}

ConsoleParser *ConsoleParser::find(const char *fileName)
{
   if (!fileName)
      return gDefaultParser;
   const char *dot = strrchr(fileName, '.');
   if (!dot)
      return gDefaultParser;
   // The newest record comes first, so when "cs" is registered twice the later one answers.
   for (ConsoleParser *p = gParserList; p; p = p->next)
      if (strcasecmp(dot + 1, p->ext) == 0)
         return p;
   return gDefaultParser;
}

ConsoleParser *ConsoleParser::getDefault()
{
   return gDefaultParser;
}

void ConsoleParser::freeList()
{
   while (gParserList)
   {
      ConsoleParser *p = gParserList;
      gParserList = p->next;
      free(p->ext);
      delete p;
   }
   gDefaultParser = nullptr;
}
