/*
 * Turns script-declared looks into loaded resources that controls share, and draws the bitmap
 * mouse cursor. A new profile starts as a copy of GuiDefaultProfile when one exists, and its
 * script fields then overwrite what differs. Assigning a profile through TypeGuiProfile moves one
 * use from the old profile to the new one, and this count decides when the font and texture are
 * loaded and dropped. The first use also cuts the bitmap into rectangles for two of the border
 * styles, which needs the texture loaded beforehand. Cursors keep no count and load their texture
 * when first drawn.
 */
#include "gui/core/guiTypes.h"

#include <cstdio>
#include <cstring>

#include "audio/audioDataBlock.h"
#include "console/console.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "math/mathTypes.h"

//-----------------------------------------------------------------------------
// GuiCursor
//-----------------------------------------------------------------------------

IMPLEMENT_CONOBJECT(GuiCursor);

// The 1 by 1 extent is a placeholder until render has loaded the bitmap and knows its real size.
GuiCursor::GuiCursor()
   : mBitmapName(StringTable->EmptyString()), mHotSpot(0, 0), mRenderOffset(0.0f, 0.0f), mExtent(1, 1)
{
}

void GuiCursor::initPersistFields()
{
   // The extent gets no field, because render derives it from the bitmap and would overwrite a
   // scripted value.
   Parent::initPersistFields();
   addField("hotSpot", TypePoint2I, Offset(mHotSpot, GuiCursor));
   addField("renderOffset", TypePoint2F, Offset(mRenderOffset, GuiCursor));
   addField("bitmapName", TypeFilename, Offset(mBitmapName, GuiCursor));
}

bool GuiCursor::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Reached after the base class has accepted the object, so a cursor that failed to register
   // does not enter the group.
   Sim::getGuiDataGroup()->addObject(this);
   return true;
}

void GuiCursor::render(const Point2I& pos)
{
   // Loading waits for a frame that needs the cursor. A failed load leaves the handle empty, so
   // the next call tries again; a null or empty name skips the load and nothing is drawn.
   if (!mTextureHandle && mBitmapName && mBitmapName[0])
   {
      mTextureHandle = TextureRef(mBitmapName, PlainTexture, false);
      if (!mTextureHandle)
         return;
      mExtent.set(S32(mTextureHandle.getBitmapWidth()), S32(mTextureHandle.getBitmapHeight()));
   }
   if (!mTextureHandle)
      return;
   // The render offset is a fraction of the bitmap size, not a pixel count: with a 32 by 32 bitmap
   // and an offset of 0.5, 0.25, the position 100, 100 becomes 84, 92. The extent must therefore
   // be known by now. The hot spot takes no part here.
   Point2I at(pos.x - S32(mRenderOffset.x * F32(mExtent.x)), pos.y - S32(mRenderOffset.y * F32(mExtent.y)));
   // The modulation colour is shared drawing state, so a tint left by an earlier draw would
   // otherwise colour the cursor.
   dgl::resetModulationColor();
   dgl::drawTexture(mTextureHandle, at);
}

//-----------------------------------------------------------------------------
// GuiControlProfile
//-----------------------------------------------------------------------------

IMPLEMENT_CONOBJECT(GuiControlProfile);

static EnumTable::Enums gAlignEnums[] = {
   { GuiControlProfile::LeftJustify, "left" },
   { GuiControlProfile::RightJustify, "right" },
   { GuiControlProfile::CenterJustify, "center" },
};
// The count must match the number of entries above; the same holds for the charset table below.
static EnumTable gAlignTable(3, gAlignEnums);

static EnumTable::Enums gCharsetEnums[] = {
   { 0, "ANSI" }, { 1, "SYMBOL" }, { 2, "SHIFTJIS" }, { 3, "HANGEUL" }, { 4, "HANGUL" },
   { 5, "GB2312" }, { 6, "CHINESEBIG5" }, { 7, "OEM" }, { 8, "JOHAB" }, { 9, "HEBREW" },
   { 10, "ARABIC" }, { 11, "GREEK" }, { 12, "TURKISH" }, { 13, "VIETNAMESE" }, { 14, "THAI" },
   { 15, "EASTEUROPE" }, { 16, "RUSSIAN" }, { 17, "MAC" }, { 18, "BALTIC" },
};
static EnumTable gCharsetTable(19, gCharsetEnums);

// The four named font colours are references bound to slots 0 to 3 of this object's own array.
// They take no storage of their own for a colour and follow each write to the array.
GuiControlProfile::GuiControlProfile()
   : mUseCount(0), mTabable(false), mCanKeyFocus(false), mModal(false), mOpaque(false),
     mBorder(0), mBorderThickness(1), mFontType(StringTable->EmptyString()), mFontSize(0),
     mFontColor(mFontColors[0]), mFontColorHL(mFontColors[1]), mFontColorNA(mFontColors[2]),
     mFontColorSEL(mFontColors[3]), mFontCharset(0), mAlignment(LeftJustify), mAutoSizeWidth(false),
     mAutoSizeHeight(false), mReturnTab(false), mNumbersOnly(false), mMouseOverSelected(false),
     mTextOffset(0, 0), mBitmapName(nullptr), mSoundButtonDown(nullptr), mSoundButtonOver(nullptr),
     mProfileForChildren(nullptr)
{
   const ColorI zero(0, 0, 0, 0);
   mFillColor = mFillColorHL = mFillColorNA = zero;
   mBorderColor = mBorderColorHL = mBorderColorNA = mBevelColorHL = mBevelColorLL = zero;
   mCursorColor = zero;
   for (ColorI& c : mFontColors)
      c = zero;

   // With no default profile to find, as while the very first one is being built, the plain values
   // above stay. The copy is a snapshot: later edits to the default do not reach profiles that
   // already exist. Use count, font, texture and piece rectangles are not copied, so each profile
   // loads its own on its first use.
   GuiControlProfile* def = nullptr;
   if (StringTable && Sim::isStarted() && Sim::findObject("GuiDefaultProfile", def))
   {
      mTabable = def->mTabable;
      mCanKeyFocus = def->mCanKeyFocus;
      mOpaque = def->mOpaque;
      mModal = def->mModal;
      mFillColor = def->mFillColor;
      mFillColorHL = def->mFillColorHL;
      mFillColorNA = def->mFillColorNA;
      mBorder = def->mBorder;
      mBorderThickness = def->mBorderThickness;
      mBorderColor = def->mBorderColor;
      mBorderColorHL = def->mBorderColorHL;
      mBorderColorNA = def->mBorderColorNA;
      mBevelColorHL = def->mBevelColorHL;
      mBevelColorLL = def->mBevelColorLL;
      mFontType = def->mFontType;
      mFontSize = def->mFontSize;
      mFontCharset = def->mFontCharset;
      // Copying the array is enough for mFontColor and its siblings too, since they refer to its
      // elements.
      for (S32 i = 0; i < 10; i++)
         mFontColors[i] = def->mFontColors[i];
      mBitmapName = def->mBitmapName;
      mTextOffset = def->mTextOffset;
      mSoundButtonDown = def->mSoundButtonDown;
      mSoundButtonOver = def->mSoundButtonOver;
      mAlignment = def->mAlignment;
      mAutoSizeWidth = def->mAutoSizeWidth;
      mAutoSizeHeight = def->mAutoSizeHeight;
      mReturnTab = def->mReturnTab;
      mNumbersOnly = def->mNumbersOnly;
      mCursorColor = def->mCursorColor;
      mProfileForChildren = def->mProfileForChildren;
   }
}

GuiControlProfile::~GuiControlProfile()
{
   // Drops the resources whatever the use count says.
   mFont = (ResourceObject*)nullptr;
   mTextureHandle = TextureRef();
   mBitmapArrayRects.clear();
}

void GuiControlProfile::initPersistFields()
{
   Parent::initPersistFields();
   addField("tab", TypeBool, Offset(mTabable, GuiControlProfile));
   addField("canKeyFocus", TypeBool, Offset(mCanKeyFocus, GuiControlProfile));
   addField("mouseOverSelected", TypeBool, Offset(mMouseOverSelected, GuiControlProfile));
   addField("modal", TypeBool, Offset(mModal, GuiControlProfile));
   addField("opaque", TypeBool, Offset(mOpaque, GuiControlProfile));
   addField("fillColor", TypeColorI, Offset(mFillColor, GuiControlProfile));
   addField("fillColorHL", TypeColorI, Offset(mFillColorHL, GuiControlProfile));
   addField("fillColorNA", TypeColorI, Offset(mFillColorNA, GuiControlProfile));
   addField("border", TypeS32, Offset(mBorder, GuiControlProfile));
   addField("borderThickness", TypeS32, Offset(mBorderThickness, GuiControlProfile));
   addField("borderColor", TypeColorI, Offset(mBorderColor, GuiControlProfile));
   addField("borderColorHL", TypeColorI, Offset(mBorderColorHL, GuiControlProfile));
   addField("borderColorNA", TypeColorI, Offset(mBorderColorNA, GuiControlProfile));
   addField("bevelColorHL", TypeColorI, Offset(mBevelColorHL, GuiControlProfile));
   addField("bevelColorLL", TypeColorI, Offset(mBevelColorLL, GuiControlProfile));
   addField("fontType", TypeString, Offset(mFontType, GuiControlProfile));
   addField("fontSize", TypeS32, Offset(mFontSize, GuiControlProfile));
   addField("fontCharset", TypeEnum, Offset(mFontCharset, GuiControlProfile), 1, &gCharsetTable);
   addField("fontColors", TypeColorI, Offset(mFontColors, GuiControlProfile), 10);
   // These six names are aliases for slots 0 to 5 of fontColors. Writing fontColorHL and writing
   // fontColors[1] change the same colour, and the later write wins.
   addField("fontColor", TypeColorI, Offset(mFontColors[0], GuiControlProfile));
   addField("fontColorHL", TypeColorI, Offset(mFontColors[1], GuiControlProfile));
   addField("fontColorNA", TypeColorI, Offset(mFontColors[2], GuiControlProfile));
   addField("fontColorSEL", TypeColorI, Offset(mFontColors[3], GuiControlProfile));
   addField("fontColorLink", TypeColorI, Offset(mFontColors[4], GuiControlProfile));
   addField("fontColorLinkHL", TypeColorI, Offset(mFontColors[5], GuiControlProfile));
   addField("justify", TypeEnum, Offset(mAlignment, GuiControlProfile), 1, &gAlignTable);
   addField("textOffset", TypePoint2I, Offset(mTextOffset, GuiControlProfile));
   addField("autoSizeWidth", TypeBool, Offset(mAutoSizeWidth, GuiControlProfile));
   addField("autoSizeHeight", TypeBool, Offset(mAutoSizeHeight, GuiControlProfile));
   addField("returnTab", TypeBool, Offset(mReturnTab, GuiControlProfile));
   addField("numbersOnly", TypeBool, Offset(mNumbersOnly, GuiControlProfile));
   addField("cursorColor", TypeColorI, Offset(mCursorColor, GuiControlProfile));
   addField("bitmap", TypeFilename, Offset(mBitmapName, GuiControlProfile));
   addField("soundButtonDown", TypeAudioProfilePtr, Offset(mSoundButtonDown, GuiControlProfile));
   addField("soundButtonOver", TypeAudioProfilePtr, Offset(mSoundButtonOver, GuiControlProfile));
   addField("profileForChildren", TypeSimObjectPtr, Offset(mProfileForChildren, GuiControlProfile));
}

bool GuiControlProfile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   Sim::getGuiDataGroup()->addObject(this);
   return true;
}

// Uses are counted per holder, so each call needs one matching releaseUse. A missing release keeps
// the font and texture loaded.
void GuiControlProfile::addUse()
{
   if (mUseCount++ > 0)
      return;

   const char* cacheDir = Con::getGlobalVariable("$GUI::fontCacheDirectory");
   // A negative size is raised to 0 before the cast; as unsigned, -1 would become 4294967295.
   // Failure is reported but the use still counts, so code that draws with mFont has to allow for
   // an empty one.
   mFont = GFont::loadOrCreate(mFontType, U32(mFontSize < 0 ? 0 : mFontSize), cacheDir, 0);
   if (!(GFont*)mFont)
      Con::printError("Failed to load/create profile font (%s/%d)", mFontType, mFontSize);

   if (mBitmapName && mBitmapName[0])
   {
      // The pixels must stay readable after the texture is made, because splitBitmapArray reads
      // them back through getBitmap. The cursor has no such need and asks for a plain texture.
      mTextureHandle = TextureRef(mBitmapName, KeepBitmapTexture, false);
      if (!mTextureHandle)
         Con::printError("Failed to load profile bitmap (%s)", mBitmapName);
   }

   // Of the border values, these two need the piece rectangles at once. Other profiles go without
   // them unless splitBitmapArray is called.
   if (mBorder == -1 || mBorder == -2)
      splitBitmapArray();
}

void GuiControlProfile::releaseUse()
{
   // A surplus release is ignored, so the count stays at zero or above and the next addUse is
   // still seen as the first.
   if (mUseCount <= 0)
      return;
   if (--mUseCount == 0)
   {
      mFont = (ResourceObject*)nullptr;
      mTextureHandle = TextureRef();
   }
}

// Pieces are appended in reading order, left to right within a band and then band by band, so
// their index is fixed by the layout of the bitmap. Example: in a 5 by 4 bitmap, rows 0 and 3 are
// separator and rows 1 and 2 have a separator at column 2 alone. The result is (0, 1, 2, 2) and
// (3, 1, 2, 2) as x, y, width, height.
void splitBitmapIntoPieces(const GBitmap& bitmap, const ColorI& sep, std::vector<RectI>* pieces)
{
   const S32 width = S32(bitmap.getWidth()), height = S32(bitmap.getHeight());
   auto isSeparator = [&](S32 x, S32 y) {
      ColorI c;
      // Alpha is compared as well, so a pixel of the same RGB but another opacity belongs to a
      // piece. An unreadable pixel counts as no separator.
      return bitmap.readPixel(x, y, c) && c.red == sep.red && c.green == sep.green && c.blue == sep.blue &&
             c.alpha == sep.alpha;
   };
   S32 y = 0;
   while (y < height)
   {
      // Column 0 alone decides where a band begins, so the first piece of a band has to touch the
      // left edge.
      while (y < height && isSeparator(0, y))
         y++;
      if (y >= height)
         break;
      // One band: the pieces along row y.
      S32 x = 0;
      while (x < width)
      {
         while (x < width && isSeparator(x, y))
            x++;
         if (x >= width)
            break;
         const S32 x0 = x;
         while (x < width && !isSeparator(x, y))
            x++;
         // Width was measured along the band's top row and height is measured down the piece's
         // left column. Separator pixels elsewhere inside the piece are not noticed.
         S32 bottom = y + 1;
         while (bottom < height && !isSeparator(x0, bottom))
            bottom++;
         pieces->push_back(RectI(x0, y, x - x0, bottom - y));
      }
      // The band ends where column 0 meets a separator again, which makes the first piece's height
      // the step to the next band.
      while (y < height && !isSeparator(0, y))
         y++;
   }
}

S32 GuiControlProfile::splitBitmapArray()
{
   if (!mBitmapArrayRects.empty())
      return S32(mBitmapArrayRects.size());
   GBitmap* bitmap = mTextureHandle.getBitmap();
   if (!bitmap)
      return 0;
   ColorI sep;
   // The top-left pixel defines the separator, so it must not belong to a piece.
   if (!bitmap->readPixel(0, 0, sep))
   {
      Con::printError("Failed to create bitmap array from %s for profile %s - couldn't ascertain seperator color!",
                      mBitmapName ? mBitmapName : "", getName() ? getName() : "");
      return 0;
   }
   splitBitmapIntoPieces(*bitmap, sep, &mBitmapArrayRects);
   return S32(mBitmapArrayRects.size());
}

//-----------------------------------------------------------------------------
// TypeGuiProfile
//-----------------------------------------------------------------------------

ConsoleType(GuiProfile, TypeGuiProfile, sizeof(GuiControlProfile*))

ConsoleSetType(TypeGuiProfile)
{
   // A value that is not exactly one string, or that names no profile, falls back to the default
   // profile. If that is missing too, the slot ends up null.
   GuiControlProfile* profile = nullptr;
   if (argc == 1)
      Sim::findObject(argv[0], profile);
   if (!profile)
      Sim::findObject("GuiDefaultProfile", profile);
   GuiControlProfile** slot = (GuiControlProfile**)dptr;
   // Assigning the profile already held changes nothing. Without this test a sole user would
   // release the last use and force the font and bitmap to be unloaded and loaded again.
   if (profile != *slot)
   {
      if (*slot)
         (*slot)->releaseUse();
      *slot = profile;
      if (profile)
         profile->addUse();
   }
}

ConsoleGetType(TypeGuiProfile)
{
   GuiControlProfile* profile = *(GuiControlProfile**)dptr;
   if (!profile)
      return "";
   char* buffer = Con::allocReturnBuffer(256);
   // An unnamed profile is written as its id, so the text can still identify it when read back.
   // Names that do not fit in 256 bytes with the terminator are cut.
   std::snprintf(buffer, 256, "%s", profile->getName() ? profile->getName() : profile->getIdString());
   return buffer;
}
