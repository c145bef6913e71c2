#pragma once
// Image maps: one source bitmap cut into numbered frames (FULL, KEY, CELL or LINK), packed
// onto power-of-two texture pages, uploaded while somebody holds a texture lock, and the
// frame interface every image-drawing scene object reads (page texture, page rectangle and
// texture coordinates of a frame).
#include "K2D/k2dBaseDatablock.h"
#include "core/tVector.h"
#include "dgl/gTexManager.h"

class GBitmap;

DefineConsoleType(Typek2dImageMapDatablockPtr)

/// One frame as acquired from the source bitmap, during one compilation.
struct k2dImageInputFrame
{
   S32 frame;
   S32 x, y, width, height;           ///< source rectangle
   S32 placeX, placeY;                ///< copy of the source position
   S32 paddedWidth, paddedHeight;     ///< size plus the filter pad
};

/// One frame as packed on its page.
struct k2dImageFrame
{
   S32 frame;
   S32 page;
   S32 srcX, srcY, srcWidth, srcHeight;
   S32 pageX, pageY, pageWidth, pageHeight;   ///< the frame's own texels, border excluded
   F32 u0, v0, u1, v1, du, dv;
};

/// The packing counters of one compilation.
struct k2dImagePackStats
{
   U32 iterations = 0;
   U64 totalTexels = 0;
   U64 unusedTexels = 0;
};

/// Places frames on as few power-of-two pages as it can (the size of each page chosen by trial
/// packing). Works on the input list: sorts it and removes frames as they are placed.
class k2dImagePacker
{
public:
   struct Node
   {
      S32 x, y, width, height;
      bool used;
      S32 first, second;
      /// The widest and the highest unused leaf below (each may be a different leaf).
      S32 freeWidth, freeHeight;
      S32 parent;   ///< -1 for the root
   };
   struct PageSize
   {
      S32 width, height, frameCount;
   };

   k2dImagePacker(S32 maxSize, bool preferPerf, bool filterPad)
      : mMaxSize(maxSize), mPreferPerf(preferPerf), mFilterPad(filterPad)
   {
   }

   /// Packs every input frame; output frames come back sorted by frame index.
   void packFrames(Vector<k2dImageInputFrame> &input, Vector<k2dImageFrame> &output, Vector<PageSize> &pages,
                   k2dImagePackStats &stats);

   // The steps, public for tests.
   void resetPool(S32 width, S32 height);
   S32 insert(S32 node, S32 width, S32 height);
   U64 testPackPage(const Vector<k2dImageInputFrame> &input, S32 width, S32 height, U32 &placed);
   void findPageSize(Vector<k2dImageInputFrame> &input, S32 &width, S32 &height, k2dImagePackStats &stats);
   U64 packPage(Vector<k2dImageInputFrame> &input, S32 page, S32 width, S32 height, Vector<k2dImageFrame> &output,
                U32 &placed);
   const Node &getNode(S32 i) const { return mPool[i]; }
   /// Nodes the insertions have walked through so far (a measure of the packing's work).
   U64 getNodeVisits() const { return mNodeVisits; }

private:
   static Node leaf(S32 x, S32 y, S32 width, S32 height, S32 parent);
   Vector<Node> mPool;
   /// The smallest frame sides of the packing under way (1 for single insertions): a
   /// subtree without room for them is full for good.
   void setSmallestFrame(const Vector<k2dImageInputFrame> &input);
   S32 mMinWidth = 1, mMinHeight = 1;
   Vector<S32> mPending;   ///< the walk's nodes still to visit
   U64 mNodeVisits = 0;
   S32 mMaxSize;
   bool mPreferPerf;
   bool mFilterPad;
};

class k2dImageMapDatablock : public k2dBaseDatablock
{
   typedef k2dBaseDatablock Parent;

public:
   enum ImageMode
   {
      T2D_IMAGEMODE_FULL = 0,
      T2D_IMAGEMODE_KEY = 1,
      T2D_IMAGEMODE_CELL = 2,
      T2D_IMAGEMODE_LINK = 3,
   };
   enum FilterMode
   {
      T2D_FILTERMODE_NONE = 0,
      T2D_FILTERMODE_SMOOTH = 1,
   };
   enum ErrorCode
   {
      T2D_IMAGEERR_OK = 0,
      T2D_IMAGEERR_INVALIDMODE,
      T2D_IMAGEERR_INVALIDBITMAP,
      T2D_IMAGEERR_FRAMEWIDTH_HW,
      T2D_IMAGEERR_FRAMEHEIGHT_HW,
      T2D_IMAGEERR_PADWIDTH_HW,
      T2D_IMAGEERR_PADHEIGHT_HW,
      T2D_IMAGEERR_FRAMEWIDTH_LIMIT,
      T2D_IMAGEERR_FRAMEHEIGHT_LIMIT,
      T2D_IMAGEERR_PADWIDTH_LIMIT,
      T2D_IMAGEERR_PADHEIGHT_LIMIT,
      T2D_IMAGEERR_HWSIZE_INVALID,
      T2D_IMAGEERR_FIXEDSIZE_TOO_BIG,
      T2D_IMAGEERR_CELL_OFFSETX,
      T2D_IMAGEERR_CELL_OFFSETY,
      T2D_IMAGEERR_CELL_DIMENSION,
      T2D_IMAGEERR_CELL_QUANTITY,
      T2D_IMAGEERR_CELL_CAPTURE,
      T2D_IMAGEERR_KEY_SEPARATOR,
      T2D_IMAGEERR_NO_FRAMES,
      T2D_IMAGEERR_FRAME_COUNT,
      T2D_IMAGEERR_LINK_NONE,
      T2D_IMAGEERR_LINK_TOO_FEW,
      T2D_IMAGEERR_LINK_INVALID,
      T2D_IMAGEERR_COUNT
   };

   struct Page
   {
      TextureRef texture;        ///< null while unloaded
      GBitmap *bitmap = nullptr; ///< between building and upload only
      S32 index = 0;
      S32 frameCount = 0;
      S32 width = 0, height = 0;
   };

   k2dImageMapDatablock();
   ~k2dImageMapDatablock() override;
   DECLARE_CONOBJECT(k2dImageMapDatablock);
   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   void onWatchedObjectDeleted(SimObject *object) override;

   // ---- compilation
   bool compileImageMap();
   void clearImageMap();
   static S32 getLastError();
   static const char *getErrorText(S32 code);
   static const char *getModeName(S32 mode);
   static const char *getFilterModeName(S32 mode);

   /// A bitmap made in memory that takes the place of `imageName` (the image map owns it).
   void setSourceBitmap(GBitmap *bitmap);

   // ---- frame interface (an index at or past the count, or negative, reads the last frame)
   U32 getFrameCount() const { return mFrames.size(); }
   const TextureRef &getFrameTexture(S32 frame) const;
   RectI getFrameArea(S32 frame) const;
   const F32 *getFrameTexCoords(S32 frame) const;
   const k2dImageFrame &getFrame(S32 frame) const { return mFrames[clampFrame(frame)]; }
   void setTextureClamp(bool clampX, bool clampY);

   // ---- pages
   U32 getPageCount() const { return mPages.size(); }
   const Page &getPage(U32 i) const { return mPages[i]; }
   S32 getSrcBitmapWidth() const { return mSrcWidth; }
   S32 getSrcBitmapHeight() const { return mSrcHeight; }
   const k2dImagePackStats &getPackStats() const { return mStats; }
   F32 getCompileTime() const { return mCompileTime; }
   bool isLoaded() const { return mLoaded; }
   S32 getLockCount() const { return mLockCount; }

   void lockTextures();
   void unlockTextures();
   bool loadTextures();
   void unloadTextures();
   void applyFilterMode();
   /// Filters every page now, without changing the field.
   void setPageFilter(S32 mode);

   // ---- field values
   S32 getImageMode() const { return mImageMode; }
   S32 getFilterMode() const { return mFilterMode; }
   bool getFilterPad() const { return mFilterPad; }
   bool getForce16Bit() const { return mForce16Bit; }
   const char *getImageName() const { return mImageName; }

   /// Compiles every image map of the 2D datablock set, in set order.
   static void recompileAll();

private:
   S32 clampFrame(S32 frame) const;
   bool calculateImageMap();
   bool acquireFrames();
   bool loadSourceBitmap();
   void freeSourceBitmap();
   bool calculateFullImageMap();
   bool calculateKeyImageMap();
   bool calculateCellImageMap();
   bool calculateLinkImageMap();
   bool validateFrames();
   void buildPageBitmaps();
   void dumpPages();
   void showPackingInput() const;
   void showPackingOutput() const;
   void releaseLinks();
   static void onTextureEvent(U32 event, void *userData);

   // Fields.
   StringTableEntry mImageName;
   S32 mImageMode;
   S32 mFrameCount;
   S32 mFilterMode;
   bool mFilterPad;
   bool mPreferPerf;
   bool mCellRowOrder;
   S32 mCellOffsetX, mCellOffsetY;
   S32 mCellStrideX, mCellStrideY;
   S32 mCellCountX, mCellCountY;
   S32 mCellWidth, mCellHeight;
   StringTableEntry mLinkImageMaps;
   bool mPreload;
   bool mAllowUnload;
   bool mForce16Bit;

   // State.
   GBitmap *mSrcBitmap;
   GBitmap *mMemoryBitmap;
   S32 mSrcWidth, mSrcHeight;
   S32 mMaxTextureSize;
   Vector<S32> mLinkIds;
   /// Linked image maps, each holding one texture lock while linked.
   Vector<k2dImageMapDatablock *> mLinked;
   Vector<k2dImageFrame> mFrames;
   Vector<Page> mPages;
   S32 mLockCount;
   bool mLoaded;
   bool mDumped;
   S32 mTextureCallbackKey;
   k2dImagePackStats mStats;
   F32 mCompileTime;
   bool mCompiling;
   bool mRemoving;
   /// The LINK image maps that show this one's frames.
   Vector<k2dImageMapDatablock *> mLinkedBy;
};

/// A pointer to an image map that holds one texture lock while it points at one; it reads
/// null once the image map is deleted.
class ImageMapLockRef
{
public:
   ImageMapLockRef() {}
   ImageMapLockRef(const ImageMapLockRef &) = delete;
   ImageMapLockRef &operator=(const ImageMapLockRef &) = delete;
   ~ImageMapLockRef() { assign(nullptr); }

   void assign(k2dImageMapDatablock *imageMap);
   k2dImageMapDatablock *get() const { return mRef.getObject(); }
   k2dImageMapDatablock *operator->() const { return get(); }
   operator k2dImageMapDatablock *() const { return get(); }
   bool isNull() const { return mRef.isNull(); }
   /// Present: points at an image map that is valid.
   bool isPresent() const { return k2dBaseDatablock::isValidDatablock(get()); }

private:
   SimObjectPtr<k2dImageMapDatablock> mRef;
};
