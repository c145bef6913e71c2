// Binary object persistence: an object (and a set's members) to and from a stream.
//
// Object stream: class name (short string), then the object's binary form:
// object name (short string), field count (U32), that many pairs of field name
// and value (short strings). A set follows with its member count (U32) and each
// member as an object stream. A short string is one length byte and the bytes.
//
// The stream is outside input: every count is checked against what remains,
// a short or malformed stream fails the load and nothing half-made survives.
#include "console/simBase.h"
#include "console/console.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "core/stringTable.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
   /// Nesting of sets within one stream; deeper streams are refused.
   const U32 MaxNesting = 256;
   thread_local U32 tReadDepth = 0;
   thread_local std::vector<SimObject *> tWriting;

   bool writeShort(Stream &stream, const char *text, const char *what)
   {
      size_t len = text ? std::strlen(text) : 0;
      if (len > 255)
      {
         Con::printError("Sim::writeObjectStream - %s is longer than 255 bytes and cannot be written.", what);
         return false;
      }
      U8 l = (U8)len;
      if (!stream.write(l))
         return false;
      return len == 0 || stream.write((U32)len, text);
   }

   bool readShort(Stream &stream, std::string &out)
   {
      U8 len = 0;
      if (!stream.read(&len))
         return false;
      out.assign(len, '\0');
      return len == 0 || stream.read((U32)len, out.data());
   }

   U32 remaining(Stream &stream)
   {
      U32 size = stream.getStreamSize();
      U32 pos = stream.getPosition();
      return size > pos ? size - pos : 0;
   }

   bool isMarker(const AbstractClassRep::Field &f)
   {
      return f.type == AbstractClassRep::StartGroupFieldType ||
             f.type == AbstractClassRep::EndGroupFieldType ||
             f.type == AbstractClassRep::DeprecatedFieldType;
   }

   /// Destroys an object that a failed load made (registered or not).
   void discard(SimObject *obj)
   {
      if (!obj)
         return;
      if (obj->isProperlyAdded())
      {
         obj->destroySelf();
         return;
      }
      if (SimGroup *g = obj->getGroup())
         g->removeMember(obj);
      delete obj;
   }
}

bool SimObject::writeBinary(Stream &stream)
{
   mFieldFilter.clear();
   buildFilterList();

   if (!writeShort(stream, mObjectName ? mObjectName : "", "an object name"))
      return false;
   U32 countPos = stream.getPosition();
   U32 count = 0;
   if (!stream.write(count))
      return false;

   if (AbstractClassRep *rep = getClassRep())
   {
      for (const AbstractClassRep::Field &f : rep->mFieldList)
      {
         if (isMarker(f) || isFiltered(f.pFieldname))
            continue;
         const char *value = readField(f.pFieldname, nullptr);
         std::string v = value ? value : "";
         if (!writeShort(stream, f.pFieldname, "a field name") ||
             !writeShort(stream, v.c_str(), (std::string("the value of field ") + f.pFieldname).c_str()))
            return false;
         count++;
      }
   }
   if (mCanSaveFieldDictionary && mFieldDictionary)
   {
      for (DynamicFieldIterator it(mFieldDictionary); !it.atEnd(); ++it)
      {
         if (isFiltered(it->slotName))
            continue;
         if (!writeShort(stream, it->slotName, "a field name") ||
             !writeShort(stream, it->text(), (std::string("the value of field ") + it->slotName).c_str()))
            return false;
         count++;
      }
   }
   U32 endPos = stream.getPosition();
   if (!stream.setPosition(countPos) || !stream.write(count) || !stream.setPosition(endPos))
      return false;
   return true;
}

bool SimObject::readBinary(Stream &stream)
{
   std::string name;
   if (!readShort(stream, name))
      return false;
   if (!name.empty())
      assignName(StringTable ? StringTable->insert(name.c_str(), true) : name.c_str());
   U32 count = 0;
   if (!stream.read(&count))
      return false;
   // Each pair takes at least two bytes.
   if (count > remaining(stream) / 2)
   {
      Con::printError("Sim::restoreObjectStream - field count %u is larger than the stream allows.", count);
      return false;
   }
   for (U32 i = 0; i < count; i++)
   {
      std::string field, value;
      if (!readShort(stream, field) || !readShort(stream, value))
         return false;
      if (field.empty())
         continue;
      const char *fieldName = internString(field.c_str());
      const char *fieldValue = internString(value.c_str());
      writeField(fieldName, nullptr, fieldValue);
   }
   return true;
}

bool SimSet::writeBinary(Stream &stream)
{
   if (std::find(tWriting.begin(), tWriting.end(), this) != tWriting.end())
   {
      Con::printError("Sim::writeObjectStream - set %u holds itself and cannot be written.", getId());
      return false;
   }
   if (!SimObject::writeBinary(stream))
      return false;
   // A member's script (buildFilterList) may delete later members while the
   // set is written: the count is patched in at the end, and each member is
   // checked to still belong to the set before it is written.
   ObjectList members = snapshot();
   U32 countPos = stream.getPosition();
   U32 written = 0;
   if (!stream.write(written))
      return false;
   tWriting.push_back(this);
   bool ok = true;
   S32 place = 0;   // where the next member stands while no script changes the list
   for (SimObject *obj : members)
   {
      const S32 at = memberIndexFrom(obj, place);
      if (at < 0)
         continue;
      place = at + 1;
      if (!Sim::writeObjectStream(obj, stream))
      {
         ok = false;
         break;
      }
      written++;
   }
   tWriting.pop_back();
   if (!ok)
      return false;
   U32 endPos = stream.getPosition();
   return stream.setPosition(countPos) && stream.write(written) && stream.setPosition(endPos);
}

bool SimSet::readBinary(Stream &stream)
{
   if (!SimObject::readBinary(stream))
      return false;
   U32 count = 0;
   if (!stream.read(&count))
      return false;
   // A member takes at least six bytes (class name, object name, field count).
   if (count > remaining(stream) / 6)
   {
      Con::printError("Sim::restoreObjectStream - member count %u is larger than the stream allows.", count);
      return false;
   }
   // The members made so far, by id: deleting one may delete others (a group takes the
   // members that named it as their parent group with it).
   std::vector<std::pair<SimObjectId, SimObject *>> restored;
   for (U32 i = 0; i < count; i++)
   {
      SimObject *member = Sim::restoreObjectStream(stream);
      if (!member)
      {
         for (const auto &[id, m] : restored)
            if (Sim::findObjectById(id) == m)
               m->destroySelf();
         return false;
      }
      restored.emplace_back(member->getId(), member);
      addRestoredMember(member);
   }
   return true;
}

bool Sim::writeObjectStream(SimObject *obj, Stream &stream)
{
   if (!obj)
      return false;
   if (!writeShort(stream, obj->getClassName(), "a class name"))
      return false;
   return obj->writeBinary(stream);
}

SimObject *Sim::restoreObjectStream(Stream &stream)
{
   std::string className;
   if (!readShort(stream, className))
   {
      Con::printError("Sim::restoreObjectStream - the stream ended early.");
      return nullptr;
   }
   const char *cls = StringTable ? StringTable->insert(className.c_str(), true) : className.c_str();
   ConsoleObject *conObj = AbstractClassRep::createByName(cls);
   if (!conObj)
   {
      Con::printError("Sim::restoreObjectStream - Could not create object of class \"%s\"", cls);
      return nullptr;
   }
   SimObject *obj = dynamic_cast<SimObject *>(conObj);
   if (!obj)
   {
      Con::printError("Sim::restoreObjectStream - Object of class \"%s\" is not a SimObject", cls);
      delete conObj;
      return nullptr;
   }
   if (tReadDepth >= MaxNesting)
   {
      Con::printError("Sim::restoreObjectStream - sets nested deeper than %u levels are refused.", MaxNesting);
      delete obj;
      return nullptr;
   }
   tReadDepth++;
   bool ok = obj->readBinary(stream);
   tReadDepth--;
   if (!ok)
   {
      Con::printError("Sim::restoreObjectStream - the object of class \"%s\" could not be read.", cls);
      discard(obj);
      return nullptr;
   }
   if (!obj->attachToSim())
   {
      discard(obj);
      return nullptr;
   }
   return obj;
}

bool Sim::saveObjectToFile(SimObject *obj, const char *fileName)
{
   if (!obj || !fileName || !*fileName)
      return false;
   FileStream stream;
   if (gResourceManager ? !gResourceManager->openForWriting(&stream, fileName)
                        : !stream.open(fileName, FileStream::Write))
      return false;
   bool ok = writeObjectStream(obj, stream);
   stream.close();
   return ok;
}

SimObject *Sim::loadObjectFromFile(const char *fileName)
{
   if (!fileName || !*fileName)
      return nullptr;
   FileStream stream;
   if (!stream.open(fileName, FileStream::Read))
      return nullptr;
   SimObject *obj = restoreObjectStream(stream);
   stream.close();
   return obj;
}

ConsoleFunction(saveObject, bool, 3, 3, "saveObject(object, filename)")
{
   SimObject *obj = Sim::resolveObject(argv[1]);
   if (!obj)
      return false;
   return Sim::saveObjectToFile(obj, argv[2]);
}

ConsoleFunction(loadObject, S32, 2, 2, "loadObject(filename)")
{
   SimObject *obj = Sim::loadObjectFromFile(argv[1]);
   return obj ? (S32)obj->getId() : 0;
}
