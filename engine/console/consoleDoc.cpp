// Documentation dumpers: every registered function and class printed to the console as
// declarations in a class-like pseudo-source form, for documentation tools.
#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/consoleTypes.h"
#include "platform/platformString.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
// The text goes in as a %s argument, so percent signs in usage texts are printed as they stand and
// are not read as format directives.
void out(const std::string &line)
{
   Con::printMessage("%s", line.c_str());
}

bool argToBool(const char *s)
{
   return dAtob(s);
}

// The entry type is the index into this table, so the order of the names has to follow the
// numbering of the types. Type 3, for example, gives "float"; a type outside 0 to 5 gives "".
const char *returnTypeName(S32 type)
{
   static const char *const names[] = {"Script", "string", "int", "float", "void", "bool"};
   return (type >= 0 && type <= 5) ? names[type] : "";
}

/// Splits a usage text into a parameter list and a description.
void splitUsage(const char *usage, const char *name, std::string &params, std::string &desc)
{
   // printEntries passes the same two strings for entry after entry, so they are emptied before
   // the null test. Otherwise a function without usage text would show the parameters and
   // description of the one before it.
   params.clear();
   desc.clear();
   if (!usage)
      return;
   const char *open = strchr(usage, '(');
   const char *close = strchr(usage, ')');
   bool useParens = false;
   // A usage that opens with a parenthesis starts with its parameter list, which runs to the first
   // ')'. "(int a) Adds." gives params "int a" and desc " Adds.", with the leading space kept.
   if (usage[0] == '(' && close)
      useParens = true;
   else if (open && close && open < close)
   {
      // Parentheses further in may be prose, as in "Sorts (e.g. by name)". A dot between them
      // marks them as prose unless the function's own name stands directly in front: for a
      // function named scale, "scale(1.5) Grows." still gives params "1.5". The length test comes
      // before the comparison so that open - nameLen cannot point ahead of the text.
      const char *dot = strchr(usage, '.');
      bool dotBetween = dot && dot > open && dot < close;
      size_t nameLen = strlen(name);
      bool namedInFront = (size_t)(open - usage) >= nameLen && strncasecmp(open - nameLen, name, nameLen) == 0;
      useParens = !dotBetween || namedInFront;
   }
   if (useParens)
   {
      params.assign(open + 1, close - open - 1);
      desc = close + 1;
   }
   else
      desc = usage;
}

// Tells whether a documentation group has been opened and not yet closed. printEntries and
// printFields make a fresh one per call, so a group cannot run on from one listing into the next.
struct GroupState
{
   bool open = false;
};

// Works as a toggle: with no group open it prints the opening block, otherwise the closing one,
// and then entryName and usage are ignored. Callers whose markers have a direction must check
// g.open first.
void printGroupMarker(GroupState &g, const char *entryName, const char *usage)
{
   if (!g.open)
   {
      // The marker's name is the group name with a running number behind an underscore.
      std::string group = entryName ? entryName : "";
      // The suffix is cut only when digits alone follow the last underscore: "Output_12" becomes
      // "Output", while "My_Group" and "Output_" stay whole.
      size_t us = group.rfind('_');
      if (us != std::string::npos && us + 1 < group.size() &&
          group.find_first_not_of("0123456789", us + 1) == std::string::npos)
         group.resize(us);
      out("");
      out("   /*! @name " + group);
      if (usage && *usage)
      {
         out("   ");
         out(std::string("   ") + usage);
      }
      out("   @{ */");
      g.open = true;
   }
   else
   {
      out("   /// @}");
      out("");
      g.open = false;
   }
}

void printEntries(Namespace *ns, bool ownOnly, bool dumpScript, bool dumpEngine)
{
   std::vector<Namespace::Entry *> entries;
   ns->getEntryList(&entries);
   GroupState group;
   std::string params, desc;
   for (Namespace::Entry *e : entries)
   {
      // With ownOnly, entries that the list holds from another namespace are dropped, so a class
      // shows its own functions and not inherited ones.
      if (ownOnly && e->mNamespace != ns)
         continue;
      if (e->mType == Namespace::Entry::GroupMarker)
      {
         if (dumpEngine)
            printGroupMarker(group, e->mFunctionName, e->mUsage);
         continue;
      }
      bool isScript = e->mType == Namespace::Entry::ScriptFunctionType;
      if (e->mType < 0 || (isScript && !dumpScript) || (!isScript && !dumpEngine))
         continue;
      splitUsage(e->mUsage, e->mFunctionName, params, desc);
      // A script function has no parameter list when its usage gives none, so the argument names
      // are fetched from its compiled code. This needs both a code block and a nonzero offset.
      if (isScript && params.empty() && e->mCode && e->mFunctionOffset)
      {
         char buffer[1024];
         buffer[0] = 0;
         e->mCode->getFunctionArgs(buffer, e->mFunctionOffset);
         params = buffer;
      }
      if (!desc.empty() && desc != ";")
         out("   /*! " + desc + " */");
      out(std::string("   virtual ") + returnTypeName(e->mType) + " " + e->mFunctionName + "(" + params + ") {}");
   }
   // Markers toggle, so an odd number of them leaves a group open; it is closed here to keep the
   // printed markers paired.
   if (group.open)
   {
      out("   /// @}");
      out("");
   }
}

void printFields(AbstractClassRep *rep)
{
   GroupState group;
   for (const AbstractClassRep::Field &f : rep->getFieldList())
   {
      if (f.type == AbstractClassRep::StartGroupFieldType)
      {
         // The test keeps the toggle in step: a start inside an open group would otherwise print a
         // closing marker. Such a nested start is ignored and its fields stay in the outer group.
         if (!group.open)
            printGroupMarker(group, f.pGroupname, f.pFieldDocs);
         continue;
      }
      if (f.type == AbstractClassRep::EndGroupFieldType)
      {
         if (group.open)
            printGroupMarker(group, nullptr, nullptr);
         continue;
      }
      bool deprecated = f.type == AbstractClassRep::DeprecatedFieldType;
      bool docs = f.pFieldDocs && *f.pFieldDocs;
      if (docs || deprecated)
      {
         out("   /*!");
         if (docs)
         {
            out(std::string("   ") + f.pFieldDocs);
            out("   ");
         }
         if (deprecated)
            out("   @deprecated This member is deprecated, which means that its value is always undefined.");
         out("    */");
      }
      const char *typeName = "deprecated";
      // A deprecated field carries a marker value in place of a real type id, so no type is looked
      // up for it.
      if (!deprecated)
      {
         ConsoleBaseType *t = ConsoleBaseType::typeForId(f.type);
         typeName = (t && t->getTypeClassName()) ? t->getTypeClassName() : "<unknown>";
      }
      out(std::string("   ") + typeName + " " + (f.pFieldname ? f.pFieldname : "") + ";");
   }
   if (group.open)
      printGroupMarker(group, nullptr, nullptr);
}

bool isFieldTag(const char *p)
{
   return (*p == '@' || *p == '\\') && strncmp(p + 1, "field", 5) == 0;
}

void printClassHead(Namespace *ns)
{
   if (const char *usage = ns->getUsage())
   {
      out("/*!");
      const char *line = usage;
      while (*line)
      {
         const char *end = strchr(line, '\n');
         std::string text = end ? std::string(line, end - line) : std::string(line);
         bool fieldLine = false;
         // Lines with a field tag anywhere in them are left out of the class description, because
         // printDocumentedFields turns those tags into member declarations.
         for (size_t i = 0; i < text.size() && !fieldLine; i++)
            fieldLine = isFieldTag(text.c_str() + i);
         if (!fieldLine)
            out(text);
         if (!end)
            break;
         line = end + 1;
      }
      out(" */");
   }
   Namespace *parent = ns->getParent();
   if (parent && parent->getName())
      out(std::string("class  ") + ns->getName() + " : public " + parent->getName() + " {");
   else
      out(std::string("class  ") + ns->getName() + " {");
   out("  public:");
}

// Turns the field tags of the class usage into members. "@field int count Number of items" gives
// the declaration "int count;" with "Number of items" as its comment.
void printDocumentedFields(Namespace *ns)
{
   const char *usage = ns->getUsage();
   if (!usage)
      return;
   for (const char *p = usage; *p; p++)
   {
      if (!isFieldTag(p))
         continue;
      // Six characters are the tag sign plus "field".
      const char *s = p + 6;
      while (*s == ' ' || *s == '\t')
         s++;
      // The declaration runs to the second space ("type name").
      const char *declEnd = s;
      int spaces = 0;
      while (*declEnd && *declEnd != '\n')
      {
         if (*declEnd == ' ' && ++spaces == 2)
            break;
         declEnd++;
      }
      std::string decl(s, declEnd - s);
      const char *d = *declEnd == ' ' ? declEnd + 1 : declEnd;
      const char *dEnd = d;
      while (*dEnd && *dEnd != '@' && *dEnd != '\\' && dEnd - d < 1023)
         dEnd++;
      std::string desc(d, dEnd - d);
      while (!desc.empty() && (desc.back() == '\n' || desc.back() == ' '))
         desc.pop_back();
      out("   /*!");
      out("   " + desc);
      out("    */");
      out("   " + decl + ";");
      // The loop's own p++ then lands on dEnd, which may be the sign of the next tag; setting p to
      // dEnd would skip that tag.
      p = dEnd - 1;
   }
}

bool hasEntryKind(Namespace *ns, bool engine)
{
   for (Namespace::Entry *e = ns->mEntryList; e; e = e->mNext)
   {
      if (e->mType < 0)
         continue;
      bool isScript = e->mType == Namespace::Entry::ScriptFunctionType;
      // True when the entry is of the kind asked for: engine functions for engine = true, script
      // functions for false. Negative types count as neither.
      if (engine != isScript)
         return true;
   }
   return false;
}

// Appends ns after its ancestors, so that a base class is declared before the classes derived from
// it. The early return keeps a shared parent from being listed twice. The recursion relies on the
// parent chain having an end.
void orderParentsFirst(Namespace *ns, const std::vector<Namespace *> &all, std::vector<Namespace *> &order)
{
   if (std::find(order.begin(), order.end(), ns) != order.end())
      return;
   Namespace *parent = ns->getParent();
   if (parent && std::find(all.begin(), all.end(), parent) != all.end())
      orderParentsFirst(parent, all, order);
   order.push_back(ns);
}
} // namespace

ConsoleFunctionGroupBegin(ConsoleDoc, "Console self-documentation functions. They print pseudo C++ declarations for documentation tools.");

ConsoleFunction(dumpConsoleFunctions, void, 1, 3, "(bool dumpScript = true, bool dumpEngine = true)"
                " Dumps all declared console functions to the console.")
{
   bool dumpScript = argc > 1 ? argToBool(argv[1]) : true;
   bool dumpEngine = argc > 2 ? argToBool(argv[2]) : true;
   out("namespace Global {");
   printEntries(Namespace::global(), false, dumpScript, dumpEngine);
   out("};");
   out("");
}

ConsoleFunction(dumpConsoleClasses, void, 1, 3, "(bool dumpScript = true, bool dumpEngine = true)"
                " Dumps all declared console classes to the console.")
{
   bool dumpScript = argc > 1 ? argToBool(argv[1]) : true;
   bool dumpEngine = argc > 2 ? argToBool(argv[2]) : true;
   Namespace::mCacheSequence++;

   std::vector<Namespace *> all;
   for (Namespace *ns = Namespace::getFirst(); ns; ns = ns->getNext())
      if (ns->getName() && !ns->getPackage())
         all.push_back(ns);
   std::vector<Namespace *> order;
   for (Namespace *ns : all)
      orderParentsFirst(ns, all, order);

   for (Namespace *ns : order)
   {
      bool engine = hasEntryKind(ns, true);
      bool script = hasEntryKind(ns, false);
      if (!dumpScript && !engine && !ns->mClassRep)
         continue;
      if (!dumpEngine && !script)
         continue;
      // A namespace with neither entries nor a class rep gets a stub, and only if it has a parent.
      // The two filters above drop such a namespace when either flag is off, so stubs appear only
      // in a full dump.
      bool hasEntries = ns->mEntryList != nullptr;
      if (hasEntries || ns->mClassRep)
      {
         printClassHead(ns);
         printEntries(ns, true, dumpScript, dumpEngine);
         if (dumpEngine && ns->mClassRep)
            printFields(ns->mClassRep);
         if (dumpScript)
            printDocumentedFields(ns);
         out("};");
         out("");
      }
      else if (ns->getParent())
      {
         out("/// Stub class");
         out("/// ");
         out("/// @note This is a stub class to ensure a proper class hierarchy. No ");
         out("///       information was available for this class.");
         out(std::string("class  ") + ns->getName() + " : public " +
             (ns->getParent()->getName() ? ns->getParent()->getName() : "") + " {");
         out("};");
      }
   }
}

ConsoleFunctionGroupEnd(ConsoleDoc);
