#pragma once
// The chat view: a spectator of a MessageVector that word-wraps its lines into rows to the
// control's width, marks links (an allowed scheme followed by "://", up to the next blank),
// draws the rows with the text's colour codes and underlined links, and tells the script
// of a click on a link. It lives in a scroll control and keeps the view at the bottom as
// lines arrive, unless the user has scrolled up.
#include <vector>

#include "gui/core/guiControl.h"
#include "gui/utility/messageVector.h"

/// The layout of one chat line, apart from any font or control, so that it can be checked
/// and fuzzed alone. Positions are byte offsets in the line's text, ends inclusive.
namespace ChatLayout
{
   static const U32 MaxMatches = 16;

   struct Marker
   {
      S32 match;   ///< index of the allowed match that started the link
      S32 start, end;
   };
   struct Row
   {
      S32 start, end;   ///< end < start for an empty row
   };
   struct Element
   {
      S32 start, end;
      S32 link;   ///< index into the line's markers, -1 for plain text
   };

   /// The widths a line is wrapped with.
   class Metrics
   {
   public:
      virtual ~Metrics() = default;
      /// The pen advance of a character.
      virtual U32 advance(UTF16 c) = 0;
      /// How far its image reaches past its advance when it ends a text.
      virtual U32 overhang(UTF16 c) = 0;
   };

   /// Links of the text: each non-empty match (its first 500 characters) followed by "://",
   /// found in the text lower-cased (A-Z only); the earliest wins, the lowest index on a tie.
   void findLinks(const char* text, const char* const matches[MaxMatches], std::vector<Marker>& out);
   /// Rows of the text: cut at new lines, then each piece wider than the width broken at its
   /// last blank that fits (or at the last character that fits when there is none). Rows after
   /// the first are narrower by the continued indent. Every row holds at least one character.
   void wrap(const char* text, S32 width, S32 continuedIndent, Metrics& metrics, std::vector<Row>& out);
   /// One element per row, cut where links begin and end.
   void buildElements(const std::vector<Row>& rows, const std::vector<Marker>& links,
                      std::vector<std::vector<Element>>& out);
}

class GuiMessageVectorCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiMessageVectorCtrl();
   ~GuiMessageVectorCtrl() override;
   DECLARE_CONOBJECT(GuiMessageVectorCtrl);
   static void initPersistFields();

   // ---- new virtual operations
   virtual void lineInserted(U32 index);
   virtual void lineDeleted(U32 index);
   virtual void vectorDeleted();

   // ---- overrides
   void followParentResize(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void drawControl(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;

   bool attach(MessageVector* vector);
   void detach();
   bool isAttached() const { return mMessageVector != nullptr; }

   /// The line and link (-1 for plain text) under a local point; (-1, -1) for none.
   void findSpecialFromCoord(const Point2I& point, S32* line, S32* link);

   struct Line
   {
      std::vector<ChatLayout::Marker> links;
      std::vector<ChatLayout::Row> rows;
      std::vector<std::vector<ChatLayout::Element>> elements;   ///< per row
      U32 firstRow;   ///< index of its first row among all rows
   };
   U32 getLineCount() const { return U32(mLines.size()); }
   const Line& getLine(U32 index) const { return mLines[index]; }
   U32 getTotalRows() const { return mTotalRows; }

   S32 mLineSpacing;
   S32 mLineContinuationIndent;
   StringTableEntry mAllowedMatches[ChatLayout::MaxMatches];
   ColorI mSpecialColor;
   S32 mMaxColorIndex;

private:
   static void spectatorCallback(void* key, MessageVector::MessageCode code, U32 argument);
   S32 rowHeight() const;
   /// Sets the first-row indexes of the lines from index on and the total.
   void sumRows(U32 from);
   /// Height to the rows, keeping the position.
   void fitToRows();
   /// The line whose rows hold the row.
   U32 lineOfRow(U32 row) const;

   MessageVector* mMessageVector;
   std::vector<Line> mLines;
   U32 mTotalRows;
   S32 mWidestGlyph;
   bool mMouseDown;
   S32 mMouseLine, mMouseLink;
};
