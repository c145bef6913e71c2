#pragma once
// Material lists: ordered material names, each with a texture loaded on request, read from
// a small binary (or older text) file. Material property maps: per-material properties set
// by scripts through addMaterialMapping.
#include "console/simBase.h"
#include "core/resManager.h"
#include "core/tVector.h"
#include <vector>
#include "dgl/gTexManager.h"

class Stream;

class MaterialList : public ResourceInstance
{
public:
   MaterialList();
   MaterialList(const MaterialList& other);
   MaterialList& operator=(const MaterialList&) = delete;
   ~MaterialList() override;

   /// Appends a copy of the name (null stays null) and an empty texture; returns its index.
   U32 addName(const char* name);
   /// Binary form: a byte of 1, a U32 count and that many short strings. Any other first
   /// byte starts the text form: a name a line up to the first empty line. Each name keeps
   /// only what follows its last '/' or '\'.
   bool read(Stream& stream);

   /// Loads the material's texture from "path/name" (or the name alone without a path)
   /// with the list's type and clamp flag; nothing out of range or when already loaded.
   virtual void loadMaterial(U32 index, const char* path = nullptr);
   /// Loads every material; true when every non-empty name got a texture.
   bool loadAll(const char* path = nullptr);
   virtual void clear();

   U32 size() const { return mMaterialNames.size(); }
   const char* getMaterialName(U32 index) const { return index < mMaterialNames.size() ? mMaterialNames[index] : nullptr; }
   TextureRef& getMaterial(U32 index) { return *mMaterials[index]; }
   void setTextureType(S32 type) { mTextureType = type; }
   S32 getTextureType() const { return mTextureType; }
   void setClamp(bool clamp) { mClampToEdge = clamp; }
   bool getClamp() const { return mClampToEdge; }

protected:
   Vector<char*> mMaterialNames;
   Vector<TextureRef*> mMaterials;
   bool mClampToEdge = false;
   S32 mTextureType = PlainTexture;
};

/// Per-material properties; the object named "MaterialPropertyMap" is the one in use.
class MaterialPropertyMap : public SimObject
{
   typedef SimObject Parent;

public:
   struct MapEntry
   {
      StringTableEntry name = nullptr;
      StringTableEntry detailMapName = nullptr;
      StringTableEntry environMapName = nullptr;
      S32 reserved0 = 0;
      S32 reserved1 = 0;
      F32 environmentReflectance = 0.0f;
      S32 sound = -1;
      ColorF color = ColorF(0, 0, 0, 1);
      ColorF color2 = ColorF(0, 0, 0, 1);
   };

   MaterialPropertyMap() {}
   DECLARE_CONOBJECT(MaterialPropertyMap);
   static void initPersistFields() { Parent::initPersistFields(); }

   /// The first entry of the name (case ignored), or null.
   MapEntry* find(const char* name);
   /// Sets an entry from addMaterialMapping's parameters; false never (messages only).
   bool addMapping(S32 argc, const char** argv);
   U32 getEntryCount() const { return U32(mEntries.size()); }

private:
   std::vector<MapEntry> mEntries;
};
