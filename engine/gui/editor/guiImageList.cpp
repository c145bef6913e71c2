// The image list.
#include "gui/editor/guiImageList.h"

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(GuiImageList);

S32 GuiImageList::insert(const char* path)
{
   if (!path || !path[0])
      return -1;
   Entry entry;
   entry.path = StringTable->insert(path);
   if (!entry.texture.assignByName(entry.path, PlainTexture, false))
      return -1;
   // The id is taken only once the texture has loaded, so a failed load uses none up: after a
   // clear, a good path gets 1, a bad one gives -1, and the next good one gets 2.
   entry.id = ++mLastId;
   mEntries.push_back(entry);
   return entry.id;
}

const GuiImageList::Entry* GuiImageList::find(S32 id) const
{
   for (const Entry& e : mEntries)
      if (e.id == id)
         return &e;
   return nullptr;
}

bool GuiImageList::remove(S32 id)
{
   const Entry* e = find(id);
   if (!e)
      return false;
   // find points into the vector, so its distance from begin is the position to erase; e must not
   // be used afterwards. mLastId stays, which keeps the removed id from being given again.
   mEntries.erase(U32(e - mEntries.begin()));
   return true;
}

void GuiImageList::clear()
{
   mEntries.clear();
   mLastId = 0;
}

const char* GuiImageList::getPath(S32 id) const
{
   const Entry* e = find(id);
   return e ? e->path : "";
}

// The result is an entry's id, not its position: positions shift when an earlier entry goes, ids
// do not.
S32 GuiImageList::getIndex(const char* path) const
{
   for (const Entry& e : mEntries)
      if (!dStricmp(e.path, path))
         return e.id;
   return -1;
}

const TextureRef* GuiImageList::getTexture(S32 id) const
{
   const Entry* e = find(id);
   // The pointer leads into the vector's storage, so it holds only until entries are added or
   // removed.
   return e ? &e->texture : nullptr;
}

ConsoleMethod(GuiImageList, getImage, const char*, 3, 3, "(id) The path of the entry with that id, or \"\".")
{
   return object->getPath(dAtoi(argv[2]));
}

ConsoleMethod(GuiImageList, clear, bool, 2, 2, "() Removes every entry; ids start at 1 again.")
{
   object->clear();
   return true;
}

ConsoleMethod(GuiImageList, count, S32, 2, 2, "() The number of entries.")
{
   return object->count();
}

ConsoleMethod(GuiImageList, remove, bool, 3, 3, "(id) Removes the entry with that id; false when none.")
{
   return object->remove(dAtoi(argv[2]));
}

ConsoleMethod(GuiImageList, getIndex, S32, 3, 3, "(path) The id of the first entry with that path, or -1.")
{
   return object->getIndex(argv[2]);
}

ConsoleMethod(GuiImageList, insert, S32, 3, 3, "(path) Loads the image and gives its new id; -1 when it does not load.")
{
   return object->insert(argv[2]);
}
