// The texture manager: records, handles, loading by name, uploads, flush and resurrect,
// chunked textures, screen-copy textures and the texture script functions.
#include "dgl/gTexManager.h"

#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/resManager.h"
#include "game/demoGame.h"
#include "platform/platformAssert.h"
#include "platform/platformGL.h"
#include "platform/platformString.h"
#include "platform/platformVideo.h"

#ifndef GL_TEXTURE_MAX_LEVEL
// Part of OpenGL since 1.2; headers that stop at 1.1, such as the one shipped with Windows, do not
// define it.
#define GL_TEXTURE_MAX_LEVEL 0x813D
#endif
#ifndef GL_UNSIGNED_SHORT_5_5_5_1
#define GL_UNSIGNED_SHORT_5_5_5_1 0x8034
#endif

bool TextureManager::sForce16BitTexture = false;
bool TextureManager::sForcePalettedTexture = false;
// Has an effect only for uploads of more than one level, and only when the driver can compress;
// see formatOf.
bool TextureManager::sAllowCompression = false;
// Makes reupload define the levels anew with glTexImage2D instead of overwriting them.
bool TextureManager::sDisableSubImage = false;
bool TextureManager::sTextureTrilinear = false;
// Multiplied by the driver's maximum in upload, so 0 means no anisotropy there.
F32 TextureManager::sTextureAnisotropy = 0.0f;
// Levels skipped at the large end of the chain. Read when a texture is made, so textures already
// uploaded keep their size until they are made again.
S32 TextureManager::sMipReduction = 0;
S32 TextureManager::sSkyMipReduction = 0;
S32 TextureManager::sInteriorMipReduction = 0;
U32 TextureManager::sCompressionHint = GL_FASTEST;

namespace
{
const U32 kBucketCount = 1023;
const U32 kTileSide = 256;

// The key, not the function, identifies an entry, so the same function can be registered several
// times with different user data.
struct Callback
{
   TextureEventCallback fn;
   void* userData;
   S32 key;
};

// Buckets of named records, chained through hashNext. Null before create and after destroy;
// records without a name are not in it.
TextureRecord** gTable = nullptr;
// Every record, named or not, newest first, linked both ways through next and prev.
TextureRecord* gList = nullptr;
ChunkedTextureRecord* gChunkedList = nullptr;
std::vector<Callback> gCallbacks;
// Counts up and is not reset by destroy, so an old key cannot remove a callback registered later.
S32 gNextCallbackKey = 0;
// Handles check this on release: once it is false the records are gone and must not be touched.
bool gCreated = false;
// Pairs the two calls: flush does nothing while it is set, resurrect nothing while it is clear.
bool gFlushed = false;
// Lets uploads through during resurrect even when gRenderEnabled is off.
bool gResurrecting = false;

// Hashes the address, not the text, so a name must come from the string table, where equal names
// share one pointer. The low two bits are dropped: address 0x1000 becomes 1024 and lands in bucket
// 1.
U32 bucketOf(StringTableEntry name)
{
   return U32((uintptr_t(name) >> 2) % kBucketCount);
}

bool uploadsAllowed()
{
   // Without a GL library (a game that never opened a window) there is nothing to send to.
   return (gRenderEnabled || gResurrecting) && GLBinding::isLoaded();
}

// A power of two has one bit set, and taking 1 away clears it: 64 & 63 is 0, while 96 & 95 is 64.
// Zero is refused separately.
bool isPow2(U32 v)
{
   return v && !(v & (v - 1));
}

// 0 and 1 give 1, 100 gives 128, and a power of two gives itself.
U32 nextPow2(U32 v)
{
   U32 p = 1;
   while (p < v)
      p <<= 1;
   return p;
}

bool hasMipChain(U32 type)
{
   // The range test depends on the order of the type constants; a type inserted between
   // SkyMipTexture and ClearBorderMipTexture gets a mip chain too.
   return type == RegisteredBitmapTexture || type == HeldTexture || (type >= SkyMipTexture && type <= ClearBorderMipTexture);
}

/// Types that send only level 0 and use single-level filters.
bool levelZeroOnly(U32 type)
{
   // Also tied to the order of the constants: each type numbered up to BitmapOnlyTexture counts.
   return type <= BitmapOnlyTexture || type == VolatileTexture;
}

// Name, type and clamp together are the key, so one image can have several records. Names are
// compared by pointer and must be interned; a null name never matches.
TextureRecord* findRecord(StringTableEntry name, U32 type, bool clamp)
{
   if (!gTable || !name)
      return nullptr;
   for (TextureRecord* r = gTable[bucketOf(name)]; r; r = r->hashNext)
      if (r->texFileName == name && r->type == type && r->clamp == clamp)
         return r;
   return nullptr;
}

// Takes a record out of both the list and its hash bucket without freeing it. The name must still
// be set, as it picks the bucket.
void unlinkRecord(TextureRecord* rec)
{
   if (rec->prev)
      rec->prev->next = rec->next;
   else if (gList == rec)
      gList = rec->next;
   if (rec->next)
      rec->next->prev = rec->prev;
   if (rec->texFileName && gTable)
   {
      // Walks the links rather than the records, so the first record of a bucket needs no special
      // case.
      for (TextureRecord** w = &gTable[bucketOf(rec->texFileName)]; *w; w = &(*w)->hashNext)
         if (*w == rec)
         {
            *w = rec->hashNext;
            break;
         }
   }
   rec->next = rec->prev = rec->hashNext = nullptr;
}

// The names are set to 0 even when GL cannot be called, so the next upload generates new ones.
void deleteGLNames(TextureRecord* rec)
{
   if (uploadsAllowed())
   {
      if (rec->texGLName)
         glDeleteTextures(1, &rec->texGLName);
      if (rec->detailGLName)
         glDeleteTextures(1, &rec->detailGLName);
   }
   rec->texGLName = rec->detailGLName = 0;
}

void notify(U32 event)
{
   // A callback may remove itself: walk a copy.
   const std::vector<Callback> callbacks = gCallbacks;
   for (const Callback& c : callbacks)
      c.fn(event, c.userData);
}

//-----------------------------------------------------------------------------
// Upload
//-----------------------------------------------------------------------------

bool palettedTexturesUsable()
{
   return gGLState.palettedTexture && !gGLState.suppressPalettedTexture;
}

/// A bitmap whose sides are not powers of two, copied into the next power-of-two sizes
/// (level 0 only) with its last column and row repeated.
GBitmap* padToPow2(const GBitmap* bmp)
{
   const U32 w = bmp->getWidth(), h = bmp->getHeight(), pw = nextPow2(w), ph = nextPow2(h);
   GBitmap* padded = new GBitmap;
   // If the larger bitmap cannot be allocated the caller gets null and still owns the source.
   if (!padded->allocate(pw, ph, false, bmp->getFormat()))
   {
      delete padded;
      return nullptr;
   }
   const U32 bpp = bmp->getBytesPerPixel();
   for (U32 y = 0; y < ph; y++)
   {
      // A 100 x 60 bitmap becomes 128 x 64: rows 60 to 63 repeat row 59, and columns 100 to 127
      // repeat column 99. Filtering at the image's edge then blends with its own colour instead of
      // undefined pixels.
      const U8* src = bmp->getAddress(0, S32(y < h ? y : h - 1));
      U8* dst = padded->getAddress(0, S32(y));
      std::memcpy(dst, src, size_t(w) * bpp);
      for (U32 x = w; x < pw; x++)
         std::memcpy(dst + size_t(x) * bpp, src + size_t(w - 1) * bpp, bpp);
   }
   if (bmp->getPalette())
   {
      // A copy, so the two bitmaps do not share one palette object.
      GPalette* copy = new GPalette(*bmp->getPalette());
      padded->setPalette(copy);
   }
   return padded;
}

/// A Palettized bitmap's levels through its palette as RGBA (for GL without paletted
/// textures).
GBitmap* expandPalette(const GBitmap* bmp)
{
   GBitmap* out = new GBitmap;
   // The palette is tested first, so a bitmap without one fails before pixels are allocated. The
   // caller owns the result.
   if (!bmp->getPalette() || !out->allocate(bmp->getWidth(), bmp->getHeight(), bmp->getNumMipLevels() > 1, GBitmap::RGBA))
   {
      delete out;
      return nullptr;
   }
   // The smaller of the two level counts, so neither chain is read or written past its end.
   const U32 levels = out->getNumMipLevels() < bmp->getNumMipLevels() ? out->getNumMipLevels() : bmp->getNumMipLevels();
   for (U32 l = 0; l < levels; l++)
   {
      const U8* src = bmp->getBits(l);
      U8* dst = out->getBits(l);
      for (U32 i = 0, n = bmp->getWidth(l) * bmp->getHeight(l); i < n; i++, dst += 4)
      {
         const ColorI& c = bmp->getPalette()->getColor(src[i]);
         dst[0] = c.red;
         dst[1] = c.green;
         dst[2] = c.blue;
         dst[3] = c.alpha;
      }
   }
   return out;
}

// format and type describe the bytes handed over; internal asks the driver how to store them.
struct UploadFormat
{
   GLenum format, type, internal;
};

UploadFormat formatOf(const GBitmap* bmp, bool mipmapped)
{
   // A single level is never compressed, whatever the preference, so unmipmapped images keep their
   // exact colours.
   const bool compress = mipmapped && TextureManager::sAllowCompression && gGLState.textureCompression &&
                         !gGLState.suppressTextureCompression;
   switch (bmp->getFormat())
   {
      case GBitmap::Palettized: return {GL_COLOR_INDEX, GL_UNSIGNED_BYTE, GL_COLOR_INDEX8_EXT};
      // GL takes intensity only as an internal format; the bytes go as luminance.
      case GBitmap::Intensity: return {GL_LUMINANCE, GL_UNSIGNED_BYTE, GL_INTENSITY};
      case GBitmap::RGB:
         // Compression takes precedence over the 16-bit preference, which in turn replaces the
         // 8-bit format.
         return {GL_RGB, GL_UNSIGNED_BYTE,
                 GLenum(compress ? GL_COMPRESSED_RGB_ARB : TextureManager::sForce16BitTexture ? GL_RGB5 : GL_RGB8)};
      case GBitmap::RGBA:
         return {GL_RGBA, GL_UNSIGNED_BYTE,
                 GLenum(compress ? GL_COMPRESSED_RGBA_ARB : TextureManager::sForce16BitTexture ? GL_RGBA4 : GL_RGBA8)};
      case GBitmap::Alpha: return {GL_ALPHA, GL_UNSIGNED_BYTE, GL_ALPHA};
      case GBitmap::Luminance: return {GL_LUMINANCE, GL_UNSIGNED_BYTE, GL_LUMINANCE};
      default: return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, GL_RGB5_A1};
   }
}

/// Sends levels first..last of a bitmap to the bound texture as GL levels 0, 1, ...
void sendLevels(const GBitmap* bmp, U32 first, U32 last, bool subImage)
{
   // More than one level to send counts as mipmapped, which is what allows compression.
   const UploadFormat f = formatOf(bmp, last > first);
   for (U32 l = first; l <= last; l++)
   {
      // Levels are renumbered from 0: sending 2 to 8 fills GL levels 0 to 6, so the reduced image
      // is the full size as far as GL knows.
      const GLint level = GLint(l - first);
      const GLsizei w = GLsizei(bmp->getWidth(l)), h = GLsizei(bmp->getHeight(l));
      U32 packedFormat = 0, packedType = 0;
      // A packed copy brings its own format and type, which replace those of formatOf. It belongs
      // to this loop and is freed after the level is sent.
      U16* packed = bmp->upload16Bit ? bmp->packLevelTo16Bit(l, packedFormat, packedType) : nullptr;
      const void* pixels = packed ? static_cast<const void*>(packed) : static_cast<const void*>(bmp->getBits(l));
      const GLenum format = packed ? GLenum(packedFormat) : f.format, type = packed ? GLenum(packedType) : f.type;
      if (subImage)
         glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, format, type, pixels);
      else
         glTexImage2D(GL_TEXTURE_2D, level, GLint(packed ? packedFormat : f.internal), w, h, 0, format, type, pixels);
      delete[] packed;
   }
   // Tells GL where the chain ends. Without it a chain that stops before 1 x 1 is incomplete, and
   // a mipmapping filter would leave the texture unusable.
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(last - first));
}

// Works on the bound texture, so it must follow the bind. Other formats, and bitmaps without a
// palette, are left alone.
void loadPalette(const GBitmap* bmp)
{
   if (bmp->getFormat() == GBitmap::Palettized && bmp->getPalette())
      glColorTableEXT(GL_TEXTURE_2D, bmp->getPalette()->getPaletteType() == GPalette::RGB ? GL_RGB : GL_RGBA, 256, GL_RGBA,
                      GL_UNSIGNED_BYTE, bmp->getPalette()->getColors());
}

// Trilinear blends between two levels; the other filter takes the nearest level and can show a
// visible step where levels change.
GLenum mipmappedMinFilter(bool trilinear)
{
   return trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
}

void setWrap(bool clamp)
{
   // GL_CLAMP can blend the border colour into the outer texels, so clamping to the edge is
   // preferred when the driver has it.
   const GLint wrap = !clamp ? GL_REPEAT : gGLState.edgeClamp ? GL_CLAMP_TO_EDGE : GL_CLAMP;
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

F32 clampAnisotropy(F32 v)
{
   // A reported maximum below 1 counts as 1, so the result lies between 1 (no anisotropy) and the
   // maximum.
   const F32 maximum = gGLState.maxAnisotropy >= 1.0f ? gGLState.maxAnisotropy : 1.0f;
   return v < 1.0f ? 1.0f : v > maximum ? maximum : v;
}

/// Uploads a bitmap from level r into the record's texture; true when it has a GL name.
bool upload(TextureRecord* rec, const GBitmap* source, U32 r)
{
   if (!uploadsAllowed() || !source || !source->getBits())
      return false;
   // An existing name is kept and its levels are defined anew. The binding is not put back
   // afterwards, so callers must bind what they draw with next.
   if (!rec->texGLName)
      glGenTextures(1, &rec->texGLName);
   if (!rec->texGLName)
      return false;
   glBindTexture(GL_TEXTURE_2D, rec->texGLName);
   // Rows are packed without gaps: three RGB pixels take 9 bytes, while GL's default alignment of
   // 4 would expect 12.
   glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

   GBitmap* expanded = nullptr;
   const GBitmap* bmp = source;
   // Expansion comes before padding, so a palette is gone before pixels are repeated unless the
   // driver takes paletted textures.
   if (bmp->getFormat() == GBitmap::Palettized && !palettedTexturesUsable())
      bmp = expanded = expandPalette(bmp);
   GBitmap* padded = nullptr;
   if (bmp && (!isPow2(bmp->getWidth()) || !isPow2(bmp->getHeight())))
   {
      bmp = padded = padToPow2(bmp);
      // The padded copy has only level 0, so the requested reduction no longer applies.
      r = 0;
   }
   // Null when either conversion failed. The expanded copy may still exist if only the padding
   // failed, so it is freed here.
   if (!bmp)
   {
      delete expanded;
      return false;
   }

   // True also when r is already the smallest level. With 9 levels and r = 2, levels 2 to 8 are
   // sent instead.
   const bool single = padded || levelZeroOnly(rec->type) || r + 1 >= bmp->getNumMipLevels();
   const U32 last = single ? r : bmp->getNumMipLevels() - 1;
   loadPalette(bmp);
   sendLevels(bmp, r, last, false);

   // The flag lives on the record, so nearest filtering survives a flush as long as the record
   // does.
   if (rec->filterNearest)
   {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
   }
   else
   {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      if (single)
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      else
      {
         const bool trilinear = TextureManager::sTextureTrilinear || rec->type == HalvedMipTexture ||
                                rec->type == InvertedHalvedMipTexture;
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmappedMinFilter(trilinear));
         // With a driver maximum of 16 and a setting of 0.5 this asks for 16 x 0.5 + 1 = 9; a
         // setting of 0 gives 1, and 1 gives 17, cut to 16.
         if (gGLState.anisotropicFilter)
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                            clampAnisotropy(gGLState.maxAnisotropy * TextureManager::sTextureAnisotropy + 1.0f));
      }
   }
   setWrap(rec->clamp);

   // Detail texture: the levels from four below the first one sent.
   if ((rec->type == HeldTexture || rec->type == InteriorMipTexture) && !single && bmp->getNumMipLevels() > r + 4)
   {
      // The condition leaves at least one level to send: with 9 levels and r = 2 the detail
      // texture gets levels 6 to 8.
      if (!rec->detailGLName)
         glGenTextures(1, &rec->detailGLName);
      glBindTexture(GL_TEXTURE_2D, rec->detailGLName);
      loadPalette(bmp);
      sendLevels(bmp, r + 4, bmp->getNumMipLevels() - 1, false);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmappedMinFilter(TextureManager::sTextureTrilinear));
      setWrap(rec->clamp);
   }
   else if (rec->detailGLName)
   {
      // The record had a detail texture from an earlier upload, but the present bitmap or type
      // does not give one.
      glDeleteTextures(1, &rec->detailGLName);
      rec->detailGLName = 0;
   }
   delete padded;
   delete expanded;
   return true;
}

/// The first level sent for a type.
U32 mipReduction(const GBitmap* bmp, U32 type)
{
   const U32 levels = bmp->getNumMipLevels();
   // These types are always sent from level 0, as is a bitmap with a single level. The range test
   // depends on the order of the type constants.
   if (levels < 2 || levelZeroOnly(type) || type == CallerBitmapTexture ||
       (type >= HalvedMipTexture && type <= FullMipTexture))
      return 0;
   const S32 wanted = type == SkyMipTexture        ? TextureManager::sSkyMipReduction
                      : type == InteriorMipTexture ? TextureManager::sInteriorMipReduction
                                                   : TextureManager::sMipReduction;
   // Capped so that the smallest level is still sent: a reduction of 5 on a chain of 3 levels
   // gives 2.
   return wanted <= 0 ? 0 : U32(wanted) < levels - 1 ? U32(wanted) : levels - 1;
}

// When name, type and clamp match, the same record is filled again, so handles that point at it
// show the new image. Its reference count and filter flag are not touched.
TextureRecord* newOrReusedRecord(StringTableEntry name, GBitmap* bitmap, U32 type, bool clamp)
{
   TextureRecord* rec = findRecord(name, type, clamp);
   if (rec)
   {
      // resurrect can pass in the record's own bitmap, which must not be deleted here.
      if (rec->bitmap && rec->bitmap != bitmap)
         delete rec->bitmap;
      rec->bitmap = nullptr;
      // The old GL names go before the new bitmap is sent; upload then generates fresh ones.
      deleteGLNames(rec);
   }
   else
   {
      rec = new TextureRecord;
      rec->type = type;
      rec->clamp = clamp;
      rec->texFileName = name;
      rec->next = gList;
      if (gList)
         gList->prev = rec;
      gList = rec;
      // An unnamed record is only in the list; it can be reached through its handles but never
      // found by name.
      if (name && gTable)
      {
         const U32 b = bucketOf(name);
         rec->hashNext = gTable[b];
         gTable[b] = rec;
      }
   }
   rec->bitmap = bitmap;
   // The texture size is rounded up to powers of two as upload pads it, while the bitmap size
   // keeps the image's real extent: 100 x 60 is stored as 128 x 64.
   rec->texWidth = nextPow2(bitmap->getWidth());
   rec->texHeight = nextPow2(bitmap->getHeight());
   rec->bitmapWidth = bitmap->getWidth();
   rec->bitmapHeight = bitmap->getHeight();
   rec->holding = type == HeldTexture;
   return rec;
}

ChunkedTextureRecord* cutChunked(StringTableEntry name, GBitmap* bmp, bool keep);
}

//-----------------------------------------------------------------------------
// Manager
//-----------------------------------------------------------------------------

void TextureManager::create()
{
   AssertISV(!gCreated, "TextureManager::create - already created!");
   // The parentheses set every bucket to null, which the lookups rely on.
   gTable = new TextureRecord*[kBucketCount]();
   gCreated = true;
   gFlushed = gResurrecting = false;
   // These variables write straight into the settings. Nothing is uploaded on a change;
   // flushTextureCache applies them to existing textures.
   Con::bindVariable("$pref::OpenGL::force16BitTexture", TypeBool, &sForce16BitTexture);
   Con::bindVariable("$pref::OpenGL::forcePalettedTexture", TypeBool, &sForcePalettedTexture);
   Con::bindVariable("$pref::OpenGL::allowCompression", TypeBool, &sAllowCompression);
   Con::bindVariable("$pref::OpenGL::disableSubImage", TypeBool, &sDisableSubImage);
   Con::bindVariable("$pref::OpenGL::textureTrilinear", TypeBool, &sTextureTrilinear);
   Con::bindVariable("$pref::OpenGL::textureAnisotropy", TypeF32, &sTextureAnisotropy);
}

bool TextureManager::isCreated()
{
   return gCreated;
}

bool TextureManager::isFlushed()
{
   return gFlushed;
}

TextureRecord* TextureManager::getFirstRecord()
{
   return gList;
}

void TextureManager::preDestroy()
{
   AssertISV(gCreated, "TextureManager::preDestroy - nothing to destroy!");
   // Must run before destroy and while the GL context still exists: destroy frees the listed
   // records without deleting their GL names. The records stay, only their names become 0.
   for (TextureRecord* r = gList; r; r = r->next)
      deleteGLNames(r);
}

void TextureManager::destroy()
{
   AssertISV(gCreated, "TextureManager::destroy - nothing to destroy!");
   // Chunked textures go first, while gCreated is still true and the tile records exist, because
   // their handles release those records through the normal path.
   while (gChunkedList)
      freeChunkedRecord(gChunkedList);
   while (gList)
   {
      TextureRecord* r = gList;
      unlinkRecord(r);
      // A bitmap of this type belongs to whoever made the texture.
      if (r->type != CallerBitmapTexture)
         delete r->bitmap;
      delete r;
   }
   delete[] gTable;
   gTable = nullptr;
   gCallbacks.clear();
   // From here on a handle that outlives the manager releases nothing.
   gCreated = false;
}

// Frees without looking at the reference count, so callers must know that no handle points at the
// record any more. Unlinking comes before the delete because the name is needed to find the
// bucket.
void TextureManager::freeRecord(TextureRecord* rec)
{
   deleteGLNames(rec);
   delete rec->bitmap;
   unlinkRecord(rec);
   delete rec;
}

TextureRecord* TextureManager::makeTexture(const char* name, GBitmap* bitmap, U32 type, bool clamp)
{
   // The bitmap is taken over even when no texture is made, so it is deleted here unless it is the
   // caller's own type.
   if (!gCreated || !bitmap || !bitmap->getBits())
   {
      if (type != CallerBitmapTexture)
         delete bitmap;
      return nullptr;
   }
   if (type == InvertedHalvedMipTexture || type == HalvedMipTexture)
   {
      // Every byte is halved in place: 200 becomes 100, or 27 when inverted first (255 - 200 = 55,
      // then halved). Done before the mips are built, so the smaller levels come from the changed
      // bytes.
      U8* p = bitmap->getBits();
      for (U32 i = 0, n = bitmap->getLevelSize(0); i < n; i++)
         p[i] = U8((type == InvertedHalvedMipTexture ? U8(~p[i]) : p[i]) >> 1);
   }
   // Interned because records are compared by name pointer.
   TextureRecord* rec = newOrReusedRecord(name ? StringTable->insert(name) : nullptr, bitmap, type, clamp);

   // Palette indices cannot be averaged into smaller levels, so a Palettized bitmap keeps the
   // levels it came with.
   if (bitmap->getFormat() != GBitmap::Palettized && hasMipChain(type))
      bitmap->buildMips(type == ClearBorderMipTexture);
   // Must follow buildMips, since the reduction is limited by the number of levels.
   const U32 r = mipReduction(bitmap, type);
   rec->downloadedWidth = bitmap->getWidth(r);
   rec->downloadedHeight = bitmap->getHeight(r);
   if (type != BitmapOnlyTexture)
      upload(rec, bitmap, r);

   // Ownership after the upload: the caller's bitmap goes back to the caller, the keeping types
   // leave it on the record, and for the others it is deleted. The record's pointer must be
   // cleared in the first and last case, or freeRecord would delete the bitmap again.
   if (type == CallerBitmapTexture)
      rec->bitmap = nullptr;
   else if (type != KeepBitmapTexture && type != BitmapOnlyTexture)
   {
      delete bitmap;
      rec->bitmap = nullptr;
   }
   return rec;
}

TextureRecord* TextureManager::addBitmapTexture(const char* name, GBitmap* bitmap, bool clamp)
{
   // Unlike makeTexture, a failed call leaves the bitmap with the caller. On success the record
   // keeps it, for reupload and resurrect.
   if (!gCreated || !bitmap || !bitmap->getBits())
      return nullptr;
   TextureRecord* rec = newOrReusedRecord(name ? StringTable->insert(name) : nullptr, bitmap, RegisteredBitmapTexture, clamp);
   rec->downloadedWidth = rec->texWidth;
   rec->downloadedHeight = rec->texHeight;
   // Sent from level 0, so the mip reduction settings do not apply. No levels are built here
   // either; the bitmap's own are used.
   upload(rec, bitmap, 0);
   return rec;
}

GBitmap* TextureManager::loadBitmapFile(const char* name, bool parentSearch)
{
   if (!name || !*name || !gResourceManager)
      return nullptr;
   // Tried in this order until one loads as a bitmap. Both lists must have six entries, because
   // the loop counts to 6 for either.
   static const char* const kPlain[] = {"", ".jpg", ".png", ".gif", ".bmp", ""};
   static const char* const kPaletted[] = {"", ".bm8", ".bmp", ".jpg", ".png", ".gif"};
   const bool paletted = sForcePalettedTexture && gGLState.palettedTexture;
   const char* const* order = paletted ? kPaletted : kPlain;

   GBitmap* bmp = nullptr;
   const char* foundExt = nullptr;
   for (U32 i = 0; i < 6 && !bmp; i++)
   {
      const std::string file = std::string(name) + order[i];
      if (!gResourceManager->find(file.c_str()))
         continue;
      // Uncached, so the bitmap belongs to the caller, who may change or delete it. A file that
      // turns out to be another kind of resource is deleted and the search goes on.
      ResourceInstance* inst = gResourceManager->loadUncached(file.c_str());
      bmp = dynamic_cast<GBitmap*>(inst);
      if (!bmp)
         delete inst;
      else
         foundExt = order[i];
   }

   // JPEG has no alpha channel, so a .jpg colour image can be joined by a second one that holds
   // it. This is skipped in the paletted order and for images that are not RGB.
   if (bmp && !paletted && !std::strcmp(foundExt, ".jpg") && bmp->getFormat() == GBitmap::RGB)
   {
      const std::string alphaName = std::string(name) + ".alpha.jpg";
      ResourceInstance* inst = gResourceManager->find(alphaName.c_str()) ? gResourceManager->loadUncached(alphaName.c_str()) : nullptr;
      GBitmap* alpha = dynamic_cast<GBitmap*>(inst);
      if (!alpha)
         delete inst;
      else if (alpha->getWidth() == bmp->getWidth() && alpha->getHeight() == bmp->getHeight() && alpha->getBytesPerPixel() == 1)
      {
         // Colour comes from the first file and alpha from the second, one byte per pixel. An
         // alpha image of another size or depth is ignored and the colour image stays RGB.
         GBitmap* merged = new GBitmap(bmp->getWidth(), bmp->getHeight(), false, GBitmap::RGBA);
         const U8* c = bmp->getBits();
         const U8* a = alpha->getBits();
         U8* out = merged->getBits();
         for (U32 i = 0, n = bmp->getWidth() * bmp->getHeight(); i < n; i++, c += 3, out += 4)
         {
            out[0] = c[0];
            out[1] = c[1];
            out[2] = c[2];
            out[3] = a[i];
         }
         delete bmp;
         bmp = merged;
      }
      delete alpha;
   }

   std::string shorter;
   // Each round removes one folder from the name, and the recursion stops when dropInnermostFolder
   // finds none to remove.
   if (!bmp && parentSearch && dropInnermostFolder(name, shorter))
      return loadBitmapFile(shorter.c_str(), true);
   return bmp;
}

TextureRecord* TextureManager::findOrLoadTexture(const char* name, U32 type, bool clamp, bool noFallback)
{
   if (!gCreated || !name || !*name)
      return nullptr;
   StringTableEntry interned = StringTable->insert(name);
   // An existing record is returned without reading the disk, even if its texture is flushed at
   // the moment.
   if (TextureRecord* existing = findRecord(interned, type, clamp))
      return existing;

   GBitmap* bmp = loadBitmapFile(interned, false);
   if (!bmp)
   {
      std::string shorter;
      // The parent folder is searched through this function, so an image found there is recorded
      // under the shorter name and shared by every subfolder that asks for it.
      if (dropInnermostFolder(interned, shorter))
         if (TextureRecord* parent = findOrLoadTexture(shorter.c_str(), type, clamp, true))
            return parent;
   }
   if (!bmp)
   {
      // The recursive calls stop here silently; only the outermost one goes on and reports the
      // missing texture.
      if (noFallback)
         return nullptr;
      bmp = loadBitmapFile(interned, true);
      if (!bmp)
      {
         Con::printError("Could not locate texture: %s", interned);
         return nullptr;
      }
   }
   return makeTexture(interned, bmp, type, clamp);
}

S32 TextureManager::addEventCallback(TextureEventCallback callback, void* userData)
{
   gCallbacks.push_back({callback, userData, gNextCallbackKey});
   // The caller must keep the key, as it is the only way to remove the callback. It is registered
   // under the value before the increment.
   return gNextCallbackKey++;
}

void TextureManager::removeEventCallback(S32 key)
{
   // Keys are unique, so the first match is the only one; an unknown key is ignored.
   for (size_t i = 0; i < gCallbacks.size(); i++)
      if (gCallbacks[i].key == key)
      {
         gCallbacks.erase(gCallbacks.begin() + std::ptrdiff_t(i));
         return;
      }
}

S32 TextureManager::clearHolds()
{
   S32 freed = 0;
   for (TextureRecord* r = gList; r;)
   {
      // Read before the record may be deleted.
      TextureRecord* next = r->next;
      if (r->holding)
      {
         // A record still in use only loses its hold, and its last handle then frees it. It is not
         // part of the returned count.
         if (r->refCount > 0)
            r->holding = false;
         else
         {
            freeRecord(r);
            freed++;
         }
      }
      r = next;
   }
   return freed;
}

//-----------------------------------------------------------------------------
// Flush and resurrect
//-----------------------------------------------------------------------------

namespace
{
void freeTiles(ChunkedTextureRecord* rec)
{
   // Destroying the handles gives up their references, which frees the tile textures nothing else
   // uses. The null pointer makes tileTexture return an empty handle until new tiles are cut.
   delete[] rec->tiles;
   rec->tiles = nullptr;
}

ChunkedTextureRecord* cutChunked(StringTableEntry name, GBitmap* bmp, bool keep)
{
   ChunkedTextureRecord* rec = nullptr;
   for (ChunkedTextureRecord* w = gChunkedList; w && name; w = w->next)
      if (w->texFileName == name && w->bitmap)
      {
         rec = w;
         break;
      }
   if (rec)
   {
      if (rec->bitmap != bmp)
         delete rec->bitmap;
      rec->bitmap = nullptr;
   }
   else
   {
      rec = new ChunkedTextureRecord;
      rec->texFileName = name;
      rec->next = gChunkedList;
      gChunkedList = rec;
   }
   freeTiles(rec);
   rec->width = bmp->getWidth();
   rec->height = bmp->getHeight();
   // Rounded up: a width of 600 gives (600 + 255) / 256 = 3 columns. A side of 0 still counts as
   // one.
   rec->columns = rec->width ? (rec->width + kTileSide - 1) / kTileSide : 1;
   rec->rows = rec->height ? (rec->height + kTileSide - 1) / kTileSide : 1;
   rec->tiles = new TextureRef[rec->columns * rec->rows];
   for (U32 row = 0; row < rec->rows; row++)
      for (U32 col = 0; col < rec->columns; col++)
      {
         const U32 x = col * kTileSide, y = row * kTileSide;
         // Tiles at the right and bottom edge keep only what is left: the third column of a 600
         // wide image is 600 - 512 = 88 pixels. upload pads it to 128.
         const U32 w = rec->width - x < kTileSide ? rec->width - x : kTileSide;
         const U32 h = rec->height - y < kTileSide ? rec->height - y : kTileSide;
         GBitmap* tile = new GBitmap(w, h, false, bmp->getFormat());
         tile->copyRect(bmp, RectI(S32(x), S32(y), S32(w), S32(h)), Point2I(0, 0));
         if (bmp->getPalette())
            tile->setPalette(new GPalette(*bmp->getPalette()));
         // Tiles are stored row by row, so column 2 of row 1 with 3 columns is entry 5. They have
         // no name, so they are never found by a lookup, and makeTexture takes the tile bitmap
         // over.
         rec->tiles[col + row * rec->columns] = TextureRef(TextureManager::makeTexture(nullptr, tile, PlainTexture, true));
      }
   // The source bitmap is taken over in both cases: kept for cutting the tiles again, or deleted.
   if (keep)
      rec->bitmap = bmp;
   else
      delete bmp;
   return rec;
}
}

void TextureManager::flush()
{
   if (gFlushed || !gCreated)
      return;
   gFlushed = true;
   // Told first, while the records still have their GL names. Callbacks may free records, so this
   // comes before the list is walked.
   notify(TextureFlushed);
   for (ChunkedTextureRecord* c = gChunkedList; c; c = c->next)
      freeTiles(c);
   // The names are collected so that one GL call deletes them all.
   std::vector<GLuint> names;
   for (TextureRecord* r = gList; r; r = r->next)
   {
      if (r->type == BitmapOnlyTexture)
         continue;
      if (r->texGLName)
         names.push_back(r->texGLName);
      if (r->detailGLName)
         names.push_back(r->detailGLName);
      // With 0 in place the record counts as having no texture, and the next upload asks for a new
      // name.
      r->texGLName = r->detailGLName = 0;
   }
   if (!names.empty())
      glDeleteTextures(GLsizei(names.size()), names.data());
}

void TextureManager::resurrect()
{
   if (!gFlushed || !gCreated)
      return;
   gFlushed = false;
   // Must be set before the first upload, and stays set through the last notification so that
   // callbacks can upload as well.
   gResurrecting = true;
   for (ChunkedTextureRecord* c = gChunkedList; c; c = c->next)
      freeTiles(c);
   notify(TextureResurrecting);

   for (TextureRecord* r = gList; r; r = r->next)
   {
      // The first type never has a GL texture; the second is left for its owner to fill again.
      if (r->type == BitmapOnlyTexture || r->type == VolatileTexture)
         continue;
      if (r->bitmap && r->type == RegisteredBitmapTexture)
      {
         // The registered bitmap is the image itself, so it is sent again from memory and no file
         // is read.
         upload(r, r->bitmap, 0);
         continue;
      }
      if (r->bitmap && r->type != KeepBitmapTexture)
      {
         makeTexture(r->texFileName, r->bitmap, r->type, r->clamp);
         continue;
      }
      if (r->bitmap)
      {
         // The kept bitmap is dropped in favour of a new read of the named file.
         delete r->bitmap;
         r->bitmap = nullptr;
      }
      // Without a name there is nothing to load it from: the record stays without a
      // texture until it is made again.
      if (!r->texFileName)
         continue;
      GBitmap* bmp = loadBitmapFile(r->texFileName, true);
      if (!bmp)
      {
         // Only this record stays without a texture; the loop goes on with the next.
         Con::printError("Error resurrecting the texture cache.\nPossible cause: a bitmap was deleted during the course of gameplay.");
         continue;
      }
      // The same name, type and clamp lead back to this record, so existing handles stay valid.
      makeTexture(r->texFileName, bmp, r->type, r->clamp);
      // makeTexture leaves a bitmap of this type to its caller, which here is this loop.
      if (r->type == CallerBitmapTexture)
         delete bmp;
   }

   for (ChunkedTextureRecord* c = gChunkedList; c; c = c->next)
   {
      if (c->bitmap)
         cutChunked(c->texFileName, c->bitmap, true);
      else if (GBitmap* bmp = loadBitmapFile(c->texFileName, true))
         cutChunked(c->texFileName, bmp, false);
   }
   // Sent after the other textures are back; DynamicTexture rebuilds its own at this point.
   notify(TextureResurrected);
   gResurrecting = false;
}

//-----------------------------------------------------------------------------
// Chunked textures
//-----------------------------------------------------------------------------

ChunkedTextureRecord* TextureManager::loadChunkedTexture(const char* name)
{
   if (!gCreated || !name)
      return nullptr;
   StringTableEntry interned = StringTable->insert(name);
   // One record per name is shared. The reference is counted by ChunkedTextureRef, not here.
   for (ChunkedTextureRecord* c = gChunkedList; c; c = c->next)
      if (c->texFileName == interned)
         return c;
   GBitmap* bmp = loadBitmapFile(interned, true);
   return bmp ? cutChunked(interned, bmp, false) : nullptr;
}

void TextureManager::freeChunkedRecord(ChunkedTextureRecord* rec)
{
   for (ChunkedTextureRecord** w = &gChunkedList; *w; w = &(*w)->next)
      if (*w == rec)
      {
         *w = rec->next;
         break;
      }
   // The tiles are released through their handles, so a tile that a TextureRef still holds
   // outlives the chunked record.
   freeTiles(rec);
   delete rec->bitmap;
   delete rec;
}

ChunkedTextureRef::ChunkedTextureRef(const char* name) : mRecord(TextureManager::loadChunkedTexture(name))
{
   addRef();
}

ChunkedTextureRef::ChunkedTextureRef(ChunkedTextureRecord* record) : mRecord(record)
{
   addRef();
}

ChunkedTextureRef::ChunkedTextureRef(const ChunkedTextureRef& other) : mRecord(other.mRecord)
{
   addRef();
}

ChunkedTextureRef& ChunkedTextureRef::operator=(const ChunkedTextureRef& other)
{
   // Assigning a handle to the same record must do nothing; releasing first could free the record
   // when the count is 1.
   if (other.mRecord != mRecord)
   {
      ChunkedTextureRecord* incoming = other.mRecord;
      release();
      mRecord = incoming;
      addRef();
   }
   return *this;
}

void ChunkedTextureRef::addRef()
{
   if (mRecord)
      mRecord->refCount++;
}

void ChunkedTextureRef::release()
{
   if (!mRecord)
      return;
   // After destroy the record no longer exists, so the count is touched only while the manager is
   // up.
   if (gCreated && --mRecord->refCount == 0)
      TextureManager::freeChunkedRecord(mRecord);
   mRecord = nullptr;
}

TextureRef ChunkedTextureRef::tileTexture(U32 column, U32 row) const
{
   TextureRef out;
   tileTexture(out, column, row);
   return out;
}

void ChunkedTextureRef::tileTexture(TextureRef& out, U32 column, U32 row) const
{
   // Covers the time between flush and resurrect, when there are no tiles, as well as positions
   // outside the image; both give an empty handle.
   if (!mRecord || !mRecord->tiles || column >= mRecord->columns || row >= mRecord->rows)
      out = TextureRef();
   else
      out = mRecord->tiles[column + row * mRecord->columns];
}

//-----------------------------------------------------------------------------
// Handles
//-----------------------------------------------------------------------------

TextureRef::TextureRef(TextureRecord* record) : mRecord(record)
{
   addRef();
}

TextureRef::TextureRef(const TextureRef& other) : mRecord(other.mRecord)
{
   addRef();
}

// A name that cannot be found leaves the handle empty.
TextureRef::TextureRef(const char* name, U32 type, bool clamp)
   : mRecord(TextureManager::findOrLoadTexture(name, type, clamp))
{
   addRef();
}

TextureRef::TextureRef(const char* name, GBitmap* bitmap, bool clamp)
   : mRecord(TextureManager::addBitmapTexture(name, bitmap, clamp))
{
   addRef();
}

// Hands the bitmap over on the terms of makeTexture, so it may already be deleted when the
// constructor returns.
TextureRef::TextureRef(const char* name, GBitmap* bitmap, U32 type, bool clamp)
   : mRecord(TextureManager::makeTexture(name, bitmap, type, clamp))
{
   addRef();
}

TextureRef& TextureRef::operator=(const TextureRef& other)
{
   if (other.mRecord != mRecord)
   {
      TextureRecord* incoming = other.mRecord;
      if (incoming)
         incoming->refCount++;
      release();
      mRecord = incoming;
   }
   return *this;
}

bool TextureRef::assignByName(const char* name, U32 type, bool clamp)
{
   TextureRecord* incoming = TextureManager::findOrLoadTexture(name, type, clamp);
   // The new reference is counted before the old one is dropped, because the name may lead to the
   // record already held. A count of 1 then goes to 2 and back to 1, instead of reaching 0 and
   // freeing the record about to be used.
   if (incoming)
      incoming->refCount++;
   release();
   mRecord = incoming;
   return mRecord != nullptr;
}

void TextureRef::addRef()
{
   if (mRecord)
      mRecord->refCount++;
}

void TextureRef::release()
{
   if (!mRecord)
      return;
   TextureRecord* rec = mRecord;
   // Cleared before the record may be freed, so the handle never points at a deleted record.
   mRecord = nullptr;
   if (!gCreated)
      return;
   rec->refCount--;
   // A held texture stays in memory at a count of 0 until clearHolds; only a negative count is an
   // error.
   if (rec->holding)
      AssertISV(rec->refCount >= 0, avar("Texture holding out of balance: %d (0x%x)", rec->refCount, rec->refCount));
   else if (rec->refCount <= 0)
      TextureManager::freeRecord(rec);
}

void TextureRef::setFilterNearest()
{
   if (!mRecord)
      return;
   // Remembered on the record for later uploads, and so shared by every handle to it. A texture
   // already in GL is changed at once below.
   mRecord->filterNearest = true;
   if (mRecord->texGLName)
   {
      glBindTexture(GL_TEXTURE_2D, mRecord->texGLName);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
   }
}

void TextureRef::reupload()
{
   // Needs the bitmap in memory, so it does nothing for types whose bitmap was deleted after the
   // upload.
   if (!mRecord || !mRecord->bitmap || !uploadsAllowed())
      return;
   TextureRecord* rec = mRecord;
   if (!rec->texGLName)
   {
      // A texture that never had a name is made whole.
      upload(rec, rec->bitmap, 0);
      return;
   }
   GBitmap* expanded = nullptr;
   const GBitmap* bmp = rec->bitmap;
   if (bmp->getFormat() == GBitmap::Palettized && !palettedTexturesUsable())
      bmp = expanded = expandPalette(bmp);
   if (!bmp)
      return;
   // Overwriting the existing levels cannot change their size or storage format; glTexImage2D
   // defines them again.
   const bool subImage = !TextureManager::sDisableSubImage;
   const U32 last = levelZeroOnly(rec->type) ? 0 : bmp->getNumMipLevels() - 1;
   glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
   glBindTexture(GL_TEXTURE_2D, rec->texGLName);
   sendLevels(bmp, 0, last, subImage);
   if ((rec->type == HeldTexture || rec->type == InteriorMipTexture) && bmp->getNumMipLevels() >= 5 && rec->detailGLName)
   {
      // The detail texture starts four levels down, as it does in upload when r is 0.
      glBindTexture(GL_TEXTURE_2D, rec->detailGLName);
      sendLevels(bmp, 4, bmp->getNumMipLevels() - 1, subImage);
   }
   delete expanded;
}

//-----------------------------------------------------------------------------
// Screen-copy textures
//-----------------------------------------------------------------------------

DynamicTexture::DynamicTexture()
{
   // The manager keeps this pointer, so the object must stay at its address until the destructor
   // removes the callback.
   mCallbackKey = TextureManager::addEventCallback(textureEvent, this);
}

DynamicTexture::~DynamicTexture()
{
   // Removed first, so no texture event reaches an object that is being taken apart. The chained
   // texture is owned and goes with it.
   TextureManager::removeEventCallback(mCallbackKey);
   freeTexture();
   delete mChained;
}

void DynamicTexture::textureEvent(U32 eventCode, void* userData)
{
   DynamicTexture* self = static_cast<DynamicTexture*>(userData);
   // The texture is given up on a flush and made again at the same size afterwards, if it ever had
   // one. Its picture returns with the next update.
   if (eventCode == TextureFlushed)
      self->freeTexture();
   else if (eventCode == TextureResurrected && self->mWidth && self->mHeight)
      self->makeTexture(self->mWidth, self->mHeight);
}

void DynamicTexture::freeTexture()
{
   // The width and height stay, since textureEvent needs them to make the texture again.
   delete mTexture;
   mTexture = nullptr;
}

void DynamicTexture::makeTexture(U32 width, U32 height)
{
   freeTexture();
   mWidth = width;
   mHeight = height;
   // Without a name it cannot be reloaded from a file, which is why textureEvent has to rebuild
   // it.
   mTexture = new TextureRef(nullptr, new GBitmap(width, height, false, GBitmap::RGBA), KeepBitmapTexture, true);
}

void DynamicTexture::setChained(DynamicTexture* chained)
{
   // Takes ownership of the new one. Setting the same pointer again must not delete it.
   if (chained != mChained)
      delete mChained;
   mChained = chained;
}

void DynamicTexture::setScreenRect(const RectI& rect)
{
   mSetUp = true;
   // An empty or negative side becomes 1, so a texture can still be made.
   const U32 w = rect.extent.x > 0 ? U32(rect.extent.x) : 1, h = rect.extent.y > 0 ? U32(rect.extent.y) : 1;
   if (!mTexture)
      makeTexture(w, h);
   if (mChained)
      mChained->setScreenRect(rect);

   const S32 windowH = Video::getResolution().h;
   // GL counts rows from the bottom of the window: at a height of 768, a rectangle at y 100 that
   // is 200 high starts at 768 - 100 - 200 = 468.
   const Point2I glPosition(rect.point.x, windowH - rect.point.y - rect.extent.y);
   if (rect.extent == mExtent)
      mPosition = glPosition;
   else
   {
      mPosition = glPosition;
      mExtent = rect.extent;
      TextureRecord* rec = mTexture ? mTexture->getRecord() : nullptr;
      // A texture that is already large enough is kept and only the used part changes, so
      // shrinking the rectangle costs no new texture.
      if (rec && rec->downloadedWidth >= w && rec->downloadedHeight >= h)
      {
         rec->bitmapWidth = w;
         rec->bitmapHeight = h;
      }
      else
         makeTexture(w, h);
   }
   // Falls back to 1 when there is no texture or its size is 0, which avoids a division by zero
   // below.
   const F32 texW = mTexture && mTexture->getWidth() ? F32(mTexture->getWidth()) : 1.0f;
   const F32 texH = mTexture && mTexture->getHeight() ? F32(mTexture->getHeight()) : 1.0f;
   mDrawing[0] = F32(rect.point.x);
   // The copy fills the texture from its bottom row upwards, so the top edge of the picture lies
   // at this fraction of the height.
   mDrawing[1] = F32(rect.extent.y) / texH;
   mDrawing[2] = F32(rect.extent.x) / texW;
   mDrawing[3] = F32(rect.point.y);
}

void DynamicTexture::update()
{
   // Needs setScreenRect first for the position and size, and a GL name, which is missing between
   // flush and resurrect.
   if (!mSetUp || !mTexture || !mTexture->getGLName())
      return;
   glReadBuffer(GL_BACK);
   glBindTexture(GL_TEXTURE_2D, mTexture->getGLName());
   // Copies into the lower left corner of level 0. The texture must stay bound, so nothing may
   // bind another one between these two calls.
   glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, mPosition.x, mPosition.y, mExtent.x, mExtent.y);
}

//-----------------------------------------------------------------------------
// Script functions
//-----------------------------------------------------------------------------

namespace
{
S32 clampReduction(const char* text)
{
   const S32 v = dAtoi(text);
   // 9 gives 5 and -1 gives 0. mipReduction lowers the value further for images with few levels.
   return v < 0 ? 0 : v > 5 ? 5 : v;
}
}

ConsoleFunction(setOpenGLMipReduction, void, 2, 2, "(int reductionVal) Levels dropped from mipmapped textures (0-5).")
{
   TextureManager::sMipReduction = clampReduction(argv[1]);
}

ConsoleFunction(setOpenGLSkyMipReduction, void, 2, 2, "(int reductionVal) Levels dropped from sky textures (0-5).")
{
   TextureManager::sSkyMipReduction = clampReduction(argv[1]);
}

ConsoleFunction(setOpenGLInteriorMipReduction, void, 2, 2, "(int reductionVal) Levels dropped from interior textures (0-5).")
{
   TextureManager::sInteriorMipReduction = clampReduction(argv[1]);
}

ConsoleFunction(setOpenGLTextureCompressionHint, void, 2, 2, "(string hint) GL_FASTEST, GL_NICEST or anything else for GL_DONT_CARE.")
{
   // The comparison ignores case. The choice is stored even when the driver cannot compress.
   TextureManager::sCompressionHint = !dStricmp(argv[1], "GL_FASTEST") ? GL_FASTEST
                                      : !dStricmp(argv[1], "GL_NICEST") ? GL_NICEST
                                                                        : GL_DONT_CARE;
   if (gGLState.textureCompression)
      glHint(GL_TEXTURE_COMPRESSION_HINT_ARB, GLenum(TextureManager::sCompressionHint));
}

ConsoleFunction(setOpenGLAnisotropy, void, 2, 2, "(float value) The anisotropic filtering factor, 0 to the maximum the driver reports.")
{
   F32 v = Con::textToF32(argv[1]);
   const F32 maximum = gGLState.maxAnisotropy;
   // A negative value becomes 0 and a large one the driver's maximum.
   v = v < 0.0f ? 0.0f : v > maximum ? maximum : v;
   TextureManager::sTextureAnisotropy = v;
   if (gGLState.anisotropicFilter)
      glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, clampAnisotropy(maximum * v));
}

ConsoleFunction(clearTextureHolds, S32, 1, 1, "() Frees the held textures nothing uses any more; returns how many.")
{
   return TextureManager::clearHolds();
}

ConsoleFunction(flushTextureCache, void, 1, 1, "() Releases every texture and makes them all again.")
{
   // The two calls belong together: flush alone leaves the records without textures. Changed mip,
   // format and filter settings take effect as the textures are made again.
   TextureManager::flush();
   TextureManager::resurrect();
}
