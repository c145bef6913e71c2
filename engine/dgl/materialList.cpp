// Material lists and material property maps.
#include "dgl/materialList.h"

#include <cstring>
#include <string>

#include "console/console.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

namespace
{
// A null name stays null, so a slot can exist without one. Any other result comes from new[] and
// belongs to the caller; the list frees it with delete[] in clear.
char* copyName(const char* name)
{
   if (!name)
      return nullptr;
   const size_t n = std::strlen(name);
   char* copy = new char[n + 1];
   std::memcpy(copy, name, n + 1);
   return copy;
}

/// What follows the last '/' or '\'.
const char* afterLastSeparator(const char* name)
{
   // Starting at the name itself covers text without a separator, which comes back whole.
   // "a/b\c.png" gives "c.png", and "a/" gives an empty string. The result points into the
   // argument, so it lives only as long as that does.
   const char* last = name;
   for (const char* p = name; *p; p++)
      if (*p == '/' || *p == '\\')
         last = p + 1;
   return last;
}

/// One text line without its CR and LF; false at the end of the stream with nothing read.
bool readTextLine(Stream& stream, std::string& line, bool& sawAny)
{
   line.clear();
   sawAny = false;
   U8 c;
   while (stream.read(&c))
   {
      sawAny = true;
      if (c == '\n')
         return true;
      // A CR is dropped wherever it stands in the line, not just ahead of the LF.
      if (c != '\r')
         line += char(c);
   }
   // A last line without an LF still counts as read; the call after it finds nothing and returns
   // false.
   return sawAny;
}
}

MaterialList::MaterialList() {}

MaterialList::MaterialList(const MaterialList& other)
   : mClampToEdge(other.mClampToEdge), mTextureType(other.mTextureType)
{
   // Names and texture references are duplicated, so each list can delete its own in clear. Both
   // vectors grow together, which keeps one index valid for both.
   for (U32 i = 0; i < other.mMaterialNames.size(); i++)
   {
      mMaterialNames.push_back(copyName(other.mMaterialNames[i]));
      mMaterials.push_back(new TextureRef(*other.mMaterials[i]));
   }
}

MaterialList::~MaterialList()
{
   clear();
}

void MaterialList::clear()
{
   // The name count drives both deletions, which relies on the two vectors having equal length.
   for (U32 i = 0; i < mMaterialNames.size(); i++)
   {
      delete[] mMaterialNames[i];
      delete mMaterials[i];
   }
   mMaterialNames.clear();
   mMaterials.clear();
}

U32 MaterialList::addName(const char* name)
{
   mMaterialNames.push_back(copyName(name));
   mMaterials.push_back(new TextureRef);
   return mMaterialNames.size() - 1;
}

bool MaterialList::read(Stream& stream)
{
   // Old materials go before anything is read, so a failed read doesn't bring them back. Names
   // added before a failure stay in the list.
   clear();
   U8 first = 0;
   if (!stream.read(&first))
      return false;
   if (first == 1)
   {
      U32 count = 0;
      if (!stream.read(&count))
         return false;
      for (U32 i = 0; i < count; i++)
      {
         char buffer[256];
         stream.readString(buffer);
         if (!buffer[0])
            return false;
         // A name that ends in a separator passes the check above but is stored empty;
         // loadMaterial and loadAll pass over such slots.
         addName(afterLastSeparator(buffer));
      }
      return stream.getStatus() == Stream::Ok;
   }

   // Text: the first byte already read begins the first line.
   std::string line, rest;
   bool sawAny = false;
   if (first != '\n')
   {
      readTextLine(stream, rest, sawAny);
      // The byte used to detect the format is put back in front: 'b' and "rick" make "brick". A
      // leading CR is dropped, as readTextLine would do.
      line = first == '\r' ? rest : std::string(1, char(first)) + rest;
   }
   while (!line.empty())
   {
      addName(afterLastSeparator(line.c_str()));
      if (!readTextLine(stream, line, sawAny))
         break;
   }
   // Running into the end of the stream is a normal finish for text, whereas the binary form,
   // which knows its count, must end with Ok.
   return stream.getStatus() == Stream::Ok || stream.getStatus() == Stream::EOS;
}

void MaterialList::loadMaterial(U32 index, const char* path)
{
   if (index >= mMaterialNames.size() || !mMaterials[index]->isNull())
      return;
   const char* name = mMaterialNames[index];
   if (!name || !*name)
      return;
   const std::string full = path ? std::string(path) + "/" + name : std::string(name);
   mMaterials[index]->assignByName(full.c_str(), U32(mTextureType), mClampToEdge);
}

bool MaterialList::loadAll(const char* path)
{
   bool all = true;
   for (U32 i = 0; i < mMaterialNames.size(); i++)
   {
      loadMaterial(i, path);
      // loadMaterial returns nothing, so success is read from the texture reference. Empty names
      // don't count as failures, and an empty list gives true.
      if (mMaterialNames[i] && *mMaterialNames[i] && mMaterials[i]->isNull())
         all = false;
   }
   return all;
}

//-----------------------------------------------------------------------------
// Material property maps
//-----------------------------------------------------------------------------

IMPLEMENT_CONOBJECT(MaterialPropertyMap);

MaterialPropertyMap::MapEntry* MaterialPropertyMap::find(const char* name)
{
   for (MapEntry& e : mEntries)
      if (e.name && name && !dStricmp(e.name, name))
         return &e;
   return nullptr;
}

namespace
{
/// The text after a prefix (case ignored) and the blanks behind it, or null.
const char* afterPrefix(const char* text, const char* prefix)
{
   const size_t n = std::strlen(prefix);
   if (dStrnicmp(text, prefix, n) != 0)
      return nullptr;
   text += n;
   while (*text == ' ' || *text == '\t')
      text++;
   return text;
}
}

bool MaterialPropertyMap::addMapping(S32 argc, const char** argv)
{
   StringTableEntry name = StringTable->insert(argv[0]);
   MapEntry* entry = find(name);
   if (entry)
      Con::printWarning("Warning, overwriting material properties for: %s", name);
   else
   {
      mEntries.push_back(MapEntry());
      // The pointer is taken after push_back, which may move the entries; pointers that find
      // returned earlier can dangle from then on.
      entry = &mEntries.back();
   }
   entry->name = name;
   entry->detailMapName = nullptr;
   entry->environMapName = nullptr;
   entry->reserved0 = entry->reserved1 = 0;

   for (S32 i = 1; i < argc; i++)
   {
      const char* param = argv[i];
      const char* value;
      if (!*param)
         continue;
      if ((value = afterPrefix(param, "detail:")))
         entry->detailMapName = StringTable->insert(value);
      else if ((value = afterPrefix(param, "environment:")) && std::strchr(value, ' '))
      {
         const char* space = std::strchr(value, ' ');
         entry->environMapName = StringTable->insertWithLength(value, S32(space - value));
         entry->environmentReflectance = Con::textToF32(space + 1);
      }
      else if ((value = afterPrefix(param, "color:")))
      {
         // Numbers left out stay 0. The two colors share red, green and blue but not alpha:
         // "color: 1 0 0 0.5 0.25" gives color an alpha of 0.5 and color2 one of 0.25.
         F32 n[5] = {0, 0, 0, 0, 0};
         for (U32 k = 0; k < 5; k++)
         {
            while (*value == ' ' || *value == '\t')
               value++;
            if (!*value)
               break;
            n[k] = Con::textToF32(value);
            while (*value && *value != ' ' && *value != '\t')
               value++;
         }
         entry->color = ColorF(n[0], n[1], n[2], n[3]);
         entry->color2 = ColorF(n[0], n[1], n[2], n[4]);
      }
      else if ((value = afterPrefix(param, "sound:")))
         entry->sound = dAtoi(value);
      else
         Con::printWarning("Warning, misunderstood material parameter: %s in materialEntry %s", param, name);
   }
   return true;
}

ConsoleFunction(addMaterialMapping, bool, 2, 99,
                "(string materialName, string param...) Sets the material's properties in the object named "
                "\"MaterialPropertyMap\": \"detail: name\", \"environment: name reflectance\", \"color: r g b a a2\", "
                "\"sound: type\".")
{
   // The cast also yields null for an object of another class, so that case and a missing object
   // end in the same error.
   MaterialPropertyMap* map = dynamic_cast<MaterialPropertyMap*>(Sim::findObject("MaterialPropertyMap"));
   if (!map)
   {
      Con::printError("Error, cannot find the global material map object");
      return false;
   }
   return map->addMapping(argc - 1, argv + 1);
}
