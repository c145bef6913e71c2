#pragma once
// A scene object that draws text inside its rectangle: lines laid out with an alignment,
// optional word wrap, extra line and character spacing and optional clipping to the
// rectangle. Text is sized in world units (a line height and a character aspect ratio); the
// object keeps several pixel sizes of one face and draws with the size that best matches
// the line height on screen, scaled to world units. The object has no binary block of its
// own: only its fields carry the text settings.
#include "K2D/k2dSceneObject.h"
#include "core/color.h"
#include "core/resManager.h"
#include "dgl/gFont.h"

#include <string>
#include <vector>

class k2dTextObject : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   enum TextAlign
   {
      AlignLeft = 0,
      AlignCenter = 1,
      AlignRight = 2,
      AlignJustify = 3,
   };
   /// One laid-out character: object-local world units, origin at the object's centre.
   struct CharRect
   {
      F32 x, y, width, height;
   };
   struct FontSize
   {
      Resource<GFont> font;
      S32 size;
   };
   /// Seconds between cursor blinks.
   static constexpr F32 BlinkPeriod = 0.75f;

   k2dTextObject();
   ~k2dTextObject() override;
   DECLARE_CONOBJECT(k2dTextObject);
   static void initPersistFields();

   void copyStateTo(SimObject *other) override;
   void setSize(const Point2F &size) override;
   void integrateObject(F32 sceneTime, F32 elapsed, k2dDebugStats *stats) override;
   void renderObject(const RectF &viewPort, const RectF &viewIntersection) override;

   // ---- the text object's own operations
   virtual bool setFont(const char *name);
   virtual void setText(const UTF16 *text, U32 count);
   virtual void setText(const char *text);
   virtual void insertText(const UTF16 *text, U32 count);
   virtual void renderText(GFont *font);
   virtual void renderCursor(GFont *font);

   // ---- font sizes
   bool addFontSize(S32 size);
   void removeFontSize(S32 size);
   void removeAllFontSizes();
   bool addAutoFontSize(F32 screenHeight, F32 cameraHeight, F32 characterHeight);
   /// The font for a target pixel size: t <= 0 the first; else the smallest size of at least
   /// t, or the largest when all are smaller. Null without sizes.
   GFont *chooseFont(S32 targetSize) const;
   const std::vector<FontSize> &getFontSizes() const { return mFonts; }
   std::string getFontSizesText() const;

   /// Resizes the object around its text (word wrap off, a size present).
   void autoSize();
   /// The records of every character and of the terminator, laid out first when needed.
   const std::vector<CharRect> &getCharRects();
   /// Font units to world units with the font: (aspect ratio x s, s).
   Point2F getCharacterScale(GFont *font) const;

   const std::u16string &getText() const { return mText; }
   const std::string &getTextUTF8() const { return mTextUTF8; }
   StringTableEntry getFontName() const { return mFontName; }

   void setWordWrap(bool wrap);
   void setTextAlign(TextAlign align) { mTextAlign = align; mLayoutDirty = true; }
   void setLineHeight(F32 height);
   void setAspectRatio(F32 ratio);
   void setLineSpacing(F32 spacing) { mLineSpacing = spacing; mLayoutDirty = true; }
   void setCharacterSpacing(F32 spacing) { mCharacterSpacing = spacing; mLayoutDirty = true; }
   void setHideOverflow(bool hide) { mHideOverflow = hide; }
   void setNoUnicode(bool on) { mNoUnicode = on; }
   void setEditing(bool on) { mEditing = on; }
   void setCursor(S32 cursor, S32 selectionEnd);
   bool getWordWrap() const { return mWordWrap; }
   bool getAutoSize() const { return mAutoSize; }
   F32 getLineHeight() const { return mLineHeight; }
   F32 getAspectRatio() const { return mAspectRatio; }
   TextAlign getTextAlign() const { return mTextAlign; }
   S32 getCursor() const { return mCursor; }
   S32 getSelectionEnd() const { return mSelectionEnd; }
   const ColorF &getCursorColour() const { return mCursorColour; }

private:
   void layout();
   void alignLine(S32 start, S32 end, F32 halfWidth);
   F32 advanceOf(GFont *font, UTF16 ch) const;
   F32 nextWordWidth(GFont *font, S32 blank) const;
   void clampCursor();

   static bool setTextField(void *obj, const char *data);
   static bool setFontField(void *obj, const char *data);
   static bool setWordWrapField(void *obj, const char *data);
   static bool setLineHeightField(void *obj, const char *data);
   static bool setAspectRatioField(void *obj, const char *data);
   static bool setLayoutField(void *obj, const char *data);
   static bool setFontSizesField(void *obj, const char *data);
   void syncFontSizeField();

   std::u16string mText;
   std::vector<CharRect> mRects;
   bool mLayoutDirty;
   StringTableEntry mFontName;
   std::vector<FontSize> mFonts;
   Vector<F32> mFontSizeField;  ///< the sizes, as the "fontSizes" field reads them
   std::string mTextUTF8;       ///< the text as UTF-8, as the "text" field reads it
   const char *mTextField;      ///< points into mTextUTF8
   bool mWordWrap;
   bool mHideOverflow;
   TextAlign mTextAlign;
   F32 mLineHeight;
   F32 mAspectRatio;
   F32 mLineSpacing;
   F32 mCharacterSpacing;
   bool mAutoSize;
   bool mBilinearFilter;
   bool mSnapToInteger;
   bool mNoUnicode;
   S32 mCursor;
   S32 mSelectionEnd;
   bool mEditing;
   ColorF mCursorColour;
   F32 mBlinkTimer;

   /// Glyph quads of the frame being drawn, kept to reuse their memory: runs of vertices
   /// (x, y, u, v) that share a sheet and a colour.
   struct GlyphRun
   {
      S32 sheet;
      bool selected;
      U32 first, count;
   };
   std::vector<F32> mGlyphVertices;
   std::vector<GlyphRun> mGlyphRuns;
};
