// Saving an object's script text into a file, and SimObject's script methods.
#include "console/simBase.h"
#include "core/resManager.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "console/pathExpand.h"
#include "console/simObjectText.h"
#include "core/fileStream.h"
#include "core/stringTable.h"
#include "platform/platformFile.h"
#include "platform/platformString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

/// The lines of a text file (LF separated, CR dropped); empty when missing.
static std::vector<std::string> readLines(const char *fileName)
{
   // A missing file and an empty one both give an empty list. A line feed at the very end adds no
   // empty line: "a\nb\n" gives "a" and "b", while "a\n\nb" gives three lines with an empty one in
   // the middle.
   std::vector<std::string> lines;
   FILE *f = std::fopen(fileName, "rb");
   if (!f)
      return lines;
   std::string text;
   char buf[4096];
   size_t n;
   while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
      text.append(buf, n);
   std::fclose(f);
   size_t start = 0;
   while (start < text.size())
   {
      size_t nl = text.find('\n', start);
      size_t end = nl == std::string::npos ? text.size() : nl;
      std::string line = text.substr(start, end - start);
      // Removing CR lets a marker line from a CR LF file compare equal to the bare marker text in
      // saveToFile.
      line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
      lines.push_back(line);
      if (nl == std::string::npos)
         break;
      start = nl + 1;
   }
   return lines;
}

// Replaces the marked block of an existing file with the object's script text and keeps the lines
// around it. Without a begin marker the old lines stay in front and the block goes to the end; a
// begin marker without an end marker means that nothing after it is kept.
bool SimObject::saveToFile(const char *fileName, bool selectedOnly)
{
   if (!fileName || !*fileName)
      return false;
   std::vector<SimObject *> visited;
   // The names are checked over the whole tree before the file is opened for writing, so a name
   // that cannot be written leaves the old file as it was.
   if (!SimObjectText::checkTree(this, visited))
      return false;

   static const char *beginMarker = "//--- OBJECT WRITE BEGIN ---";
   static const char *endMarker = "//--- OBJECT WRITE END ---";
   // The old lines must be in memory before the stream opens the same file for writing, because
   // the text outside the block is written again from this copy.
   std::vector<std::string> old = readLines(fileName);

   if (!checkWriteTarget(fileName, "save"))
      return false;
   Platform::createPath(fileName);
   FileStream stream;
   if (!stream.open(fileName, FileStream::Write))
      return false;

   std::string name(fileName);
   size_t last = name.rfind('/');
   size_t first = name.find('/');
   // For "game/ui/main.gui" $DocRoot becomes "game/ui/" and $ModRoot becomes "game/"; a name
   // without a slash gives "" for both. They hold these values while the object is written and are
   // emptied at the end. The temporary string from substr lives until the call returns, so its
   // c_str() is valid here.
   Con::setGlobalVariable("$DocRoot", last == std::string::npos ? "" : name.substr(0, last + 1).c_str());
   Con::setGlobalVariable("$ModRoot", first == std::string::npos ? "" : name.substr(0, first + 1).c_str());

   // One index runs through all three loops. With the old lines A, BEGIN, x, END, B the first loop
   // writes A and stops at 1, the second finds END at 3 and steps to 4, and the third writes B.
   size_t i = 0;
   for (; i < old.size() && old[i] != beginMarker; i++)
      stream.writeLine(old[i].c_str());
   stream.writeLine(beginMarker);
   // Flag bit 0 asks for selected objects only. If this object is a set that is not selected, its
   // writeScript returns at once and the block between the markers stays empty.
   writeScript(stream, 0, selectedOnly ? 1 : 0);
   stream.writeLine(endMarker);
   for (; i < old.size(); i++)
      if (old[i] == endMarker)
      {
         i++;
         break;
      }
   for (; i < old.size(); i++)
      stream.writeLine(old[i].c_str());
   stream.close();

   Con::setGlobalVariable("$DocRoot", "");
   Con::setGlobalVariable("$ModRoot", "");
   return true;
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(SimObject, save, bool, 3, 4, "obj.save(fileName, [selectedOnly])")
{
   // argv[0] is the method name and argv[1] the object's id, so the first script argument is
   // argv[2] and the argument counts in these declarations include both.
   char expanded[1024];
   Con::expandScriptPath(expanded, sizeof(expanded), argv[2]);
   const char *path = getPrefsPath(expanded);
   if (!path || !*path)
      return false;
   bool selectedOnly = argc > 3 && Platform::parseBool(argv[3]);
   return object->saveToFile(path, selectedOnly);
}

ConsoleMethod(SimObject, setName, void, 3, 3, "obj.setName(newName)")
{
   object->assignName(argv[2]);
}

ConsoleMethod(SimObject, getName, const char *, 2, 2, "obj.getName()")
{
   const char *name = object->getName();
   // A script gets an empty string, not a null pointer, for an object without a name.
   return name ? name : "";
}

ConsoleMethod(SimObject, getClassName, const char *, 2, 2, "obj.getClassName()")
{
   return object->getClassName();
}

ConsoleMethod(SimObject, getFieldValue, const char *, 3, 3, "obj.getFieldValue(fieldName)")
{
   const char *value = object->readField(internString(argv[2]), nullptr);
   if (!value)
      return "";
   // The text may live in a shared buffer; hand the caller its own copy.
   size_t len = std::strlen(value);
   // The extra byte is for the terminating zero, which the copy of len + 1 bytes brings along.
   char *ret = Con::allocReturnBuffer((U32)len + 1);
   std::memcpy(ret, value, len + 1);
   return ret;
}

ConsoleMethod(SimObject, setFieldValue, bool, 4, 4, "obj.setFieldValue(fieldName, value)")
{
   object->writeField(internString(argv[2]), nullptr, argv[3]);
   return true;
}

ConsoleMethod(SimObject, getFieldType, const char *, 3, 3, "obj.getFieldType(fieldName)")
{
   const AbstractClassRep::Field *f = object->findField(internString(argv[2]));
   // An unknown field and a negative type id both end here, before the id is used to look up a
   // type.
   if (!f || f->type < 0)
      return "";
   // The type's script name ("bool", "SimObjectPtr", "Point2I"), not its id name.
   ConsoleBaseType *t = ConsoleBaseType::typeForId(f->type);
   return t ? t->getTypeClassName() : "";
}

// A maximum of 0 means no upper limit. For obj.call("foo", 1, 2) the list starts as foo, 1, 2 and
// becomes foo, id, 1, 2, the order that Con::execute is given.
ConsoleMethod(SimObject, call, const char *, 2, 0, "obj.call(methodName, [args]*)")
{
   // argv: "call", id, method, args... -> method, id, args...
   std::vector<const char *> args(argv + 2, argv + argc);
   // The minimum count of 2 lets a call arrive without a method name. The list is then empty, and
   // the insert at begin() + 1 would lie past its end.
   if (args.empty())
      return "";
   // The list keeps only a pointer to this text, so the string must stay alive until execute
   // returns.
   std::string id = object->formatIdText();
   args.insert(args.begin() + 1, id.c_str());
   return Con::execute(object, (S32)args.size(), args.data());
}

ConsoleMethod(SimObject, setInternalName, void, 3, 3, "obj.setInternalName(string InternalName)")
{
   object->setInternalName(argv[2]);
}

ConsoleMethod(SimObject, getInternalName, const char *, 2, 2, "obj.getInternalName()")
{
   const char *n = object->getInternalName();
   return n ? n : "";
}

// Walks from the object's own class up through its parents, so the name of an ancestor class
// matches too. Case is ignored.
ConsoleMethod(SimObject, isMemberOfClass, bool, 3, 3, "obj.isMemberOfClass(string classname)")
{
   for (AbstractClassRep *rep = object->getClassRep(); rep; rep = rep->getParentClass())
      if (dStricmp(rep->getClassName(), argv[2]) == 0)
         return true;
   return false;
}

ConsoleMethod(SimObject, getId, S32, 2, 2, "obj.getId()")
{
   return (S32)object->getId();
}

ConsoleMethod(SimObject, getGroup, S32, 2, 2, "obj.getGroup()")
{
   SimGroup *g = object->getGroup();
   // No group is reported as -1, not 0.
   return g ? (S32)g->getId() : -1;
}

ConsoleMethod(SimObject, delete, void, 2, 2, "obj.delete()")
{
   // The object may be gone when this returns, so nothing may use it afterwards.
   object->destroySelf();
}
ConsoleMethodTakesNumbers(SimObject, delete);   // (reads no argument: the id need not be written)

ConsoleMethod(SimObject, getDynamicFieldCount, S32, 2, 2, "obj.getDynamicFieldCount()")
{
   DynamicFieldDictionary *d = object->getFieldDictionary();
   return d ? (S32)d->getFieldCount() : 0;
}

ConsoleMethod(SimObject, getDynamicField, const char *, 3, 3, "obj.getDynamicField(index)")
{
   S32 index = dAtoi(argv[2]);
   DynamicFieldDictionary *d = object->getFieldDictionary();
   // A negative index and an object without dynamic fields skip the walk and reach the same
   // warning as an index past the end.
   if (d && index >= 0)
   {
      S32 i = 0;
      for (DynamicFieldIterator it(d); !it.atEnd(); ++it, ++i)
         if (i == index)
            return it->slotName;
   }
   Con::printWarning("Invalid dynamic field index passed to SimObject::getDynamicField!");
   return "";
}

// getFieldCount and getField share this test, so the valid indexes run from 0 to the count minus
// one. Change it for one and the other must follow.
static bool isCountedField(const AbstractClassRep::Field &f)
{
   return f.type != AbstractClassRep::StartGroupFieldType &&
          f.type != AbstractClassRep::EndGroupFieldType &&
          f.type != AbstractClassRep::DeprecatedFieldType;
}

ConsoleMethod(SimObject, getFieldCount, S32, 2, 2, "obj.getFieldCount()")
{
   S32 n = 0;
   for (const AbstractClassRep::Field &f : object->getFieldList())
      if (isCountedField(f))
         n++;
   return n;
}

ConsoleMethod(SimObject, getField, const char *, 3, 3, "obj.getField(index)")
{
   S32 index = dAtoi(argv[2]);
   S32 n = 0;
   for (const AbstractClassRep::Field &f : object->getFieldList())
   {
      if (!isCountedField(f))
         continue;
      // n counts only the fields that pass the test. In the list group start, a, b, group end, c,
      // index 2 gives c. A negative index matches nothing and ends in the empty string, without a
      // warning.
      if (n == index)
         return f.pFieldname;
      n++;
   }
   return "";
}

ConsoleMethod(SimObject, dump, void, 2, 2, "obj.dump()")
{
   object->dumpToConsole();
}

ConsoleMethod(SimObject, getType, S32, 2, 2, "obj.getType()")
{
   return (S32)object->getType();
}

ConsoleMethod(SimObject, isMethod, bool, 3, 3, "obj.isMethod(string method name)")
{
   return object->hasScriptMethod(argv[2]);
}

ConsoleMethod(SimObject, isChildOfGroup, bool, 3, 3, "obj.isChildOfGroup(groupId)")
{
   // The argument is read as a number, so a group's name is not looked up. An id that belongs to
   // no group gives null and the answer false.
   SimGroup *group = dynamic_cast<SimGroup *>(Sim::findObjectById((SimObjectId)dAtoi(argv[2])));
   return group && object->isChildOfGroup(group);
}

ConsoleMethod(SimObject, getClassNamespace, const char *, 2, 2, "obj.getClassNamespace()")
{
   const char *n = object->getClassNamespace();
   return n ? n : "";
}

ConsoleMethod(SimObject, getSuperClassNamespace, const char *, 2, 2, "obj.getSuperClassNamespace()")
{
   const char *n = object->getSuperClassNamespace();
   return n ? n : "";
}

ConsoleMethod(SimObject, setClassNamespace, void, 2, 3, "obj.setClassNamespace(name)")
{
   // Called without a name, the method leaves the namespace as it is; it does not clear it.
   if (argc > 2)
      object->setClassNamespace(argv[2]);
}

ConsoleMethod(SimObject, setSuperClassNamespace, void, 2, 3, "obj.setSuperClassNamespace(name)")
{
   if (argc > 2)
      object->setSuperClassNamespace(argv[2]);
}

ConsoleMethod(SimObject, addFieldFilter, void, 3, 3, "obj.addFieldFilter(fieldName)")
{
   object->addFieldFilter(internString(argv[2]));
}

ConsoleMethod(SimObject, removeFieldFilter, void, 3, 3, "obj.removeFieldFilter(fieldName)")
{
   object->removeFieldFilter(internString(argv[2]));
}
