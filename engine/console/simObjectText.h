#pragma once
// Helpers of the object model's script text form (internal to the object model).
#include "console/simBase.h"
#include <string>
#include <vector>

namespace SimObjectText
{
   /// A plain identifier that is no keyword of the script language.
   bool isIdentifier(const char *name);
   /// The text with its escapes spelled out, ready to sit between double quotes.
   std::string escape(const char *text);
   void writeIndent(Stream &stream, U32 indent);
   void writeText(Stream &stream, const std::string &s);
   /// "new Class(name) {" and CR LF, after the indent.
   void writeOpening(Stream &stream, SimObject *obj, U32 indent);
   /// False (with an error) when an object of the tree has a name that cannot be written.
   bool checkTree(SimObject *obj, std::vector<SimObject *> &visited);
   /// Prints the methods of the object's namespace chain.
   void dumpMethods(SimObject *obj);
}
