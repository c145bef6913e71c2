#pragma once
// The source view of a script debugger written in script: a script file shown line by line
// with breakpoint markers, the execution line, a text selection, search, and a watch of the
// variable under the mouse.
#include <string>

#include "core/tVector.h"
#include "gui/controls/guiArrayCtrl.h"

class DbgFileView : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   struct Line
   {
      bool breakable = false;
      bool breakpoint = false;
      std::string text;
   };
   /// Text starts this far right of the cell: a gap, the breakpoint and current-line columns.
   static const S32 TextLeft = 44;
   /// A click this close to the cell's left edge is in the breakpoint margin.
   static const S32 BreakMargin = 12;
   /// The longest search or watch text kept.
   static const U32 MaxTextLength = 255;

   DbgFileView();
   DECLARE_CONOBJECT(DbgFileView);

   bool onWake() override;
   void beforeRender() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   /// Loads the file (resource manager) and shows its lines; false (with a message) for a
   /// missing, unreadable or empty file, which leaves the lines shown.
   bool open(const char* fileName);
   /// With selected, the execution point becomes the line of the open file (a negative line
   /// ends there); then the view scrolls to the line and selects it.
   void setCurrentLine(S32 line, bool selected);
   const char* getCurrentFile() const { return mCurrentFile; }
   S32 getCurrentLine() const { return mCurrentLine; }
   void clearBreakPositions();
   /// Flags of a 1-based line; lines outside the file are ignored.
   void setBreakPosition(S32 line);
   void setBreak(S32 line, bool on);
   /// The next case-insensitive match of text after the last one (from the top for a new
   /// text or after a failed search): highlighted, scrolled to; false when there is none.
   bool findString(const char* text);
   /// The character under x pixels into the text: -1 for empty text or x past its end.
   S32 findCharAtPixel(const char* text, S32 x);

   S32 lineCount() const { return S32(mLines.size()); }
   const Line& lineAt(S32 i) const { return mLines[U32(i)]; }
   S32 getHighlightStart() const { return mHighlightStart; }
   S32 getHighlightEnd() const { return mHighlightEnd; }
   const char* getWatchText() const { return mWatchText.c_str(); }

private:
   void addLine(const char* text, U32 length);
   void updateCellSize();
   void scrollToLine(S32 line);
   /// The '%' or '$' variable under the canvas cursor into the watch text and span.
   bool findWatchUnderCursor();
   void clearHighlight() { mHighlightStart = mHighlightEnd = -1; }
   /// The width of the first n characters of the text in the profile's font.
   S32 textWidth(const std::string& text, S32 n);
   bool lineOk(S32 line) const { return line >= 1 && line <= S32(mLines.size()); }

   Vector<Line> mLines;
   StringTableEntry mOpenFile = nullptr;
   StringTableEntry mCurrentFile = nullptr;
   S32 mCurrentLine = -1;
   bool mSelecting = false;
   S32 mAnchor = 0;
   S32 mHighlightStart = -1, mHighlightEnd = -1;
   std::string mWatchText;
   S32 mWatchStart = -1, mWatchEnd = -1;
   std::string mFindText;
   S32 mLastFindLine = -1;
};
