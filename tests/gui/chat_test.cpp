// The chat control: link marking, wrapping and elements with a stand-in font of fixed
// advances, then the control on a canvas without a window (attachment, the vector's deletion,
// the view kept at the bottom, clicks on links).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiMessageVectorCtrl.h"
#include "gui/core/guiCanvas.h"
#include "guiTestUtil.h"

namespace
{
   using guitest::eval;
   using guitest::find;
   using ChatLayout::Element;
   using ChatLayout::Marker;
   using ChatLayout::Row;

   /// Every character 10 pixels wide; 'W' reaches 3 pixels past its advance.
   class FixedMetrics : public ChatLayout::Metrics
   {
   public:
      U32 advance(UTF16) override { return 10; }
      U32 overhang(UTF16 c) override { return c == 'W' ? 3 : 0; }
   };

   // Builds the match table findLinks expects: a fixed array of MaxMatches pointers whose unused
   // slots stay null. A marker's match number is therefore the index into given. The copy loop has
   // no bound of its own, so given must hold no more than MaxMatches entries.
   std::vector<Marker> links(const char* text, std::vector<const char*> given)
   {
      const char* matches[ChatLayout::MaxMatches] = {};
      for (size_t i = 0; i < given.size(); i++)
         matches[i] = given[i];
      std::vector<Marker> out;
      ChatLayout::findLinks(text, matches, out);
      return out;
   }

   // Shows the wrapped rows as one string, each row in brackets, so that a case can state its
   // whole result as text. Rows hold byte offsets with an inclusive end, so a two-byte character
   // such as \xc3\xa9 has to be sliced as two bytes.
   std::string rowsOf(const char* text, S32 width, S32 indent = 0)
   {
      FixedMetrics metrics;
      std::vector<Row> rows;
      ChatLayout::wrap(text, width, indent, metrics, rows);
      std::string out;
      // Row { 0, 9 } gives 9 - 0 + 1 = 10 bytes. An empty row has its end before its start and
      // gives "[]"; the test on the two keeps a negative difference from becoming a huge size_t.
      for (const Row& r : rows)
         out += "[" + std::string(text + r.start, r.end >= r.start ? size_t(r.end - r.start + 1) : 0) + "]";
      return out;
   }

}

namespace ChatLayout
{
   // These stand in ChatLayout, not in the unnamed namespace, because the vector comparison inside
   // EXPECT_EQ finds them by argument-dependent lookup, which searches the namespace of the
   // compared types.
   bool operator==(const Marker& a, const Marker& b) { return a.match == b.match && a.start == b.start && a.end == b.end; }
   bool operator==(const Element& a, const Element& b) { return a.start == b.start && a.end == b.end && a.link == b.link; }
}

TEST(ChatLayout, LinksRunFromAnAllowedSchemeToTheNextBlank)
{
   struct Case
   {
      const char* text;
      std::vector<const char*> matches;
      std::vector<Marker> want;
   } cases[] = {
      { "see game://x/y now", { "game" }, { { 0, 4, 13 } } },
      { "see game://x/y now", { "GAME" }, {} },   // the text is lower-cased, the matches are not
      { "SEE GAME://X/Y", { "game" }, { { 0, 4, 13 } } },
      { "game:/x game:x", { "game" }, {} },
      { "a http://b\tftp://c\nhttp://d", { "", "ftp", "http" }, { { 2, 2, 9 }, { 1, 11, 17 }, { 2, 19, 26 } } },
      // The earliest wins; the lowest index on a tie.
      { "xhttp://y", { "http", "xhttp" }, { { 1, 0, 8 } } },
      { "http://y", { "http", "http" }, { { 0, 0, 7 } } },
      // A scheme beginning with a blank makes no link (and the search ends).
      { "a ://b http://c", { " ", "http" }, { { 1, 7, 14 } } },
   };
   for (const Case& c : cases)
      EXPECT_EQ(links(c.text, c.matches), c.want) << c.text;
}

// At 10 pixels a character, "bbb ccc" fills 70 pixels exactly and stays whole, while "aaa bbb"
// with another blank after it is broken back to "aaa ". Blanks and tabs stay at the end of their
// row; a newline belongs to no row, so two in a row give an empty one. With indent 20 and width
// 40, later rows have 20 pixels left, which is two characters.
TEST(ChatLayout, RowsBreakAtBlanksOrAtTheWidth)
{
   struct Case
   {
      const char* text;
      S32 width, indent;
      const char* want;
   } cases[] = {
      { "", 100, 0, "[]" },
      { "one\n\ntwo", 100, 0, "[one][][two]" },
      { "aaa bbb ccc", 70, 0, "[aaa ][bbb ccc]" },
      // A word wider than the control breaks at the width.
      { "abcdefghij", 40, 0, "[abcd][efgh][ij]" },
      // Later rows lose the continued indent.
      { "abcdefghij", 40, 20, "[abcd][ef][gh][ij]" },
      // The last character's overhang counts: "WW" needs 23 pixels.
      { "WWW", 22, 0, "[W][W][W]" },
      { "a\tbcdef", 40, 0, "[a\t][bcde][f]" },
      // Narrower than a character: one character a row, never an endless row.
      { "abc", 0, 0, "[a][b][c]" },
      { "\xc3\xa9\xc3\xa9", 5, 0, "[\xc3\xa9][\xc3\xa9]" },
   };
   for (const Case& c : cases)
      EXPECT_EQ(rowsOf(c.text, c.width, c.indent), c.want) << c.text;
}

// Marker 0 covers bytes 4 to 13 and is cut at the row boundary into 4 to 9 and 10 to 13. An
// element's link is the position in marks, not the marker's match: the second marker has match 3
// but its element says 1. Text between links gets -1, and the empty row { 20, 19 } still gets one
// plain element.
TEST(ChatLayout, ALinkWrappedOverTwoRowsGivesALinkElementOnEach)
{
   const std::vector<Row> rows = { { 0, 9 }, { 10, 19 }, { 20, 19 } };
   const std::vector<Marker> marks = { { 0, 4, 13 }, { 3, 15, 16 } };
   std::vector<std::vector<Element>> out;
   ChatLayout::buildElements(rows, marks, out);
   ASSERT_EQ(out.size(), 3u);
   EXPECT_EQ(out[0], (std::vector<Element>{ { 0, 3, -1 }, { 4, 9, 0 } }));
   EXPECT_EQ(out[1], (std::vector<Element>{ { 10, 13, 0 }, { 14, 14, -1 }, { 15, 16, 1 }, { 17, 19, -1 } }));
   EXPECT_EQ(out[2], (std::vector<Element>{ { 20, 19, -1 } }));
}

namespace
{
   /// What a spectator was told, as "code:argument" words.
   void record(void* key, MessageVector::MessageCode code, U32 argument)
   {
      *static_cast<std::string*>(key) += std::to_string(code) + ":" + std::to_string(argument) + " ";
   }
}

// The expected strings show the codes as numbers: 0 for an inserted line, 1 for a deleted one, 2
// for the end of the vector, with the line's index as the argument.
TEST(MessageVector, SpectatorsHearOfEveryLineAndOfTheVectorsEnd)
{
   eval("new MessageVector(Heard); Heard.pushBackLine(\"a\", 1); Heard.pushBackLine(\"b\", 2);");
   MessageVector* v = find<MessageVector>("Heard");
   ASSERT_NE(v, nullptr);
   std::string first, second;
   // Registering replays the lines already there, so a late spectator starts with the same picture
   // as an early one: "0:0 0:1 " for the two lines pushed before.
   v->registerSpectator(&record, &first);
   v->registerSpectator(&record, &first);   // a key already registered is left alone
   EXPECT_EQ(first, "0:0 0:1 ");
   v->registerSpectator(&record, &second);
   // The vector goes from a, b to c, a, b and then, without index 1, to c, b. Two lines are left,
   // which is why unregistering the second spectator tells it 1:1 and 1:0, last line first.
   eval("Heard.pushFrontLine(\"c\"); Heard.deleteLine(1);");
   EXPECT_EQ(first, "0:0 0:1 0:0 1:1 ");
   v->unregisterSpectator(&second);
   EXPECT_EQ(second, "0:0 0:1 0:0 1:1 1:1 1:0 ");
   // Emptied so that the next comparison holds just what the deletion reports: the two lines from
   // last to first, then 2:0.
   first.clear();
   eval("Heard.delete();");
   EXPECT_EQ(first, "1:1 1:0 2:0 ");
}

namespace
{
   // A chat "Log" 200 wide in a 200 x 100 scroll control "ChatScroll", and a vector "Talk".
   class ChatCtrl : public testing::Test
   {
   protected:
      // The script makes the profile before the controls. The content is not yet on the canvas, so
      // the log is still asleep and a test has to call wake() before it attaches a vector. The
      // script callback keeps the last url and counts the calls, so a test can tell one click from
      // several.
      void SetUp() override
      {
         eval("new GuiControlProfile(GuiDefaultProfile) { fontType = \"DejaVu Sans\"; fontSize = 14; };"
              "new GuiCanvas(ChatCanvas);"
              "new MessageVector(Talk);"
              "new GuiControl(ChatContent) { Extent = \"640 480\";"
              "  new GuiScrollCtrl(ChatScroll) { Extent = \"200 100\"; hScrollBar = \"alwaysOff\"; vScrollBar = \"dynamic\";"
              "    new GuiMessageVectorCtrl(Log) { Position = \"1 1\"; Extent = \"180 10\"; allowedMatches[0] = \"game\"; };"
              "  };"
              "};"
              "$url = \"\"; $clicks = 0;"
              "function Log::urlClickCallback(%this, %url) { $url = %url; $clicks++; }");
         log = find<GuiMessageVectorCtrl>("Log");
         scroll = find<GuiScrollCtrl>("ChatScroll");
         ASSERT_NE(log, nullptr);
      }
      // Objects are looked up by name because a test may have deleted one itself, as the attach
      // test does with Talk. The profile goes last, after the controls.
      void TearDown() override
      {
         for (const char* n : { "ChatCanvas", "ChatContent", "Talk", "GuiDefaultProfile" })
            if (SimObject* obj = Sim::findObject(n))
               obj->deleteObject();
      }
      void wake() { find<GuiCanvas>("ChatCanvas")->setContent(find<GuiControl>("ChatContent")); }
      // The tests call this after wake(). Heights are compared as multiples of it, so they don't
      // depend on the font's real size.
      S32 rowHeight() { return S32(((GFont*)log->getProfile()->mFont)->getHeight()); }
      void push(S32 n)
      {
         for (S32 i = 0; i < n; i++)
            eval("Talk.pushBackLine(\"line " + std::to_string(i) + "\", 0);");
      }
      // Takes points in the log's own coordinates and converts them, since mouse events carry
      // screen positions. Press and release may differ, and no drag event is sent between them.
      void click(const Point2I& down, const Point2I& up)
      {
         GuiEvent e;
         e.mousePoint = log->localToScreen(down);
         log->onMouseDown(e);
         e.mousePoint = log->localToScreen(up);
         log->onMouseUp(e);
      }

      GuiMessageVectorCtrl* log = nullptr;
      GuiScrollCtrl* scroll = nullptr;
   };
}

TEST_F(ChatCtrl, AttachNeedsAnAwakeControlAndReplaysTheLines)
{
   eval("Talk.pushBackLine(\"a\", 1); Talk.pushBackLine(\"b\", 2);");
   EXPECT_STREQ(eval("return Log.attach(Talk);"), "0");
   wake();
   EXPECT_STREQ(eval("return Log.attach(NoSuchVector);"), "0");
   EXPECT_STREQ(eval("return Log.attach(Talk);"), "1");
   EXPECT_EQ(log->getLineCount(), 2u);
   EXPECT_EQ(log->getExtent().y, 2 * rowHeight());

   // Deleting the vector empties the control to one row and detaches it.
   eval("Talk.delete();");
   EXPECT_FALSE(log->isAttached());
   EXPECT_EQ(log->getLineCount(), 0u);
   EXPECT_EQ(log->getExtent().y, rowHeight());
}

TEST_F(ChatCtrl, LongLinesWrapAndRowsFollowInsertsAndDeletes)
{
   wake();
   eval("Log.attach(Talk);"
        "Talk.pushBackLine(\"short\", 0);"
        "Talk.pushBackLine(\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\", 0);"
        "Talk.pushFrontLine(\"first\");");
   ASSERT_EQ(log->getLineCount(), 3u);
   // The exact number depends on the font, so it is read here and the later checks build on it.
   const U32 longRows = U32(log->getLine(2).rows.size());
   EXPECT_GE(longRows, 3u);
   EXPECT_EQ(log->getLine(2).firstRow, 2u);
   EXPECT_EQ(log->getTotalRows(), 2 + longRows);
   eval("Talk.deleteLine(0);");
   EXPECT_EQ(log->getLine(1).firstRow, 1u);
   EXPECT_EQ(log->getExtent().y, S32(1 + longRows) * rowHeight());
}

TEST_F(ChatCtrl, TheViewStaysAtTheBottomUnlessScrolledUp)
{
   wake();
   eval("Log.attach(Talk);");
   // Thirty rows are taller than the 100-pixel scroll control. The range is asserted first,
   // because being at the bottom proves little when there is nothing to scroll.
   push(30);
   ASSERT_TRUE(scroll->hasVertRange());
   EXPECT_TRUE(scroll->isAtBottom());
   const S32 bottom = scroll->getScrollPosition().y;
   push(5);
   EXPECT_TRUE(scroll->isAtBottom());
   EXPECT_EQ(scroll->getScrollPosition().y, bottom + 5 * rowHeight());

   // Twenty pixels from the top is away from the bottom, so new lines must leave the position as
   // it is, although the content grows below.
   scroll->setScrollPosition(0, 20);
   push(5);
   EXPECT_FALSE(scroll->isAtBottom());
   EXPECT_EQ(scroll->getScrollPosition().y, 20);
}

TEST_F(ChatCtrl, ALinkFiresOnlyWhenPressAndReleaseAreOnIt)
{
   wake();
   eval("Log.attach(Talk); Talk.pushBackLine(\"see game://x/y now\", 0);");
   GFont* font = (GFont*)log->getProfile()->mFont;
   // Both points lie 5 pixels past a measured prefix: the first falls in the link, the second in
   // the word "now" after it.
   const S32 linkX = S32(font->textWidth((const UTF8*)"see ")) + 5;
   const S32 plainX = S32(font->textWidth((const UTF8*)"see game://x/y ")) + 5;
   const S32 y = rowHeight() / 2;

   click(Point2I(linkX, y), Point2I(plainX, y));
   click(Point2I(plainX, y), Point2I(linkX, y));
   EXPECT_EQ(Con::getIntVariable("$clicks"), 0);
   // Press and release are 10 pixels apart but both on the link, so they need not be at the same
   // point. The callback receives the link's text without the words around it.
   click(Point2I(linkX, y), Point2I(linkX + 10, y));
   EXPECT_EQ(Con::getIntVariable("$clicks"), 1);
   EXPECT_STREQ(Con::getGlobalVariable("$url"), "game://x/y");
}
