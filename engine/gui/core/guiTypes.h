#pragma once
// Shared GUI records: the event handed to control handlers, control profiles (a shared,
// script-defined look with a use-counted font and bitmap), script-defined cursors and the
// console type through which fields name a profile.
#include <vector>

#include "console/consoleTypes.h"
#include "console/simBase.h"
#include "core/color.h"
#include "core/resManager.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "math/mPoint.h"
#include "math/mRect.h"

class AudioProfile;

/// What a control's mouse and key handlers receive.
struct GuiEvent
{
   U16 ascii = 0;
   U8 modifier = 0;
   U8 keyCode = 0;
   Point2I mousePoint = Point2I(0, 0);
   U8 mouseClickCount = 0;
};

class GuiCursor : public SimObject
{
   typedef SimObject Parent;

public:
   GuiCursor();
   DECLARE_CONOBJECT(GuiCursor);
   static void initPersistFields();
   bool onAdd() override;

   /// Draws the cursor bitmap (loaded on first use) at the position less its render offset.
   void render(const Point2I& pos);
   const Point2I& getHotSpot() const { return mHotSpot; }
   const Point2I& getExtent() const { return mExtent; }

   StringTableEntry mBitmapName;
   Point2I mHotSpot;
   Point2F mRenderOffset;
   Point2I mExtent;
   TextureRef mTextureHandle;
};

class GuiControlProfile : public SimObject
{
   typedef SimObject Parent;

public:
   GuiControlProfile();
   ~GuiControlProfile() override;
   DECLARE_CONOBJECT(GuiControlProfile);
   static void initPersistFields();
   bool onAdd() override;

   /// The first use loads the font and the bitmap; the last release unloads them.
   void addUse();
   void releaseUse();
   S32 getUseCount() const { return mUseCount; }

   /// Cuts the kept bitmap into pieces separated by the colour of its top-left pixel;
   /// returns the piece count (an existing array is kept).
   S32 splitBitmapArray();

   S32 mUseCount;
   bool mTabable;
   bool mCanKeyFocus;
   bool mModal;
   bool mOpaque;
   ColorI mFillColor, mFillColorHL, mFillColorNA;
   S32 mBorder;
   S32 mBorderThickness;
   ColorI mBorderColor, mBorderColorHL, mBorderColorNA, mBevelColorHL, mBevelColorLL;
   StringTableEntry mFontType;
   S32 mFontSize;
   ColorI mFontColors[10];
   ColorI& mFontColor;
   ColorI& mFontColorHL;
   ColorI& mFontColorNA;
   ColorI& mFontColorSEL;
   S32 mFontCharset;
   Resource<GFont> mFont;
   S32 mAlignment;
   bool mAutoSizeWidth, mAutoSizeHeight, mReturnTab, mNumbersOnly, mMouseOverSelected;
   ColorI mCursorColor;
   Point2I mTextOffset;
   StringTableEntry mBitmapName;
   TextureRef mTextureHandle;
   std::vector<RectI> mBitmapArrayRects;
   AudioProfile* mSoundButtonDown;
   AudioProfile* mSoundButtonOver;
   GuiControlProfile* mProfileForChildren;

   enum Alignment { LeftJustify = 0, RightJustify = 1, CenterJustify = 2 };
};

DefineConsoleType(TypeGuiProfile)

/// Splits a bitmap into pieces as a profile does (exposed for the profile and for tests).
void splitBitmapIntoPieces(const GBitmap& bitmap, const ColorI& separator, std::vector<RectI>* pieces);
