// Image maps: fields, frame acquisition (FULL, KEY, CELL, LINK), validation, page bitmaps
// and their upload, texture locks, errors, callbacks and the script interface.
#include "K2D/k2dImageMapDatablock.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "console/pathExpand.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "platform/platformGL.h"
#include "platform/platformString.h"

#include <algorithm>
#include <cstring>
#include <string>

IMPLEMENT_CO_DATABLOCK_V1(k2dImageMapDatablock);

namespace
{
// One code shared by all image maps: calculateImageMap resets it, the failing step sets it, and
// compileImageMap judges success by it. After several maps have compiled it tells only about the
// latest.
S32 gLastError = 0;

// Indexed directly by error code, so the order of the texts must follow the enum. A code added to
// the enum without a text here would leave a null entry at the end.
const char *const kErrorTexts[k2dImageMapDatablock::T2D_IMAGEERR_COUNT] = {
   "OK",
   "Invalid Mode; must be FULL, KEY, CELL or LINK!",
   "Invalid Bitmap File!",
   "Frame Width Too Big; Unsupported by current hardware!",
   "Frame Height Too Big; Unsupported by current hardware!",
   "Filter-Padded Frame Width Too Big; Unsupported by current hardware!",
   "Filter-Padded Frame Height Too Big; Unsupported by current hardware!",
   "Frame Width Too Big; Larger than selected limit!",
   "Frame Height Too Big; Larger than selected limit!",
   "Filter-Padded Frame Width Too Big; Larger than selected limit!",
   "Filter-Padded Frame Height Too Big; Larger than selected limit!",
   "Reported Maximum Hardware Texture Size is invalid!",
   "Selected Maximum Texture-Size is larger than the current hardware limit!",
   "Invalid CELL Offset X!",
   "Invalid CELL Offset Y!",
   "Invalid CELL Dimension!",
   "Invalid CELL Quantity!",
   "Invalid CELL Capture!",
   "Failed to get separator color!",
   "No frames have been acquired!",
   "Number of frames acquired differs from that specified!",
   "No LINK mode image-maps selected!",
   "Not enough LINK mode image-maps selected; Must be at least two!",
   "Invalid LINK mode image-map selected!",
};
const char *const kUndefined = "Undefined ImageMap Error; please report this problem!";

// getModeName uses the mode as an index into this array, so the entries must stand in the order of
// the enum values, starting at 0. The count 4 is repeated in the table below and in getModeName.
EnumTable::Enums gImageModeEnums[] = {
   {k2dImageMapDatablock::T2D_IMAGEMODE_FULL, "FULL"},
   {k2dImageMapDatablock::T2D_IMAGEMODE_KEY, "KEY"},
   {k2dImageMapDatablock::T2D_IMAGEMODE_CELL, "CELL"},
   {k2dImageMapDatablock::T2D_IMAGEMODE_LINK, "LINK"},
};
EnumTable gImageModeTable(4, gImageModeEnums);
EnumTable::Enums gFilterModeEnums[] = {
   {k2dImageMapDatablock::T2D_FILTERMODE_NONE, "NONE"},
   {k2dImageMapDatablock::T2D_FILTERMODE_SMOOTH, "SMOOTH"},
};
EnumTable gFilterModeTable(2, gFilterModeEnums);

/// Without a GL driver (a game that never opened a window) pages are sized against this.
const S32 kHeadlessTextureSize = 2048;

bool isPow2(S32 v) { return v > 0 && !(v & (v - 1)); }
// Smallest power of two not below v: 100 gives 128, 128 stays 128, and 0 or less gives 1.
S32 nextPow2(S32 v)
{
   S32 p = 1;
   while (p < v)
      p <<= 1;
   return p;
}

// argc counts the function name as well, so a callback with one argument passes 2 and one with
// three passes 4. A script that does not define the function is simply not called.
void callback(const char *name, S32 argc, const char *a1, const char *a2 = "", const char *a3 = "")
{
   if (Con::isFunction(name))
      Con::executeFunctionArgs(argc, name, a1, a2, a3);
}

// Compares alpha too, so a pixel of the key's colour with another alpha is not a separator. A
// pixel that cannot be read counts as different from the key.
bool samePixel(const GBitmap *bmp, S32 x, S32 y, const ColorI &key)
{
   ColorI c;
   return bmp->readPixel(x, y, c) && c.red == key.red && c.green == key.green && c.blue == key.blue &&
          c.alpha == key.alpha;
}

/// The input frames of the running compilation (one list: compilations never overlap).
Vector<k2dImageInputFrame> &inputFrames()
{
   static Vector<k2dImageInputFrame> list;
   return list;
}

// True when GL calls can be made and the texture has a GL name, which is what binding it needs.
// Pages of a windowless game or of an unloaded map fail this and are skipped.
bool glReady(const TextureRef &t) { return GLBinding::isLoaded() && t.getGLName() != 0; }
} // namespace

//-----------------------------------------------------------------------------
// Construction and fields
//-----------------------------------------------------------------------------

k2dImageMapDatablock::k2dImageMapDatablock()
   : mImageName(StringTable->insert("")), mImageMode(T2D_IMAGEMODE_CELL), mFrameCount(-1),
     mFilterMode(T2D_FILTERMODE_SMOOTH), mFilterPad(true), mPreferPerf(true), mCellRowOrder(true),
     mCellOffsetX(0), mCellOffsetY(0), mCellStrideX(0), mCellStrideY(0), mCellCountX(-1), mCellCountY(-1),
     mCellWidth(0), mCellHeight(0), mLinkImageMaps(StringTable->insert("")),
     mPreload(Con::getBoolVariable("$pref::K2D::imageMapPreloadDefault", true)),
     mAllowUnload(Con::getBoolVariable("$pref::K2D::imageMapAllowUnloadDefault", false)), mForce16Bit(false),
     mSrcBitmap(nullptr), mMemoryBitmap(nullptr), mSrcWidth(0), mSrcHeight(0), mMaxTextureSize(0), mLockCount(0),
     mLoaded(false), mDumped(false), mTextureCallbackKey(-1), mCompileTime(0), mCompiling(false), mRemoving(false)
{
   mFilterPad = mFilterMode == T2D_FILTERMODE_SMOOTH;
}

// clearImageMap also takes this map out of the mLinkedBy lists of the maps it links to and gives
// back its locks on them. The memory bitmap goes separately because clearing for an ordinary
// compilation must keep it.
k2dImageMapDatablock::~k2dImageMapDatablock()
{
   clearImageMap();
   delete mMemoryBitmap;
}

// No code here runs when one of these fields is written: a new cell size or link list takes effect
// at the next compileImageMap. filterPad can also be changed by the compilation itself, in
// calculateFullImageMap.
void k2dImageMapDatablock::initPersistFields()
{
   Parent::initPersistFields();
   addField("imageName", TypeFilename, Offset(mImageName, k2dImageMapDatablock));
   addField("imageMode", TypeEnum, Offset(mImageMode, k2dImageMapDatablock), 1, &gImageModeTable);
   addField("frameCount", TypeS32, Offset(mFrameCount, k2dImageMapDatablock));
   addField("filterMode", TypeEnum, Offset(mFilterMode, k2dImageMapDatablock), 1, &gFilterModeTable);
   addField("filterPad", TypeBool, Offset(mFilterPad, k2dImageMapDatablock));
   addField("preferPerf", TypeBool, Offset(mPreferPerf, k2dImageMapDatablock));
   addField("cellRowOrder", TypeBool, Offset(mCellRowOrder, k2dImageMapDatablock));
   addField("cellOffsetX", TypeS32, Offset(mCellOffsetX, k2dImageMapDatablock));
   addField("cellOffsetY", TypeS32, Offset(mCellOffsetY, k2dImageMapDatablock));
   addField("cellStrideX", TypeS32, Offset(mCellStrideX, k2dImageMapDatablock));
   addField("cellStrideY", TypeS32, Offset(mCellStrideY, k2dImageMapDatablock));
   addField("cellCountX", TypeS32, Offset(mCellCountX, k2dImageMapDatablock));
   addField("cellCountY", TypeS32, Offset(mCellCountY, k2dImageMapDatablock));
   addField("cellWidth", TypeS32, Offset(mCellWidth, k2dImageMapDatablock));
   addField("cellHeight", TypeS32, Offset(mCellHeight, k2dImageMapDatablock));
   addField("linkImageMaps", TypeString, Offset(mLinkImageMaps, k2dImageMapDatablock));
   addField("preload", TypeBool, Offset(mPreload, k2dImageMapDatablock));
   addField("allowUnload", TypeBool, Offset(mAllowUnload, k2dImageMapDatablock));
   addField("force16Bit", TypeBool, Offset(mForce16Bit, k2dImageMapDatablock));
}

bool k2dImageMapDatablock::onAdd()
{
   setValid(false);
   // The preload lock is set before compiling, so calculateImageMap sees a count above 0 and
   // builds the pages at once. Being held by the map itself, it also keeps balanced locks of users
   // from bringing the count down to 0.
   if (mPreload)
      mLockCount = 1;
   const bool compiled = compileImageMap();
   if (!Parent::onAdd())
      return false;
   // The map counts as valid only once both the compilation and the parent's registration have
   // succeeded.
   setValid(compiled);
   // A LINK map shows textures that belong to other maps, and those maps rebuild them on their own
   // callback.
   if (mImageMode != T2D_IMAGEMODE_LINK)
      mTextureCallbackKey = TextureManager::addEventCallback(onTextureEvent, this);
   return true;
}

void k2dImageMapDatablock::onRemove()
{
   if (mTextureCallbackKey != -1)
      TextureManager::removeEventCallback(mTextureCallbackKey);
   mTextureCallbackKey = -1;
   // Set before the users are told, because they compile again at once and may still find this map
   // by name; calculateLinkImageMap refuses a map with this flag.
   mRemoving = true;
   clearImageMap();
   // The LINK maps showing this one's frames let go of it now.
   Vector<k2dImageMapDatablock *> users = mLinkedBy;
   // The list is copied and emptied first, since the users compile while the loop runs and may
   // touch their links.
   mLinkedBy.clear();
   for (k2dImageMapDatablock *user : users)
      user->onWatchedObjectDeleted(this);
   Parent::onRemove();
}

void k2dImageMapDatablock::onWatchedObjectDeleted(SimObject *object)
{
   Parent::onWatchedObjectDeleted(object);
   for (U32 i = 0; i < mLinked.size(); i++)
      if (mLinked[i] == object)
      {
         // A linked map is going: drop its pages and frames by compiling again (which fails
         // while the name no longer resolves, leaving this map empty).
         mLinked.erase(i);
         // The entry was erased before this call, so releaseLinks inside the compilation does not
         // reach into the map that is going away. While a compilation of this map is already
         // running, only the entry is dropped.
         if (!mCompiling && isProperlyAdded())
            setValid(compileImageMap());
         return;
      }
}

// Takes ownership of the bitmap and deletes the one given before. Existing pages stay as they are
// until the next load or compilation, which copies from the new bitmap because the cached source
// is freed here. Passing null goes back to the file named by imageName.
void k2dImageMapDatablock::setSourceBitmap(GBitmap *bitmap)
{
   delete mMemoryBitmap;
   mMemoryBitmap = bitmap;
   freeSourceBitmap();
}

//-----------------------------------------------------------------------------
// Names and errors
//-----------------------------------------------------------------------------

S32 k2dImageMapDatablock::getLastError() { return gLastError; }

const char *k2dImageMapDatablock::getErrorText(S32 code)
{
   return code >= 0 && code < T2D_IMAGEERR_COUNT ? kErrorTexts[code] : kUndefined;
}

const char *k2dImageMapDatablock::getModeName(S32 mode)
{
   return mode >= 0 && mode < 4 ? gImageModeEnums[mode].label : kUndefined;
}

const char *k2dImageMapDatablock::getFilterModeName(S32 mode)
{
   return mode >= 0 && mode < 2 ? gFilterModeEnums[mode].label : kUndefined;
}

//-----------------------------------------------------------------------------
// Compilation
//-----------------------------------------------------------------------------

bool k2dImageMapDatablock::compileImageMap()
{
   // A script callback or a chain of LINK maps can ask for this map again while it is compiling.
   // The inner request is refused and the outer one carries on.
   if (mCompiling)
      return false;
   mCompiling = true;
   // Invalid for the whole run, so a lock taken from the start callback cannot load pages from
   // data about to be thrown away: lockTextures loads only for a valid map.
   setValid(false);
   const char *name = getName() ? getName() : "";
   callback("onImageMapPackStart", 2, name);
   calculateImageMap();
   callback("onImageMapPackEnd", 2, name);
   bool ok = gLastError == T2D_IMAGEERR_OK;
   if (ok)
      setValid(true);
   else
   {
      // Kept in a local because the script callback below may compile another map and overwrite
      // the shared code before the message is printed. Clearing comes first, so the callback finds
      // the map already empty rather than half built.
      const S32 code = gLastError;
      clearImageMap();
      callback("onImageMapError", 4, name, Con::formatIntArg(code), getErrorText(code));
      if (Con::getBoolVariable("$pref::K2D::imageMapEchoErrors", true))
         Con::printError("ImageMap(%s)SrcBitmap(%s) Error: '%s' (%d)", name, mImageName, getErrorText(code), code);
   }
   mCompiling = false;
   // LINK maps showing this one take its new pages and frames.
   Vector<k2dImageMapDatablock *> users = mLinkedBy;
   // Walks a copy because each user's compilation takes itself out of mLinkedBy and, when it
   // succeeds in linking, adds itself again. This runs after a failure too: the users then drop
   // the pages this map no longer has.
   for (k2dImageMapDatablock *user : users)
      if (!user->mCompiling)
         user->setValid(user->compileImageMap());
   return ok;
}

// Undoes, map by map, what calculateLinkImageMap set up: the delete notification, the entry in the
// other map's mLinkedBy and the texture lock. The three must stay paired, or the other map would
// keep its textures for a user that is gone.
void k2dImageMapDatablock::releaseLinks()
{
   for (k2dImageMapDatablock *linked : mLinked)
   {
      clearNotify(linked);
      for (U32 i = 0; i < linked->mLinkedBy.size(); i++)
         if (linked->mLinkedBy[i] == this)
         {
            // One link adds one entry, so one is removed; leaving the loop at once also avoids
            // walking on over the erased position.
            linked->mLinkedBy.erase(i);
            break;
         }
      linked->unlockTextures();
   }
   mLinked.clear();
   mLinkIds.clear();
}

// Returns the map to its uncompiled state but leaves mLockCount alone, since the users still hold
// their locks and expect pages again after the next compilation. Frame queries on the empty map
// give their empty results.
void k2dImageMapDatablock::clearImageMap()
{
   unloadTextures();
   releaseLinks();
   for (Page &page : mPages)
      delete page.bitmap;
   mPages.clear();
   mFrames.clear();
   freeSourceBitmap();
   mSrcWidth = mSrcHeight = 0;
   mStats = k2dImagePackStats();
   mCompileTime = 0;
}

// Runs the whole compilation for FULL, KEY and CELL: cut the source into input frames, check their
// sizes, pack them onto pages and, if the map is locked, upload. LINK branches off early because
// its frames are already packed in other maps. On failure the reason is left in gLastError and
// compileImageMap does the clearing.
bool k2dImageMapDatablock::calculateImageMap()
{
   clearImageMap();
   gLastError = T2D_IMAGEERR_OK;
   if (mImageMode < T2D_IMAGEMODE_FULL || mImageMode > T2D_IMAGEMODE_LINK)
   {
      gLastError = T2D_IMAGEERR_INVALIDMODE;
      return false;
   }
   if (mImageMode == T2D_IMAGEMODE_LINK)
      return calculateLinkImageMap();

   const U32 start = Platform::getTickCount();
   if (!acquireFrames())
      return false;
   // Reported before validation, so that frames too big for a page are listed as well.
   showPackingInput();
   if (!validateFrames())
      return false;

   Vector<k2dImagePacker::PageSize> sizes;
   {
      // The packer turns the shared input list into mFrames, the page sizes and the statistics.
      // The list is emptied afterwards because the next map to compile uses the same one.
      Vector<k2dImageInputFrame> &work = inputFrames();
      k2dImagePacker packer(mMaxTextureSize, mPreferPerf, mFilterPad);
      packer.packFrames(work, mFrames, sizes, mStats);
      work.clear();
   }
   for (U32 p = 0; p < sizes.size(); p++)
   {
      Page page;
      page.index = S32(p);
      page.frameCount = sizes[p].frameCount;
      page.width = sizes[p].width;
      page.height = sizes[p].height;
      mPages.push_back(page);
   }
   // An unlocked map stops with its layout known but nothing uploaded; the first lockTextures then
   // loads the pages. A locked map must get them here, because its users will not lock again after
   // a recompilation.
   if (mLockCount > 0)
   {
      if (mLoaded)
         unloadTextures();
      loadTextures();
   }
   // Set before the report, which prints it. A difference of 250 ticks is shown as 0.250 seconds.
   mCompileTime = F32(Platform::getTickCount() - start) / 1000.0f;
   showPackingOutput();
   return true;
}

//-----------------------------------------------------------------------------
// Acquisition
//-----------------------------------------------------------------------------

bool k2dImageMapDatablock::loadSourceBitmap()
{
   // A source still held from acquireFrames is used again, which saves loadTextures from decoding
   // the image twice in one compilation.
   if (mSrcBitmap)
      return true;
   if (mMemoryBitmap)
   {
      // A bitmap set from memory wins over imageName. It is copied because the source is deleted
      // after each use, while the original must last for later reloads. Only the first level is
      // copied, as pages are built without mip levels.
      GBitmap *copy = new GBitmap;
      if (copy->allocate(mMemoryBitmap->getWidth(), mMemoryBitmap->getHeight(), false, mMemoryBitmap->getFormat()))
         memcpy(copy->getBits(), mMemoryBitmap->getBits(), mMemoryBitmap->getLevelSize(0));
      else
      {
         delete copy;
         copy = nullptr;
      }
      mSrcBitmap = copy;
   }
   else if (mImageName && *mImageName)
   {
      char path[1024];
      Con::expandScriptFilename(path, sizeof(path), mImageName);
      mSrcBitmap = TextureManager::loadBitmapFile(path, true);
   }
   if (!mSrcBitmap || !mSrcBitmap->getBits())
   {
      // Also reached with a bitmap object that has no pixels, so later code can rely on a source
      // that has bits.
      delete mSrcBitmap;
      mSrcBitmap = nullptr;
      gLastError = T2D_IMAGEERR_INVALIDBITMAP;
      return false;
   }
   mSrcBitmap->upload16Bit = mForce16Bit;
   // Remembered apart from the bitmap, so the size can still be asked for after the source has
   // been freed. The lower bound of 1 keeps 0 free to mean that nothing has been loaded.
   mSrcWidth = std::max<S32>(1, S32(mSrcBitmap->getWidth()));
   mSrcHeight = std::max<S32>(1, S32(mSrcBitmap->getHeight()));
   return true;
}

void k2dImageMapDatablock::freeSourceBitmap()
{
   // Clearing the pointer matters as much as the delete: loadSourceBitmap takes any pointer found
   // here as a usable source.
   delete mSrcBitmap;
   mSrcBitmap = nullptr;
}

// Fills the shared input list from the source bitmap in the way the image mode asks for. The list
// is emptied before anything can fail, so frames of an earlier map that failed validation are not
// picked up here.
bool k2dImageMapDatablock::acquireFrames()
{
   Vector<k2dImageInputFrame> &input = inputFrames();
   input.clear();
   if (!loadSourceBitmap())
      return false;
   bool ok = false;
   switch (mImageMode)
   {
   case T2D_IMAGEMODE_FULL: ok = calculateFullImageMap(); break;
   case T2D_IMAGEMODE_KEY: ok = calculateKeyImageMap(); break;
   case T2D_IMAGEMODE_CELL: ok = calculateCellImageMap(); break;
   default: break;
   }
   if (!ok)
      return false;
   // With locks held, loadTextures follows shortly and needs the source; otherwise it would sit in
   // memory until the first lock, perhaps for good.
   if (mLockCount == 0)
      freeSourceBitmap();
   // One texel on each side, so a 32x32 frame takes 34x34 on its page. This must come after the
   // mode's function, since calculateFullImageMap can turn the padding off.
   const S32 pad = mFilterPad ? 2 : 0;
   for (k2dImageInputFrame &f : input)
   {
      f.placeX = f.x;
      f.placeY = f.y;
      f.paddedWidth = f.width + pad;
      f.paddedHeight = f.height + pad;
   }
   return true;
}

static void addInputFrame(S32 x, S32 y, S32 width, S32 height)
{
   Vector<k2dImageInputFrame> &input = inputFrames();
   // The frame number is the position in the list, so the order in which the modes add frames is
   // the numbering that scripts and drawing see. The padded size starts equal to the plain size
   // and acquireFrames sets it later.
   input.push_back(k2dImageInputFrame{S32(input.size()), x, y, width, height, x, y, width, height});
}

bool k2dImageMapDatablock::calculateFullImageMap()
{
   addInputFrame(0, 0, mSrcWidth, mSrcHeight);
   // A power-of-two image fills a page of its own size exactly. Padded, 256x256 would become
   // 258x258, no longer fit a 256 page and fail outright where 256 is the limit.
   if (mFilterPad && isPow2(mSrcWidth) && isPow2(mSrcHeight))
      mFilterPad = false;
   return true;
}

// Cuts the bitmap at separator pixels, taking the top left pixel as the separator colour. Column 0
// alone tells separator rows from strips, so every strip has to begin at the left edge. For
// example, in a bitmap 10 wide with row 0 all separator, rows 1 to 4 filled and column 4 a
// separator, the frames are 4x4 at (0,1) and 5x4 at (5,1). Finding no frame is not an error here;
// validateFrames reports it.
bool k2dImageMapDatablock::calculateKeyImageMap()
{
   const GBitmap *bmp = mSrcBitmap;
   const S32 W = S32(bmp->getWidth()), H = S32(bmp->getHeight());
   ColorI key;
   if (!bmp->readPixel(0, 0, key))
   {
      gLastError = T2D_IMAGEERR_KEY_SEPARATOR;
      return false;
   }
   S32 r = 0;
   while (r < H)
   {
      if (samePixel(bmp, 0, r, key))
      {
         r++;
         continue;
      }
      // Row r is the top row of a strip: each run of non-key pixels along it is a frame.
      for (S32 x = 0; x < W;)
      {
         if (samePixel(bmp, x, r, key))
         {
            x++;
            continue;
         }
         const S32 x0 = x;
         while (x < W && !samePixel(bmp, x, r, key))
            x++;
         // The height is measured down the frame's first column only, so frames in one strip may
         // differ in height.
         S32 k = r;
         while (k < H && !samePixel(bmp, x0, k, key))
            k++;
         addInputFrame(x0, r, x - x0, k - r);
      }
      // Moves on by the length of the run in column 0, which is the height of the strip's first
      // frame. A taller frame further right does not hold back the next strip.
      while (r < H && !samePixel(bmp, 0, r, key))
         r++;
   }
   return true;
}

// Lays a grid of equal cells over the source. Sizes and offsets are checked first, then the counts
// are given or derived, then the grid as a whole and each cell are checked against the bitmap, and
// only then are frames added. A failure therefore leaves the input list empty.
bool k2dImageMapDatablock::calculateCellImageMap()
{
   const S32 W = mSrcWidth, H = mSrcHeight;
   const char *const cls = "k2dImageMapDatablock::calculateCellImageMap()";
   if (mCellWidth <= 0 || mCellWidth > W)
   {
      Con::printWarning("%s - Invalid Cell Width of %d.", cls, mCellWidth);
      gLastError = T2D_IMAGEERR_CELL_DIMENSION;
      return false;
   }
   if (mCellHeight <= 0 || mCellHeight > H)
   {
      Con::printWarning("%s - Invalid Cell Height of %d.", cls, mCellHeight);
      gLastError = T2D_IMAGEERR_CELL_DIMENSION;
      return false;
   }
   if (mCellOffsetX < 0 || mCellOffsetX >= W)
   {
      Con::printWarning("%s - Invalid Cell OffsetX of %d.", cls, mCellOffsetX);
      gLastError = T2D_IMAGEERR_CELL_OFFSETX;
      return false;
   }
   if (mCellOffsetY < 0 || mCellOffsetY >= H)
   {
      Con::printWarning("%s - Invalid Cell OffsetY of %d.", cls, mCellOffsetY);
      gLastError = T2D_IMAGEERR_CELL_OFFSETY;
      return false;
   }
   // A stride of 0 means cells side by side. As the cell size was checked to be above 0, the
   // stride used from here on is not 0 and the divisions below are defined.
   const S32 strideX = mCellStrideX ? mCellStrideX : mCellWidth;
   const S32 strideY = mCellStrideY ? mCellStrideY : mCellHeight;
   // A count of -1 is worked out from the room available. With a size of 128, offset 0 and stride
   // 32 it is 128 / 32 = 4. With offset 96 and stride -32 it is 96 / 32 + 1 = 4, for cells at 96,
   // 64, 32 and 0. Other values are taken as given, and 0 or less is refused below.
   auto count = [](S32 given, S32 stride, S32 offset, S32 size) {
      if (given != -1)
         return given;
      return stride < 0 ? offset / -stride + 1 : (size - offset) / stride;
   };
   const S32 countX = count(mCellCountX, strideX, mCellOffsetX, W);
   const S32 countY = count(mCellCountY, strideY, mCellOffsetY, H);
   if (countX <= 0 || countY <= 0)
   {
      Con::printWarning("%s - Invalid Cell CountX/Y of (%d,%d).", cls, countX, countY);
      gLastError = T2D_IMAGEERR_CELL_QUANTITY;
      return false;
   }
   // Prints the reason, sets the code and returns false, so a check can return the call directly.
   auto offX = [&](const char *side) {
      Con::printWarning("%s - Invalid Cell OffsetX(%d)/Width(%d)/CountX(%d); off bitmap %s.", cls, mCellOffsetX, mCellWidth,
                 countX, side);
      gLastError = T2D_IMAGEERR_CELL_CAPTURE;
      return false;
   };
   auto offY = [&](const char *side) {
      Con::printWarning("%s - Invalid Cell OffsetY(%d)/Height(%d)/CountY(%d); off bitmap %s.", cls, mCellOffsetY,
                 mCellHeight, countY, side);
      gLastError = T2D_IMAGEERR_CELL_CAPTURE;
      return false;
   };
   // A positive stride is counted in full for the last cell too: with a bitmap 70 wide, cells 30
   // wide, stride 40 and count 2, the cells end at 70 but the reach is 80, and the grid is
   // refused. These checks also hold each count to at most the bitmap's size, which keeps the
   // loops below short however large a count was given. The sums are 64-bit so that large counts
   // cannot overflow.
   const S64 reachX = S64(mCellOffsetX) + S64(strideX) * (strideX < 0 ? countX - 1 : countX);
   const S64 reachY = S64(mCellOffsetY) + S64(strideY) * (strideY < 0 ? countY - 1 : countY);
   if (reachX < 0)
      return offX("left-hand-side");
   if (reachX > W)
      return offX("right-hand-side");
   if (reachY < 0)
      return offY("top-side");
   if (reachY > H)
      return offY("bottom-side");
   // Every cell must lie wholly inside the bitmap.
   for (S32 i = 0; i < countX; i++)
   {
      // Catches what the reach misses when cells overlap. With a width of 64, cells 32 wide and
      // stride 16, the derived count is 4 and the reach is exactly 64, but the last cell would
      // span 48 to 80. Such a grid needs a count of 3.
      const S64 x = S64(mCellOffsetX) + S64(i) * strideX;
      if (x < 0)
         return offX("left-hand-side");
      if (x + mCellWidth > W)
         return offX("right-hand-side");
   }
   for (S32 j = 0; j < countY; j++)
   {
      const S64 y = S64(mCellOffsetY) + S64(j) * strideY;
      if (y < 0)
         return offY("top-side");
      if (y + mCellHeight > H)
         return offY("bottom-side");
   }
   // Bounded by the bitmap's area: every cell holds at least one pixel of it.
   const S32 outer = mCellRowOrder ? countY : countX, inner = mCellRowOrder ? countX : countY;
   for (S32 a = 0; a < outer; a++)
      for (S32 b = 0; b < inner; b++)
      {
         // Maps the two loops back to column i and row j. In a grid of 4 columns and 2 rows, the
         // cell at column 1, row 1 is frame 5 in row order and frame 3 in column order.
         const S32 i = mCellRowOrder ? b : a, j = mCellRowOrder ? a : b;
         addInputFrame(mCellOffsetX + i * strideX, mCellOffsetY + j * strideY, mCellWidth, mCellHeight);
      }
   return true;
}

// Builds this map out of the pages and frames of others, without a bitmap or a packing step of its
// own. All names are resolved before the first lock is taken, so a bad name ends the attempt with
// nothing to undo.
bool k2dImageMapDatablock::calculateLinkImageMap()
{
   const char *names = mLinkImageMaps ? mLinkImageMaps : "";
   const U32 count = countElements(names);
   if (count == 0)
   {
      gLastError = T2D_IMAGEERR_LINK_NONE;
      return false;
   }
   if (count < 2)
   {
      gLastError = T2D_IMAGEERR_LINK_TOO_FEW;
      return false;
   }
   Vector<k2dImageMapDatablock *> maps;
   for (U32 i = 0; i < count; i++)
   {
      const std::string name = extractElement(names, i);
      k2dImageMapDatablock *map = dynamic_cast<k2dImageMapDatablock *>(Sim::findObject(name.c_str()));
      // Refuses unknown names, objects of another class, the map itself and maps being removed,
      // whose pages are already gone.
      if (!map || map == this || map->mRemoving)
      {
         gLastError = T2D_IMAGEERR_LINK_INVALID;
         return false;
      }
      // A repeated map is left out with a warning rather than failing. That can bring the list
      // below two, so the number is checked again after the loop.
      if (std::find(maps.begin(), maps.end(), map) != maps.end())
      {
         Con::printWarning("k2dImageMapDatablock::calculateLinkImageMap() - Duplicate Linked ImageMap '%s' (index %d) in "
                    "imageMap '%s'.",
                    name.c_str(), S32(i), getName() ? getName() : "");
         continue;
      }
      maps.push_back(map);
   }
   if (maps.size() < 2)
   {
      gLastError = T2D_IMAGEERR_LINK_TOO_FEW;
      return false;
   }
   // Each linked map is locked (its pages stay uploaded) and watched while linked.
   for (k2dImageMapDatablock *map : maps)
   {
      // The lock has to come before the pages are copied below, because it may be what loads the
      // textures they refer to. Each step here is undone by releaseLinks, also when the frame
      // count check at the end fails and compileImageMap clears the map.
      mLinkIds.push_back(S32(map->getId()));
      mLinked.push_back(map);
      map->mLinkedBy.push_back(this);
      deleteNotify(map);
      map->lockTextures();
   }
   S32 pageBase = 0;
   for (k2dImageMapDatablock *map : mLinked)
   {
      // A page here shares the linked map's texture and has no bitmap. Page numbers are shifted
      // past the pages already taken: after a map with 2 pages, page 0 of the next becomes 2, and
      // a frame on its page 1 moves to page 3.
      for (const Page &src : map->mPages)
      {
         Page page;
         page.texture = src.texture;
         page.index = src.index + pageBase;
         page.frameCount = src.frameCount;
         page.width = src.width;
         page.height = src.height;
         mPages.push_back(page);
      }
      for (k2dImageFrame frame : map->mFrames)
      {
         frame.page += pageBase;
         mFrames.push_back(frame);
      }
      pageBase += S32(map->mPages.size());
   }
   // The expected count covers the frames of all linked maps together; -1 accepts any number.
   if (mFrameCount != -1 && mFrameCount != S32(mFrames.size()))
   {
      Con::printWarning("k2dImageMapDatablock::calculateLinkImageMap() - Failed to find the specified number of imageMap "
                 "frames in LINK mode imageMap! (Expected:%d / Found:%d / ImageMaps:%d",
                 mFrameCount, S32(mFrames.size()), S32(mLinked.size()));
      gLastError = T2D_IMAGEERR_FRAME_COUNT;
      return false;
   }
   return true;
}

// Checks the acquired frames before packing and settles mMaxTextureSize, the page limit handed to
// the packer. The limit is worked out again for each compilation, so a changed preference is
// picked up by recompiling.
bool k2dImageMapDatablock::validateFrames()
{
   const Vector<k2dImageInputFrame> &input = inputFrames();
   if (input.empty())
   {
      gLastError = T2D_IMAGEERR_NO_FRAMES;
      return false;
   }
   if (mFrameCount != -1 && mFrameCount != S32(input.size()))
   {
      Con::printWarning("k2dImageMapDatablock::validateFrames() - Failed to find the specified number of imageMap frames! "
                 "(Expected:%d / Found:%d)",
                 mFrameCount, S32(input.size()));
      gLastError = T2D_IMAGEERR_FRAME_COUNT;
      return false;
   }
   S32 hardware = k2dGetMaxTextureSize();
   // Only a missing GL library earns the stand-by size. If GL is loaded and still reports 0, the
   // check below treats it as an error.
   if (hardware == 0 && !GLBinding::isLoaded())
      hardware = kHeadlessTextureSize;
   const S32 fixed = Con::getIntVariable("$pref::K2D::imageMapFixedMaxTextureSize", 0);
   S32 limit;
   if (fixed != 0)
   {
      limit = fixed;
      if (hardware < fixed)
      {
         // A fixed limit above the hardware's is an error by default; with the preference off it
         // is lowered to the hardware size with a warning.
         if (Con::getBoolVariable("$pref::K2D::imageMapFixedMaxTextureError", true))
         {
            gLastError = T2D_IMAGEERR_FIXEDSIZE_TOO_BIG;
            return false;
         }
         Con::printWarning("k2dImageMapDatablock::validateFrames() - Maximum Fixed Texture Size is greater than current "
                    "hardware limit! (%s)",
                    getName() ? getName() : "");
         Con::printWarning("Using Hardware Size Limit of %d instead of specified size: %d", hardware, fixed);
         limit = hardware;
      }
   }
   else
   {
      if (hardware < 1)
      {
         gLastError = T2D_IMAGEERR_HWSIZE_INVALID;
         return false;
      }
      limit = hardware;
   }
   // Reached with a limit below 1 when the fixed preference is negative, as the hardware size is
   // not smaller than that, or when the limit was lowered to a hardware size of 0.
   if (limit < 1)
   {
      gLastError = T2D_IMAGEERR_HWSIZE_INVALID;
      return false;
   }
   // The packer works in powers of two.
   mMaxTextureSize = 1;
   // Rounds the limit down to a power of two: 3000 gives 2048, and 2048 stays as it is.
   while (mMaxTextureSize * 2 <= limit)
      mMaxTextureSize *= 2;
   // The error code is the base plus the position in the sizes array. Both groups of codes must
   // therefore stay consecutive in the enum, in the order width, height, padded width, padded
   // height. With a limit of 1024, a frame 1023 wide passes on its own but is 1025 padded, which
   // gives base + 2.
   const S32 base = fixed != 0 ? T2D_IMAGEERR_FRAMEWIDTH_LIMIT : T2D_IMAGEERR_FRAMEWIDTH_HW;
   for (const k2dImageInputFrame &f : input)
   {
      const S32 sizes[4] = {f.width, f.height, f.paddedWidth, f.paddedHeight};
      for (S32 i = 0; i < 4; i++)
         if (sizes[i] > mMaxTextureSize)
         {
            gLastError = base + i;
            return false;
         }
   }
   return true;
}

//-----------------------------------------------------------------------------
// Packing report
//-----------------------------------------------------------------------------

void k2dImageMapDatablock::showPackingInput() const
{
   if (!Con::getBoolVariable("$pref::K2D::imageMapShowPacking", false))
      return;
   Con::printMessage("\n********* Packing ImageMap: '%s' *********", getName() ? getName() : "");
   for (const k2dImageInputFrame &f : inputFrames())
   {
      if (mFilterPad)
         Con::printMessage("Frame Input: %.4d at (%.4d,%.4d) sized %.4d(w) x %.4d(h) padded to size %.4d(w) x "
                     "%.4d(h)",
                     f.frame, f.x, f.y, f.width, f.height, f.paddedWidth, f.paddedHeight);
      else
         Con::printMessage("Frame Input: %.4d is %.4d(w) x %.4d(h)", f.frame, f.width, f.height);
   }
}

void k2dImageMapDatablock::showPackingOutput() const
{
   if (!Con::getBoolVariable("$pref::K2D::imageMapShowPacking", false))
      return;
   for (const k2dImageFrame &f : mFrames)
      Con::printMessage("Frame Output: %.4d is %.4d(w) x %.4d(h) - Relocated Src:(%.4d,%.4d) to Dst:(%.4d,%.4d) on "
                  "Page %.4d)",
                  f.frame, f.pageWidth, f.pageHeight, f.srcX, f.srcY, f.pageX, f.pageY, f.page);
   for (const Page &p : mPages)
      Con::printMessage("Texture Page: %.4d is %.4d(w) x %.4d(h) and contains %.4d frames", p.index, p.width, p.height,
                  p.frameCount);
   Con::printMessage("Fitted in %.4d texture(s) in %.4d iteration(s) occupying %d texel(s) with %d unused texel(s).",
               S32(mPages.size()), S32(mStats.iterations), S32(mStats.totalTexels), S32(mStats.unusedTexels));
   // Taking 1 when nothing was packed keeps the division below defined.
   const F64 total = F64(mStats.totalTexels ? mStats.totalTexels : 1);
   Con::printMessage("Fit Percentage is therefore %0.2f%%", 100.0 - 100.0 * F64(mStats.unusedTexels) / total);
   // Compares with the single power-of-two texture that would hold the whole source: for a 100x60
   // image that is 128 x 64 = 8192 texels, so pages of 16384 texels print 200%.
   Con::printMessage("Percentage change from original is %0.2f%%",
               100.0 * total / (F64(nextPow2(mSrcWidth)) * F64(nextPow2(mSrcHeight))));
   Con::printMessage("Total Time Taken: %0.3f sec(s)\n", mCompileTime);
}

//-----------------------------------------------------------------------------
// Pages
//-----------------------------------------------------------------------------

void k2dImageMapDatablock::buildPageBitmaps()
{
   const GBitmap *src = mSrcBitmap;
   const U32 bpp = src->getBytesPerPixel();
   for (Page &page : mPages)
   {
      delete page.bitmap;
      page.bitmap = new GBitmap(page.width, page.height, false, src->getFormat());
      page.bitmap->upload16Bit = src->upload16Bit;
      if (src->getPalette())
      {
         // Each page gets a palette object of its own, since loadTextures frees the source bitmap
         // straight after the pages are built.
         GPalette *palette = new GPalette;
         *palette = *src->getPalette();
         page.bitmap->setPalette(palette);
      }
   }
   auto copyTexel = [bpp](GBitmap *dst, S32 dx, S32 dy, const GBitmap *from, S32 sx, S32 sy) {
      memcpy(dst->getAddress(dx, dy), from->getAddress(sx, sy), bpp);
   };
   for (const k2dImageFrame &f : mFrames)
   {
      GBitmap *dst = mPages[f.page].bitmap;
      const S32 x = f.pageX, y = f.pageY, w = f.srcWidth, h = f.srcHeight;
      for (S32 row = 0; row < h; row++)
         memcpy(dst->getAddress(x, y + row), src->getAddress(f.srcX, f.srcY + row), size_t(w) * bpp);
      // From here on texels just outside the frame are written, at x - 1, y - 1, x + w and y + h.
      // The frame must therefore lie at least one texel inside the page on every side, which is
      // the room the padded size asks the packer for.
      if (!mFilterPad)
         continue;
      for (S32 row = 0; row < h; row++)
      {
         copyTexel(dst, x - 1, y + row, dst, x, y + row);
         copyTexel(dst, x + w, y + row, dst, x + w - 1, y + row);
      }
      memcpy(dst->getAddress(x, y - 1), dst->getAddress(x, y), size_t(w) * bpp);
      memcpy(dst->getAddress(x, y + h), dst->getAddress(x, y + h - 1), size_t(w) * bpp);
      // The corners are taken from the side columns, so they have to come after the loop that
      // fills those.
      copyTexel(dst, x - 1, y - 1, dst, x - 1, y);
      copyTexel(dst, x + w, y - 1, dst, x + w, y);
      copyTexel(dst, x - 1, y + h, dst, x - 1, y + h - 1);
      copyTexel(dst, x + w, y + h, dst, x + w, y + h - 1);
   }
}

// Writes the pages as PNG files for inspection. It must run between buildPageBitmaps and the
// upload, the one stretch in which the pages have bitmaps. A page whose file cannot be opened is
// skipped and the rest are still written.
void k2dImageMapDatablock::dumpPages()
{
   if (mDumped || !Con::getBoolVariable("$pref::K2D::imageMapDumpTextures", false) || !gResourceManager)
      return;
   for (const Page &page : mPages)
   {
      char name[64], path[1024];
      dSprintf(name, sizeof(name), "imageMapDump/%d_Page_%d.png", S32(getId()), page.index);
      Con::expandScriptFilename(path, sizeof(path), name);
      FileStream stream;
      if (!gResourceManager->openForWriting(&stream, path))
         continue;
      page.bitmap->savePng(stream);
      stream.close();
   }
}

// Builds and uploads the pages from a fresh or still cached source. It returns false for a LINK
// map, for a source that cannot be read and when there is no GL to upload to; in the last case the
// frame layout stays usable.
bool k2dImageMapDatablock::loadTextures()
{
   if (mImageMode == T2D_IMAGEMODE_LINK)
      return false;
   if (!loadSourceBitmap())
      return false;
   buildPageBitmaps();
   freeSourceBitmap();
   dumpPages();
   // Set whether or not anything was written, so turning the dump preference on after a map's
   // first load has no effect on that map.
   mDumped = true;
   // Without a GL library (a windowless game) the pages stay unloaded: nothing draws.
   const bool upload = GLBinding::isLoaded() && TextureManager::isCreated();
   for (Page &page : mPages)
   {
      if (upload)
      {
         // The name joins the object id and the page number, such as 12_0, so pages of different
         // maps do not collide.
         char name[32];
         dSprintf(name, sizeof(name), "%d_%d", S32(getId()), page.index);
         TextureRecord *record = TextureManager::makeTexture(name, page.bitmap, VolatileTexture, true);
         page.texture = TextureRef(record);
      }
      else
         delete page.bitmap;
      // Cleared on both paths: the bitmap has either been handed to makeTexture or deleted, and
      // clearImageMap would otherwise delete it once more.
      page.bitmap = nullptr;
   }
   if (!upload)
      return false;
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   // New textures do not know the map's filter yet, so it is set after every load. This also
   // replaces a filter chosen earlier through setPageFilter.
   applyFilterMode();
   mLoaded = true;
   return true;
}

// Drops the textures but keeps pages and frames, so sizes and coordinates can still be asked for
// and a later lock needs no new packing. A LINK map's references are left in place here; they go
// when clearImageMap empties its pages.
void k2dImageMapDatablock::unloadTextures()
{
   if (mImageMode != T2D_IMAGEMODE_LINK)
      for (Page &page : mPages)
         page.texture = TextureRef();
   mLoaded = false;
}

// Sets the filter in two places: on the texture's record, and in GL for textures already uploaded.
// mFilterMode is not touched, so the change lasts until the pages are next loaded. The last page
// handled is left bound.
void k2dImageMapDatablock::setPageFilter(S32 mode)
{
   for (Page &page : mPages)
   {
      if (mode == T2D_FILTERMODE_NONE)
         page.texture.setFilterNearest();
      else if (page.texture.getRecord())
         page.texture.getRecord()->filterNearest = false;
      if (!glReady(page.texture))
         continue;
      const GLint filter = mode == T2D_FILTERMODE_NONE ? GL_NEAREST : GL_LINEAR;
      glBindTexture(GL_TEXTURE_2D, page.texture.getGLName());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
   }
}

void k2dImageMapDatablock::applyFilterMode() { setPageFilter(mFilterMode); }

void k2dImageMapDatablock::setTextureClamp(bool clampX, bool clampY)
{
   // Clamping to the edge repeats the outermost texel, while the older GL_CLAMP can blend in the
   // border colour under linear filtering, so that one serves only where the driver lacks the
   // other.
   const GLint clamp = dgl::clampToEdgeSupported() ? GL_CLAMP_TO_EDGE : GL_CLAMP;
   for (Page &page : mPages)
   {
      if (!glReady(page.texture))
         continue;
      glBindTexture(GL_TEXTURE_2D, page.texture.getGLName());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, clampX ? clamp : GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, clampY ? clamp : GL_REPEAT);
   }
}

void k2dImageMapDatablock::lockTextures()
{
   // A map locked before the window opened (preloaded, or used by a windowless scene) has
   // no pages in GL yet: the first lock once GL is there loads them.
   const bool canUpload = GLBinding::isLoaded() && TextureManager::isCreated();
   if (!mLoaded && (mLockCount == 0 || canUpload) && isValidDatablock(this))
      loadTextures();
   // Counted even when loading failed or was not tried, so that every lock can be matched by one
   // unlock.
   mLockCount++;
}

void k2dImageMapDatablock::unlockTextures()
{
   // A surplus unlock is ignored rather than taking the count below 0, where later locks would no
   // longer balance.
   if (mLockCount > 0)
      mLockCount--;
   // Without allowUnload the textures stay after the last unlock, and the next lock finds them
   // ready.
   if (mAllowUnload && mLockCount == 0 && mLoaded)
      unloadTextures();
}

// Registered by onAdd with the map as user data. When textures come back after a loss, the pages
// are rebuilt from the source, since their bitmaps were not kept after the upload. Maps with
// nothing loaded have nothing to restore.
void k2dImageMapDatablock::onTextureEvent(U32 event, void *userData)
{
   k2dImageMapDatablock *self = static_cast<k2dImageMapDatablock *>(userData);
   if (event != TextureResurrecting || !self->mLoaded || self->mImageMode == T2D_IMAGEMODE_LINK)
      return;
   if (!self->loadTextures())
      Con::printWarning("There was a problem loading the texture for %s during texture resurrection!",
                 self->getName() ? self->getName() : "");
}

//-----------------------------------------------------------------------------
// Frame interface
//-----------------------------------------------------------------------------

S32 k2dImageMapDatablock::clampFrame(S32 frame) const
{
   const S32 count = S32(mFrames.size());
   // Any frame out of range, negative ones included, becomes the last: with 8 frames both 8 and -1
   // give 7. With no frames the result is -1, so callers must test for an empty map first.
   return frame < 0 || frame >= count ? count - 1 : frame;
}

// Returns a reference into the page list, or to a shared empty texture when there is no frame. The
// reference into the list does not survive a recompilation, which empties the pages.
const TextureRef &k2dImageMapDatablock::getFrameTexture(S32 frame) const
{
   static const TextureRef none;
   if (mFrames.empty())
      return none;
   const S32 page = mFrames[clampFrame(frame)].page;
   return page >= 0 && page < S32(mPages.size()) ? mPages[page].texture : none;
}

RectI k2dImageMapDatablock::getFrameArea(S32 frame) const
{
   if (mFrames.empty())
      return RectI(0, 0, 0, 0);
   const k2dImageFrame &f = mFrames[clampFrame(frame)];
   return RectI(f.pageX, f.pageY, f.pageWidth, f.pageHeight);
}

const F32 *k2dImageMapDatablock::getFrameTexCoords(S32 frame) const
{
   static const F32 none[6] = {0, 0, 0, 0, 0, 0};
   // Hands out a pointer to u0 for reading on through the values after it, so those must stay next
   // to each other in k2dImageFrame. The pointer goes stale when the map is compiled again.
   return mFrames.empty() ? none : &mFrames[clampFrame(frame)].u0;
}

void k2dImageMapDatablock::recompileAll()
{
   SimSet *set = getDatablockSet();
   // Compiling may change the set (a failed LINK map stays a member), so walk a copy.
   std::vector<SimObject *> members(set->begin(), set->end());
   // A LINK map can be compiled more than once here: for its own turn and again after each map it
   // links to.
   for (SimObject *obj : members)
      if (k2dImageMapDatablock *map = dynamic_cast<k2dImageMapDatablock *>(obj))
         map->setValid(map->compileImageMap());
}

//-----------------------------------------------------------------------------
// Texture locks held by users
//-----------------------------------------------------------------------------

void ImageMapLockRef::assign(k2dImageMapDatablock *imageMap)
{
   k2dImageMapDatablock *old = mRef.getObject();
   if (old == imageMap)
      return;
   // The reference lets go of the old map before the unlock, so it does not point to a map it no
   // longer holds locked.
   mRef = nullptr;
   if (old)
      old->unlockTextures();
   mRef = imageMap;
   if (imageMap)
      imageMap->lockTextures();
}

//-----------------------------------------------------------------------------
// Console type, script methods and functions
//-----------------------------------------------------------------------------

DatablockConsoleType(k2dImageMapDatablock, Typek2dImageMapDatablockPtr, sizeof(k2dImageMapDatablock *),
                     k2dImageMapDatablock)

ConsoleSetType(Typek2dImageMapDatablockPtr)
{
   k2dSetDatablockPtr(dptr, argc, argv, k2dImageMapDatablock::getStaticClassRep(), "k2dImageMapDatablock");
}

ConsoleGetType(Typek2dImageMapDatablockPtr)
{
   return k2dGetDatablockPtr(dptr);
}

static const char *returnPair(S32 a, S32 b)
{
   // Two 32-bit numbers take at most 11 characters each, so with the space and the terminator 24
   // of the 32 bytes are used.
   char *buf = Con::allocReturnBuffer(32);
   dSprintf(buf, 32, "%d %d", a, b);
   return buf;
}

ConsoleMethod(k2dImageMapDatablock, compile, bool, 2, 2, "() Compiles the image map again.")
{
   const bool ok = object->compileImageMap();
   return ok;
}

ConsoleMethod(k2dImageMapDatablock, setFilterMode, void, 3, 3, "(NONE/SMOOTH) Filters every page now.")
{
   // Acts on the loaded pages and leaves the filterMode field alone, so getFilterMode goes on
   // reporting the field's value.
   if (!dStricmp(argv[2], "NONE"))
      object->setPageFilter(k2dImageMapDatablock::T2D_FILTERMODE_NONE);
   else if (!dStricmp(argv[2], "SMOOTH"))
      object->setPageFilter(k2dImageMapDatablock::T2D_FILTERMODE_SMOOTH);
   else
      Con::printWarning("k2dImageMapDatablock::setFilterMode() - Invalid Filter Mode Specified! (%s)", argv[2]);
}

ConsoleMethod(k2dImageMapDatablock, getFilterMode, const char *, 2, 2, "() The filterMode field's name.")
{
   return k2dImageMapDatablock::getFilterModeName(object->getFilterMode());
}

ConsoleMethod(k2dImageMapDatablock, getForce16Bit, bool, 2, 2, "() The force16Bit field.")
{
   return object->getForce16Bit();
}

ConsoleMethod(k2dImageMapDatablock, getImageMapMode, const char *, 2, 2, "() The image mode's name.")
{
   return k2dImageMapDatablock::getModeName(object->getImageMode());
}

ConsoleMethod(k2dImageMapDatablock, getSrcBitmapName, const char *, 2, 2, "() The imageName field.")
{
   return object->getImageName();
}

ConsoleMethod(k2dImageMapDatablock, getSrcBitmapSize, const char *, 2, 2, "() Source width and height.")
{
   return returnPair(object->getSrcBitmapWidth(), object->getSrcBitmapHeight());
}

ConsoleMethod(k2dImageMapDatablock, getFrameCount, S32, 2, 2, "() The number of frames.")
{
   return S32(object->getFrameCount());
}

ConsoleMethod(k2dImageMapDatablock, getFrameSize, const char *, 3, 3, "(frame) Width and height of a frame.")
{
   const S32 frame = dAtoi(argv[2]);
   // Checked here because getFrameArea would quietly clamp a bad number to the last frame. The
   // script gets empty text and a warning instead.
   if (frame < 0 || frame >= S32(object->getFrameCount()))
   {
      Con::printWarning("k2dImageMapDatablock::getImageMapFrameSize() - Invalid Frame; Allowed range is 0 to %d",
                 S32(object->getFrameCount()) - 1);
      return "";
   }
   const RectI area = object->getFrameArea(frame);
   return returnPair(area.extent.x, area.extent.y);
}

ConsoleMethod(k2dImageMapDatablock, getFrameTexturePage, S32, 3, 3, "(frame) The page holding a frame.")
{
   const S32 frame = dAtoi(argv[2]);
   if (frame < 0 || frame >= S32(object->getFrameCount()))
   {
      Con::printWarning("k2dImageMapDatablock::getFrameTexturePage() - Invalid Frame; Allowed range is 0 to %d",
                 S32(object->getFrameCount()) - 1);
      // Page 0 is also a real answer, so only the warning tells a script that the frame was
      // invalid.
      return 0;
   }
   return object->getFrame(frame).page;
}

ConsoleMethod(k2dImageMapDatablock, getTexturePageCount, S32, 2, 2, "() The number of pages.")
{
   return S32(object->getPageCount());
}

ConsoleMethod(k2dImageMapDatablock, getTexturePageSize, const char *, 3, 3, "(page) Width and height of a page.")
{
   const S32 page = dAtoi(argv[2]);
   if (page < 0 || page >= S32(object->getPageCount()))
   {
      Con::printWarning("k2dImageMapDatablock::getImageMapTextureSize() - Invalid Texture Page; Allowed range is 0 to %d",
                 S32(object->getPageCount()) - 1);
      return "";
   }
   // Sizes come from the packed layout, so they are available for maps whose textures are not
   // loaded too.
   return returnPair(object->getPage(page).width, object->getPage(page).height);
}

ConsoleMethod(k2dImageMapDatablock, getTexturePageFrameCount, S32, 3, 3, "(page) Frames on a page.")
{
   const S32 page = dAtoi(argv[2]);
   if (page < 0 || page >= S32(object->getPageCount()))
   {
      Con::printWarning("k2dImageMapDatablock::getTexturePageFrameCount() - Invalid Texture Page; Allowed range is 0 to %d",
                 S32(object->getPageCount()) - 1);
      return 0;
   }
   return object->getPage(page).frameCount;
}

ConsoleFunction(recompileAllImageMaps, void, 1, 1, "() Compiles every image map again.")
{
   k2dImageMapDatablock::recompileAll();
}
