#pragma once
// The versioned block every streamable scene class writes: a four-letter header id (its bytes
// in file order are the letters), a U32 version and that version's body. Each class keeps one
// static table of rows {version, deprecated, reader, writer}; loading picks the row of the
// version found in the stream, saving always writes the newest row. Warnings name the class:
// "<class>::loadStream() - Invalid Stream Header ID!" and so on.
//
// Owner is the class streamed; LoadArgs are whatever extra context its readers need (the
// scene graph being loaded, the loaded-object list, ...).
#include "console/console.h"
#include "core/stream.h"
#include "platform/types.h"

#include <initializer_list>
#include <vector>

namespace k2dStream
{
/// The U32 whose four bytes, written little-endian, read as the given letters.
constexpr U32 headerId(const char (&letters)[5])
{
   return U32(U8(letters[0])) | (U32(U8(letters[1])) << 8) | (U32(U8(letters[2])) << 16) |
          (U32(U8(letters[3])) << 24);
}

/// True when `$pref::K2D::warnFileDeprecated` asks for deprecation warnings.
bool warnDeprecated();

/// Strings in the blocks: one length byte and at most 255 bytes.
bool readString(Stream &stream, char buffer[256]);
bool writeString(Stream &stream, const char *text);
} // namespace k2dStream

template <class Owner, class... LoadArgs>
class k2dStreamVersionTable
{
public:
   typedef bool (*Reader)(Owner &owner, Stream &stream, LoadArgs... args);
   typedef bool (*Writer)(Owner &owner, Stream &stream);

   struct Row
   {
      S32 version;
      bool deprecated;
      Reader read;
      Writer write;
   };

   k2dStreamVersionTable(const char *className, U32 headerId, S32 newestVersion, std::initializer_list<Row> rows)
      : mClassName(className), mHeaderId(headerId), mNewest(newestVersion), mRows(rows)
   {
   }

   U32 getHeaderId() const { return mHeaderId; }
   S32 getNewestVersion() const { return mNewest; }

   const Row *find(S32 version) const
   {
      for (const Row &row : mRows)
         if (row.version == version)
            return &row;
      return nullptr;
   }

   /// Reads the header id, the version and that version's body.
   bool load(Owner &owner, Stream &stream, LoadArgs... args) const
   {
      U32 id = 0, version = 0;
      if (!stream.read(&id) || !stream.read(&version))
         return false;
      if (id != mHeaderId)
      {
         Con::printWarning("%s::loadStream() - Invalid Stream Header ID!", mClassName);
         return false;
      }
      const Row *row = find(S32(version));
      if (!row || !row->read)
      {
         Con::printWarning("%s::loadStream() - Could not find handler for Version %d!", mClassName, S32(version));
         return false;
      }
      if (row->deprecated && k2dStream::warnDeprecated())
         Con::printWarning("%s::loadStream() - Loading Deprecated Version %d! (Save as higher version!)", mClassName,
                    S32(version));
      return row->read(owner, stream, args...);
   }

   /// Writes the header, the newest version and its body, unless this owner was already written
   /// under the same serialise key (then it is a success without writing).
   bool save(Owner &owner, Stream &stream, U32 &lastKey, U32 key) const
   {
      if (lastKey == key)
         return true;
      lastKey = key;
      return saveNow(owner, stream);
   }

   /// Writes the header, the newest version and its body whatever was written before.
   bool saveNow(Owner &owner, Stream &stream) const
   {
      const Row *row = find(mNewest);
      if (!stream.write(mHeaderId) || !stream.write(U32(mNewest)))
      {
         Con::printWarning("%s::saveStream() - Couldn't Save Stream Header/Version!", mClassName);
         return false;
      }
      if (!row || !row->write)
      {
         Con::printWarning("%s::saveStream() - Could not find handler for Version %d!", mClassName, mNewest);
         return false;
      }
      if (row->deprecated && k2dStream::warnDeprecated())
         Con::printWarning("%s::saveStream() - Saving Deprecated Version %d!", mClassName, mNewest);
      return row->write(owner, stream);
   }

private:
   const char *mClassName;
   U32 mHeaderId;
   S32 mNewest;
   std::vector<Row> mRows;
};
