#pragma once
// A script-visible list of textures loaded by path, each addressed by an id that is not
// given again until the list is cleared.
#include "console/simBase.h"
#include "core/tVector.h"
#include "dgl/gTexManager.h"

class GuiImageList : public SimObject
{
   typedef SimObject Parent;

public:
   struct Entry
   {
      StringTableEntry path = nullptr;
      TextureRef texture;
      S32 id = 0;
   };

   GuiImageList() {}
   DECLARE_CONOBJECT(GuiImageList);

   /// Loads the texture and appends it with the next id; -1 (nothing kept) for an empty
   /// path or a texture that does not load.
   S32 insert(const char* path);
   /// Removes the entry of that id (its texture released); false when there is none.
   bool remove(S32 id);
   /// Removes every entry; ids start at 1 again.
   void clear();
   S32 count() const { return S32(mEntries.size()); }
   /// The path of the entry of that id, or "".
   const char* getPath(S32 id) const;
   /// The id of the first entry whose path equals path (case ignored), or -1.
   S32 getIndex(const char* path) const;
   /// The texture of the entry of that id, or null.
   const TextureRef* getTexture(S32 id) const;

private:
   const Entry* find(S32 id) const;

   Vector<Entry> mEntries;
   S32 mLastId = 0;
};
