#pragma once
// The texture manager: one record per (interned name, texture type, clamp flag), counted
// TextureRef handles, bitmap files found by extension, mip chains and reductions by type,
// power-of-two padding, upload formats, filters and wrapping; flush before and resurrect
// after every loss of the rendering context; large bitmaps cut into 256x256 tiles
// (chunked textures) and textures that copy a screen rectangle (DynamicTexture).
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "math/mRect.h"
#include "platform/types.h"

/// Texture types: how the bitmap is chained, reduced, uploaded, kept and brought back.
enum TextureHandleType : U32
{
   PlainTexture = 0,              ///< level 0; bitmap freed; reloaded from its file
   KeepBitmapTexture = 1,         ///< level 0; bitmap kept; reloaded from its file
   BitmapOnlyTexture = 2,         ///< never uploaded; bitmap kept
   RegisteredBitmapTexture = 3,   ///< the caller's levels; kept (addBitmapTexture)
   HeldTexture = 4,               ///< mipmapped, general reduction, detail texture; cached at count 0
   CallerBitmapTexture = 5,       ///< level 0; the caller keeps the bitmap
   SkyMipTexture = 6,             ///< mipmapped, sky reduction
   InteriorMipTexture = 7,        ///< mipmapped, interior reduction, detail texture
   HalvedMipTexture = 8,          ///< bytes halved, all levels, trilinear
   InvertedHalvedMipTexture = 9,  ///< bytes inverted and halved, all levels, trilinear
   FullMipTexture = 10,           ///< all levels
   ClearBorderMipTexture = 11,    ///< mipmapped with cleared borders, general reduction
   VolatileTexture = 12,          ///< level 0; not brought back after a flush
   TextureTypeCount = 13
};

/// What texture event callbacks are told.
enum TextureEvent : U32
{
   TextureFlushed = 0,       ///< every GL texture is about to go
   TextureResurrecting = 1,  ///< the textures are being made again
   TextureResurrected = 2,   ///< every texture is back
};

struct TextureRecord
{
   TextureRecord* next = nullptr;
   TextureRecord* prev = nullptr;
   TextureRecord* hashNext = nullptr;
   U32 texGLName = 0;
   U32 detailGLName = 0;
   StringTableEntry texFileName = nullptr;
   GBitmap* bitmap = nullptr;     ///< kept bitmap (owned while kept)
   U32 texWidth = 0, texHeight = 0;
   U32 bitmapWidth = 0, bitmapHeight = 0;
   U32 downloadedWidth = 0, downloadedHeight = 0;
   U32 type = PlainTexture;
   bool filterNearest = false;
   bool clamp = false;
   bool holding = false;
   S32 refCount = 0;
};

/// A counted handle on a texture record (empty when null). Copies add a reference;
/// destruction and reassignment release one.
class TextureRef
{
public:
   TextureRef() {}
   explicit TextureRef(TextureRecord* record);
   TextureRef(const TextureRef& other);
   /// Finds or loads the texture of a file name (extensions searched).
   TextureRef(const char* name, U32 type = PlainTexture, bool clamp = false);
   /// A texture of a caller-made bitmap, which the texture keeps (RegisteredBitmapTexture).
   TextureRef(const char* name, GBitmap* bitmap, bool clamp = false);
   /// A texture made from a bitmap with a type; the manager takes the bitmap.
   TextureRef(const char* name, GBitmap* bitmap, U32 type, bool clamp);
   ~TextureRef() { release(); }
   TextureRef& operator=(const TextureRef& other);

   /// Releases what was held, then finds or loads the named texture; false when not found.
   bool assignByName(const char* name, U32 type = PlainTexture, bool clamp = false);
   void addRef();
   void release();

   bool isNull() const { return mRecord == nullptr; }
   explicit operator bool() const { return mRecord != nullptr; }
   TextureRecord* getRecord() const { return mRecord; }
   U32 getGLName() const { return mRecord ? mRecord->texGLName : 0; }
   U32 getWidth() const { return mRecord ? mRecord->texWidth : 0; }
   U32 getHeight() const { return mRecord ? mRecord->texHeight : 0; }
   U32 getBitmapWidth() const { return mRecord ? mRecord->bitmapWidth : 0; }
   U32 getBitmapHeight() const { return mRecord ? mRecord->bitmapHeight : 0; }
   U32 getDownloadedWidth() const { return mRecord ? mRecord->downloadedWidth : 0; }
   U32 getDownloadedHeight() const { return mRecord ? mRecord->downloadedHeight : 0; }
   GBitmap* getBitmap() const { return mRecord ? mRecord->bitmap : nullptr; }
   StringTableEntry getName() const { return mRecord ? mRecord->texFileName : nullptr; }

   /// Nearest filtering for minification and magnification.
   void setFilterNearest();
   /// Sends the kept bitmap again to the texture (after the bitmap changed).
   void reupload();

private:
   TextureRecord* mRecord = nullptr;
};

/// An image cut into tiles of at most 256x256 pixels, each its own clamped texture.
struct ChunkedTextureRecord
{
   ChunkedTextureRecord* next = nullptr;
   StringTableEntry texFileName = nullptr;
   U32 columns = 0, rows = 0;
   U32 width = 0, height = 0;
   TextureRef* tiles = nullptr;  ///< columns x rows; tile (c, r) at c + r * columns
   S32 refCount = 0;
   GBitmap* bitmap = nullptr;    ///< kept bitmap, or none
};

class ChunkedTextureRef
{
public:
   ChunkedTextureRef() {}
   explicit ChunkedTextureRef(const char* name);
   explicit ChunkedTextureRef(ChunkedTextureRecord* record);
   ChunkedTextureRef(const ChunkedTextureRef& other);
   ~ChunkedTextureRef() { release(); }
   ChunkedTextureRef& operator=(const ChunkedTextureRef& other);

   void addRef();
   void release();
   bool isNull() const { return mRecord == nullptr; }
   ChunkedTextureRecord* getRecord() const { return mRecord; }
   U32 getWidth() const { return mRecord ? mRecord->width : 0; }
   U32 getHeight() const { return mRecord ? mRecord->height : 0; }
   U32 getTextureCountWidth() const { return mRecord ? mRecord->columns : 0; }
   U32 getTextureCountHeight() const { return mRecord ? mRecord->rows : 0; }

   /// A referenced copy of a tile's handle; empty when there are no tiles.
   TextureRef tileTexture(U32 column, U32 row) const;
   void tileTexture(TextureRef& out, U32 column, U32 row) const;

private:
   ChunkedTextureRecord* mRecord = nullptr;
};

typedef void (*TextureEventCallback)(U32 eventCode, void* userData);

class TextureManager
{
public:
   static void create();
   static void preDestroy();
   static void destroy();
   static bool isCreated();

   static TextureRecord* findOrLoadTexture(const char* name, U32 type, bool clamp, bool noFallback = false);
   static TextureRecord* makeTexture(const char* name, GBitmap* bitmap, U32 type, bool clamp);
   static TextureRecord* addBitmapTexture(const char* name, GBitmap* bitmap, bool clamp);
   /// A new bitmap of the name's file (extensions searched, a ".jpg" merged with its
   /// ".alpha.jpg"), owned by the caller; with parentSearch, innermost folders dropped.
   static GBitmap* loadBitmapFile(const char* name, bool parentSearch);
   static ChunkedTextureRecord* loadChunkedTexture(const char* name);

   static S32 addEventCallback(TextureEventCallback callback, void* userData);
   static void removeEventCallback(S32 key);

   /// Releases every GL texture before the rendering context goes.
   static void flush();
   /// Makes every texture again after a new rendering context was made.
   static void resurrect();
   static bool isFlushed();

   /// Held records with references lose their hold; those at count 0 are freed. Returns
   /// the number freed.
   static S32 clearHolds();
   /// Every record, newest first (for tests and tools).
   static TextureRecord* getFirstRecord();

   // Preferences ($pref::OpenGL::...), bound when the manager is created.
   static bool sForce16BitTexture;
   static bool sForcePalettedTexture;
   static bool sAllowCompression;
   static bool sDisableSubImage;
   static bool sTextureTrilinear;
   static F32 sTextureAnisotropy;
   // Changed by script functions only.
   static S32 sMipReduction;
   static S32 sSkyMipReduction;
   static S32 sInteriorMipReduction;
   static U32 sCompressionHint;

private:
   friend class TextureRef;
   friend class ChunkedTextureRef;
   static void freeRecord(TextureRecord* record);
   static void freeChunkedRecord(ChunkedTextureRecord* record);
};

/// A texture that receives a copy of a screen rectangle.
class DynamicTexture
{
public:
   DynamicTexture();
   ~DynamicTexture();
   DynamicTexture(const DynamicTexture&) = delete;
   DynamicTexture& operator=(const DynamicTexture&) = delete;

   /// The rectangle in window coordinates; the texture is made or resized to hold it.
   void setScreenRect(const RectI& rect);
   /// Copies the rectangle of the back buffer into the texture.
   void update();

   TextureRef* getTexture() const { return mTexture; }
   /// A second dynamic texture that follows the same rectangle.
   void setChained(DynamicTexture* chained);
   const F32* getDrawingParams() const { return mDrawing; }

private:
   static void textureEvent(U32 eventCode, void* userData);
   void makeTexture(U32 width, U32 height);
   void freeTexture();

   TextureRef* mTexture = nullptr;
   U32 mWidth = 0, mHeight = 0;
   S32 mCallbackKey = -1;
   Point2I mPosition;   ///< in GL window coordinates
   Point2I mExtent;
   F32 mDrawing[4] = {0, 0, 0, 0};
   bool mSetUp = false;
   DynamicTexture* mChained = nullptr;
};
