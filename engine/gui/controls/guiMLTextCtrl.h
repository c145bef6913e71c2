#pragma once
// Rich text in a small markup language: plain text with tags in angle brackets that change
// font, colours, shadow, justification, margins, tab stops and clipping, place bitmaps that
// the text flows around, mark links that report clicks ("onURL") and mark lines that
// scripts can scroll to. The reflow (guiMLTextLayout.cpp) turns the text into lines of
// positioned runs (atoms), placed bitmaps and line tags; this control shows them, selects
// and copies text and follows links. It usually sits in a GuiScrollCtrl: the reflow sets
// its height to the laid-out height.
//
// Layout records come from one chunk allocator emptied at every reflow; the fonts and
// bitmaps the tags name are cached in a second one until the control sleeps.
#include <string>

#include "core/color.h"
#include "core/dataChunker.h"
#include "core/resManager.h"
#include "core/wideTextBuffer.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "gui/core/guiControl.h"

class AudioProfile;

class GuiMLTextCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   struct Font
   {
      char* faceName;  ///< own copy, NUL-terminated
      U32 faceNameLen;
      U32 size;
      Resource<GFont> fontRes;
      Font* next;
   };

   struct Bitmap
   {
      char* bitmapName;  ///< own copy of any length, NUL-terminated
      U32 bitmapNameLen;
      TextureRef bitmapHandle;
      Bitmap* next;
   };

   struct URL
   {
      bool mouseDown;
      U32 textStart;
      U32 len;
      bool noUnderline;
   };

   struct Style
   {
      ColorI color;
      ColorI shadowColor;
      ColorI linkColor;
      ColorI linkColorHL;
      Point2I shadowOffset;
      Font* font;
      bool used;   ///< an atom refers to it: a change makes a copy first
      Style* next; ///< the style below it on the push stack
   };

   struct Atom
   {
      U32 textStart;
      U32 len;
      S32 xStart;
      S32 yStart;
      U32 width;
      U32 baseLine;
      U32 descent;
      Style* style;
      bool isClipped;  ///< cut short and followed by "..."
      URL* url;
      Atom* next;
   };

   struct Line
   {
      S32 y;
      S32 height;
      S32 divStyle;
      U32 textStart;
      U32 len;
      Atom* atomList;
      Line* next;
   };

   struct BitmapRef
   {
      Point2I point;
      Point2I extent;
      BitmapRef* nextBlocker;  ///< the x-ordered block list
      Bitmap* bitmap;
      BitmapRef* next;         ///< every placed bitmap
   };

   struct LineTag
   {
      S32 id;
      S32 y;
      LineTag* next;
   };

   GuiMLTextCtrl();
   ~GuiMLTextCtrl() override;
   DECLARE_CONOBJECT(GuiMLTextCtrl);
   static void initPersistFields();

   // ---- overrides
   bool onAdd() override;
   void afterInspectorApply() override;
   void applyNewBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void followParentResize(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void drawControl(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void beforeRender() override;
   const char* getValueText() override;
   void setValueText(const char* value) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

   /// Lays the text out from nothing (guiMLTextLayout.cpp).
   virtual void reflow();

   // ---- text
   /// The first byteCount bytes (lowered to maxChars, cut on a character boundary).
   void setText(const char* text, U32 byteCount);
   /// Appends what keeps the whole text within maxChars; with reformat also the cursor
   /// goes to 0, the selection goes, the layout is rebuilt and the view goes to the top.
   void addText(const char* text, U32 byteCount, bool reformat);
   /// Clamps to 0..length; true when it had to.
   bool setCursorPosition(S32 position);
   S32 getCursorPosition() const { return mCursorPosition; }
   /// Inserts what fits under maxChars at a position (plays the denied sound when nothing fits).
   void insertChars(const UTF16* text, U32 count, U32 position);
   /// Removes count characters from start.
   void deleteChars(U32 start, U32 count);
   std::string getTextUtf8() const { return std::string((const char*)mTextBuffer.getUtf8()); }
   const WideTextBuffer& getTextBuffer() const { return mTextBuffer; }
   U32 getNumChars() const { return mTextBuffer.length(); }

   // ---- scrolling (in a GuiScrollCtrl parent)
   void scrollToTag(S32 id);
   void scrollToTop();
   void scrollToBottom();
   void scrollToCursor();

   // ---- layout queries (each reflows first when dirty)
   Atom* findHitAtom(const Point2I& localPoint);
   S32 getTextPosition(const Point2I& localPoint);
   /// The caret's top and bottom in local coordinates.
   void getCursorGeometry(Point2I& top, Point2I& bottom);
   void copyToClipboard(U32 start, U32 end);

   // ---- layout state for drawing and tests
   void freeLineBuffers();
   void freeResources();
   bool isLayoutDirty() const { return mDirty; }
   void markLayoutDirty() { mDirty = true; }
   const Line* getLines() const { return mLineList; }
   const BitmapRef* getBitmaps() const { return mBitmapList; }
   const LineTag* getLineTags() const { return mTagList; }
   S32 getMaxY() const { return mMaxY; }
   F32 getAlpha() const { return mAlpha; }
   void setAlpha(F32 alpha) { mAlpha = alpha; }
   bool isSelectionActive() const { return mSelectionActive; }
   U32 getSelectionStart() const { return mSelectionStart; }
   U32 getSelectionEnd() const { return mSelectionEnd; }
   const URL* getPressedLink() const { return mHitURL; }

   // ---- fields
   S32 mLineSpacingPixels;
   bool mAllowColorChars;
   S32 mMaxBufferSize;
   AudioProfile* mDeniedSound;
   StringTableEntry mInitialText;

protected:
   // ---- layout (guiMLTextLayout.cpp)
   Font* allocFont(const char* faceName, U32 faceNameLen, U32 size);
   Bitmap* allocBitmap(const char* bitmapName, U32 bitmapNameLen);
   void allocLineTag(S32 id);
   Style* allocStyle(Style* copyOf);
   /// The current style, copied first when an atom uses it.
   Style* writableStyle();
   void emitTextToken(U32 textStart, U32 len);
   void emitBitmapToken(Bitmap* bmp, U32 textStart, bool bitmapBreak);
   void processEmitAtoms();
   Atom* splitAtomListEmit(Atom* list, S32 width, bool* placed);
   void emitNewLine(U32 textStart);
   /// New lines until the block list holds only the sentinel (or a line adds no height).
   void newLinesPastBlocks(U32 textStart);
   /// Tries the tags at the text after a '<'; true when one was consumed.
   bool scanTag(U32 at);
   template <class T> T* viewAlloc() { return static_cast<T*>(mViewChunker.alloc(sizeof(T))); }
   static GFont* fontOfAtom(const Atom* atom) { return atom->style->font->fontRes; }
   std::string utf8Substring(U32 start, U32 len) const;

   // ---- control helpers
   void clearSelection();
   /// Deletes the selection and puts the cursor at its start.
   void deleteSelection();
   void playDeniedSound();
   GuiControl* scrollParent();
   void scrollRectVisible(S32 x, S32 y, S32 w, S32 h);
   void drawAtomText(bool selected, U32 start, U32 end, Atom* atom, Line* line, const Point2I& offset);
   bool isOverLink(const Point2I& screenPoint, const URL* url);

   WideTextBuffer mTextBuffer;
   F32 mAlpha;
   bool mIsEditCtrl;
   S32 mCursorPosition;
   bool mSelectionActive;
   U32 mSelectionStart;
   U32 mSelectionEnd;
   S32 mVertMoveAnchor;
   bool mVertMoveAnchorValid;
   S32 mSelectionAnchor;
   Point2I mSelectionAnchorDropped;
   URL* mHitURL;
   bool mDirty;
   bool mIsResizing;

   // ---- layout results
   Line* mLineList;
   BitmapRef* mBitmapList;
   LineTag* mTagList;
   S32 mMaxY;

   // ---- reflow working state
   Style* mCurStyle;
   S32 mCurLMargin;
   S32 mCurRMargin;
   S32 mCurJustify;
   S32 mCurDiv;
   S32 mCurY;
   S32 mCurX;
   S32 mCurClipX;
   U32 mLineStart;
   S32* mTabStops;
   U32 mTabStopCount;
   U32 mCurTabStop;
   URL* mCurURL;
   Atom* mLineAtoms;
   Atom** mLineAtomsTail;
   Atom* mEmitAtoms;
   Atom** mEmitAtomsTail;
   Line** mLineInsert;
   BitmapRef* mBlockList;
   BitmapRef mSentinelBlock;
   U32 mScanPos;

   Font* mFontList;
   Bitmap* mBitmapCache;
   DataChunker mViewChunker;
   DataChunker mResourceChunker;
   std::string mValueText;
};

/// The markup control with a caret and editing keys.
class GuiMLTextEditCtrl : public GuiMLTextCtrl
{
   typedef GuiMLTextCtrl Parent;

public:
   GuiMLTextEditCtrl();
   DECLARE_CONOBJECT(GuiMLTextEditCtrl);
   static void initPersistFields();

   void applyNewBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void drawControl(Point2I offset, const RectI& updateRect) override;
   bool onKeyDown(const GuiEvent& event) override;

   StringTableEntry mEscapeCommand;

protected:
   void handleDeleteKeys(const GuiEvent& event);
   void handleMoveKeys(const GuiEvent& event);
   void insertAtCursor(const UTF16* text, U32 count);
};

/// A copy of a markup text without its tags and control characters, at most 63 bytes.
std::string stripMLControlChars(const char* text);
