// The markup layout and control without GL: a stand-in font of fixed advances (8 pixels a
// character, '|' 1 pixel; 16 high with baseline 12, or 24/18 at size 20) registered where the
// font cache would be found, bitmaps made in memory, the control on a canvas without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiMLTextCtrl.h"
#include "gui/core/guiCanvas.h"
#include "guiTestUtil.h"
#include "platform/keyCodes.h"

namespace
{
   using guitest::eval;
   using guitest::find;
   typedef GuiMLTextCtrl::Atom Atom;
   typedef GuiMLTextCtrl::Line Line;

   // The stand-in fonts' cache folder. Each font writes its cache there when the process ends;
   // every run installs its own stand-ins again, so what an earlier run left there (only the
   // characters it used) is never read.
   const char* kFontDir = ORVANE_BINARY_DIR "/tests/mltext-fonts";

   // Serves metrics only, with no glyph images, so positions in the tests can be worked out by
   // hand. A character's advance depends on the size passed in and on whether it is '|', not on
   // which letter it is.
   class FixedFont : public PlatformFont
   {
   public:
      // Sizes from 20 up share one scale, so size 64 measures exactly like size 20: 24 high,
      // baseline 18, 12 pixels a character. Size 10 gives 16, 12 and 8.
      explicit FixedFont(U32 size) : mScale(size >= 20 ? 3 : 2) {}
      bool isValidChar(const UTF8* str) const override { return U8(*str) >= 32; }
      bool isValidChar(UTF16 ch) const override { return ch >= 32; }
      U32 getFontHeight() const override { return 8 * mScale; }
      U32 getFontBaseline() const override { return 6 * mScale; }
      CharInfo& getCharInfo(const UTF8* str) const override { return getCharInfo(UTF16(U8(*str))); }
      CharInfo& getCharInfo(UTF16 ch) const override
      {
         // The one mutable record is reset and refilled on each call, so a returned reference
         // holds its values only until the next character is asked for.
         mInfo = CharInfo();
         mInfo.xIncrement = ch == '|' ? 1 : S32(4 * mScale);
         return mInfo;
      }
      // Nothing is left to build, since the constructor has already fixed the metrics.
      bool create(const char*, U32, U32) override { return true; }

   private:
      U32 mScale;
      mutable CharInfo mInfo;
   };

   std::vector<std::string> gWarnings;
   // Level 0 is ordinary console output and is dropped; anything above it is kept for tests that
   // count exact warning lines.
   void collect(U32 level, const char* line)
   {
      if (level > 0)
         gWarnings.push_back(line);
   }

   class MLText : public testing::Test
   {
   protected:
      static void SetUpTestSuite()
      {
         Con::setGlobalVariable("$GUI::fontCacheDirectory", kFontDir);
         for (U32 size : { 10u, 20u, 64u })
         {
            const std::string path = GFont::getFontCacheFilename("Fixed", size, kFontDir, 0);
            ASSERT_TRUE(gResourceManager->addInstance(
               path.c_str(), GFont::createFromPlatformFont(new FixedFont(size), "Fixed", size, 0), true));
         }
      }
      void SetUp() override
      {
         Con::setGlobalVariable("$GUI::fontCacheDirectory", kFontDir);
         // The profile comes first because make() names it in the controls it creates. The odd
         // font colour 1 2 3 lets a test tell untagged text from text coloured by a tag.
         eval("new GuiControlProfile(MLProfile) { fontType = \"Fixed\"; fontSize = 10; canKeyFocus = true; modal = true;"
              "  fontColor = \"1 2 3\"; fontColorLink = \"0 0 255\"; fontColorLinkHL = \"255 0 255\"; };"
              "new GuiCanvas(MLCanvas);");
         canvas = find<GuiCanvas>("MLCanvas");
         ASSERT_NE(canvas, nullptr);
         Con::addOutputListener(collect);
         gWarnings.clear();
      }
      void TearDown() override
      {
         // The listener goes first, so output from the deletions below is not collected. The
         // profile is deleted last because the controls use it.
         Con::removeOutputListener(collect);
         for (const char* n : { "MLCanvas", "MLContent", "MLProfile" })
            if (SimObject* obj = Sim::findObject(n))
               obj->deleteObject();
      }

      /// A control of the width in a scroll control on the canvas, laid out.
      GuiMLTextCtrl* make(const std::string& text, S32 width = 200, const char* cls = "GuiMLTextCtrl",
                          const std::string& fields = "")
      {
         // The previous tree is deleted so that the names MLContent, MLScroll and ML refer to the
         // new objects. A pointer from an earlier make() must not be used after this.
         if (SimObject* old = Sim::findObject("MLContent"))
            old->deleteObject();
         // The scroll control is 40 pixels wider than the text to leave room for the bar that is
         // always on. MinExtent 1 1 lets the control be as narrow as a test asks, for instance 5
         // pixels.
         eval(std::string("new GuiControl(MLContent) { Extent = \"640 480\";"
                          "  new GuiScrollCtrl(MLScroll) { Profile = MLProfile; Position = \"0 0\"; Extent = \"") +
              std::to_string(width + 40) + " 100\"; hScrollBar = \"alwaysOff\"; vScrollBar = \"alwaysOn\";"
              "    new " + cls + "(ML) { Profile = MLProfile; Position = \"1 1\"; MinExtent = \"1 1\"; Extent = \"" + std::to_string(width) +
              " 16\"; " + fields + " }; }; };");
         canvas->setContent(find<GuiControl>("MLContent"));
         GuiMLTextCtrl* ml = find<GuiMLTextCtrl>("ML");
         EXPECT_NE(ml, nullptr);
         // The text is set by call rather than inside the script, so quotes, tabs and newlines in
         // it need no escaping.
         ml->setText(text.c_str(), U32(text.size()));
         // Laying out here means tests can read lines, atoms and extents at once, without a frame
         // being drawn.
         ml->reflow();
         // All expected positions are computed from this width, so a control resized by its parent
         // would make them meaningless.
         EXPECT_EQ(ml->getExtent().x, width);
         return ml;
      }

      // The pointers belong to the control's current layout, so they are to be read before the
      // control is laid out again or replaced.
      static std::vector<const Line*> lines(GuiMLTextCtrl* ml)
      {
         std::vector<const Line*> out;
         for (const Line* l = ml->getLines(); l; l = l->next)
            out.push_back(l);
         return out;
      }
      static std::vector<const Atom*> atoms(const Line* line)
      {
         std::vector<const Atom*> out;
         for (const Atom* a = line->atomList; a; a = a->next)
            out.push_back(a);
         return out;
      }
      /// Every atom's text, line by line ("|" between lines, "." after a clipped atom).
      static std::string shown(GuiMLTextCtrl* ml)
      {
         std::string out;
         const std::string text = ml->getTextUtf8();
         bool first = true;
         for (const Line* l : lines(ml))
         {
            if (!first)
               out += "|";
            first = false;
            // Atoms refer to the raw text, markup included, by start and length. Using these as
            // byte offsets into the UTF-8 string works because the texts passed through here are
            // ASCII.
            for (const Atom* a : atoms(l))
               out += text.substr(a->textStart, a->len) + (a->isClipped ? "." : "");
         }
         return out;
      }

      static GuiEvent at(const Point2I& screen)
      {
         GuiEvent e;
         e.mousePoint = screen;
         return e;
      }

      // Looked up again by name in each SetUp and deleted by name in TearDown.
      GuiCanvas* canvas = nullptr;
   };
}

TEST_F(MLText, TagsChangeStylesWithinOneLineWhateverTheirCase)
{
   for (const char* text : { "Hi<color:ff0000>red<color:00ff00>green", "Hi<COLOR:FF0000>red<Color:00FF00>green" })
   {
      GuiMLTextCtrl* ml = make(text);
      ASSERT_EQ(lines(ml).size(), 1u) << text;
      const auto a = atoms(lines(ml)[0]);
      ASSERT_EQ(a.size(), 3u) << text;
      EXPECT_EQ(shown(ml), "Hiredgreen");
      EXPECT_EQ(a[0]->style->color, ColorI(1, 2, 3));
      EXPECT_EQ(a[1]->style->color, ColorI(255, 0, 0));
      EXPECT_EQ(a[2]->style->color, ColorI(0, 255, 0));
      EXPECT_NE(a[1]->style, a[2]->style);
      // "Hi" is 2 * 8 = 16 pixels and "red" adds 24, which puts "green" at 40. The tags between
      // them take no width.
      EXPECT_EQ(a[1]->xStart, 16);
      EXPECT_EQ(a[2]->xStart, 40);
   }
}

TEST_F(MLText, MalformedTagsAreText)
{
   // Four colour digits, font sizes 0 and 65, ':' in a link target, unknown and empty tags.
   for (const char* text : { "<color:ff00>x", "<font:Fixed:0>a", "<font:Fixed:65>a", "<a:http://x>y", "<bogus>z",
                             "<color:>z", "<tab:>z" })
      EXPECT_EQ(shown(make(text, 400)), text);
}

TEST_F(MLText, FontSizesUpTo64AndColourDigitsPastF)
{
   GuiMLTextCtrl* ml = make("a<font:Fixed:64>b<font:fixed:20>c<color:zz0G1x80>d");
   const auto a = atoms(lines(ml)[0]);
   ASSERT_EQ(a.size(), 4u);
   EXPECT_EQ(a[1]->style->font->size, 64u);
   // Names are compared as written: "fixed" is another cache entry than "Fixed".
   EXPECT_EQ(a[2]->style->font->size, 20u);
   EXPECT_EQ(a[2]->width, 12u);
   // z = 35: 16 * 35 + 35 = 595, low byte 83; '0' 'G' = 16; '1' 'x' = 16 + 33 = 49; "80" the alpha.
   EXPECT_EQ(a[3]->style->color, ColorI(83, 16, 49, 128));
   // The line is as high as its tallest atom; atoms share the baseline.
   EXPECT_EQ(lines(ml)[0]->height, 24);
   // The tallest baseline on the line is 18 and this atom's is 12, so it starts 18 - 12 = 6 pixels
   // down. The size 20 atom below has the tallest baseline itself and starts at 0.
   EXPECT_EQ(a[0]->yStart, 6);
   EXPECT_EQ(a[2]->yStart, 0);
}

TEST_F(MLText, LinksKeepTheirTargetAndGamelinksHaveNoUnderline)
{
   GuiMLTextCtrl* ml = make("<a:page7>seven</a> plain <a:GameLink7>g</a>");
   const auto a = atoms(lines(ml)[0]);
   ASSERT_EQ(a.size(), 3u);
   ASSERT_NE(a[0]->url, nullptr);
   // The link stores its target as a range of the raw text, not as a copy, so it is read back
   // through the control's text.
   EXPECT_EQ(ml->getTextUtf8().substr(a[0]->url->textStart, a[0]->url->len), "page7");
   EXPECT_FALSE(a[0]->url->noUnderline);
   EXPECT_EQ(a[1]->url, nullptr);
   ASSERT_NE(a[2]->url, nullptr);
   EXPECT_TRUE(a[2]->url->noUnderline);
}

TEST_F(MLText, WrappingBreaksLongWordsOnlyAtALineStart)
{
   struct Case
   {
      const char* text;
      S32 width;
      const char* shown;
   };
   // At 100 pixels a line holds 12 characters of 8 pixels. In the second case the 14-character
   // word has only 84 pixels left after "ab", so it moves down whole and is broken only there,
   // after 12 characters. In the third, "one two " takes 64 and "three" would end at 104. The bars
   // are the separators that shown() puts between lines, so "|||" means four lines without text.
   const Case cases[] = {
      { "abcdefghijklmnopqrst", 100, "abcdefghijkl|mnopqrst" },
      { "ab<color:ff0000>cdefghijklmnop", 100, "ab|cdefghijklmn|op" },
      { "one two three four", 100, "one two |three four" },
      { "a<br>b\nc", 100, "a|b|c" },
      // Narrower than one character: two tries, then the rest is dropped and the layout ends.
      { "abc<br>def", 5, "|||" },
   };
   for (const Case& c : cases)
   {
      GuiMLTextCtrl* ml = make(c.text, c.width);
      EXPECT_EQ(shown(ml), c.shown) << c.text;
   }
}

TEST_F(MLText, ClippingEndsInDots)
{
   // 40 pixels: "..." takes 24, so two characters and the dots.
   GuiMLTextCtrl* ml = make("<clip:40>abcdefghij</clip>klm");
   EXPECT_EQ(shown(ml), "ab.klm");
   const auto a = atoms(lines(ml)[0]);
   EXPECT_EQ(a[0]->width, 40u);
   EXPECT_EQ(a[1]->xStart, 40);
   // A run that fits whole before one that gets no room is cut back for the dots.
   ml = make("<clip:48>abcde<color:ff0000>fghij");
   // The count is that of the first run's own 40 pixels less 24 for the dots, which leaves two
   // characters. Taking 24 from the full 48 would have left three.
   EXPECT_EQ(shown(ml), "ab.");
}

TEST_F(MLText, MarginsJustificationAndTabs)
{
   struct Case
   {
      const char* text;
      S32 x;
   };
   // The control is 200 wide. '|' is one pixel, so it still fits at 199, where both out-of-range
   // left margins end up. "ab" is 16 wide: right-justified it starts at 200 - 16 = 184, centred at
   // 184 / 2 = 92, and with the right margin at 100 it starts at 84. Two tab characters reach the
   // second stop, 70.
   const Case cases[] = {
      { "<lmargin%:50>|", 100 },
      { "<lmargin:-5>|", 199 },
      { "<lmargin:500>|", 199 },
      { "<just:right>ab", 184 },
      { "<just:center>ab", 92 },
      { "<tab:30,70>\t\t|", 70 },
      { "<rmargin:100><just:right>ab", 84 },
   };
   for (const Case& c : cases)
   {
      GuiMLTextCtrl* ml = make(c.text);
      ASSERT_FALSE(atoms(lines(ml)[0]).empty()) << c.text;
      EXPECT_EQ(atoms(lines(ml)[0])[0]->xStart, c.x) << c.text;
   }
}

TEST_F(MLText, BitmapsFloatAndTheBreakingFormStartsBelowThem)
{
   GBitmap* bmp = new GBitmap(30, 50);
   // The markup finds the bitmap by this name. The reference stays in scope for the whole test so
   // that the texture is there for both layouts.
   TextureRef tall("mltall", bmp, PlainTexture, false);
   ASSERT_TRUE(tall);
   GuiMLTextCtrl* ml = make("<bitmap:mltall>beside<bitmapk:mltall>below");
   const auto l = lines(ml);
   ASSERT_FALSE(l.empty());
   EXPECT_EQ(atoms(l[0])[0]->xStart, 30);  // the text flows right of the first bitmap
   std::vector<const GuiMLTextCtrl::BitmapRef*> refs;
   for (const GuiMLTextCtrl::BitmapRef* b = ml->getBitmaps(); b; b = b->next)
      refs.push_back(b);
   ASSERT_EQ(refs.size(), 2u);
   // Newest first: the breaking one starts at or below the first one's bottom.
   EXPECT_EQ(refs[1]->point, Point2I(0, 0));
   EXPECT_GE(refs[0]->point.y, 50);
   EXPECT_EQ(refs[0]->point.x, 0);
   // The one line of text beside a bitmap is far shorter than the bitmap, so the layout's height
   // has to count the floating bitmaps as well as the lines.
   EXPECT_GE(ml->getMaxY(), refs[0]->point.y + 50);
   EXPECT_EQ(ml->getExtent().y, ml->getMaxY());
   // Too wide for the margins: skipped. A missing bitmap consumes its tag, whatever its name's length.
   ml = make("<rmargin:20><bitmap:mltall>x<bitmap:nosuchbitmap>y<bitmap:" + std::string(300, 'n') + ">z");
   EXPECT_EQ(ml->getBitmaps(), nullptr);
   EXPECT_EQ(shown(ml), "xy|z");  // 20 pixels hold two characters
}

TEST_F(MLText, DuplicateLineTagsWarnOnceAndKeepTheFirst)
{
   GuiMLTextCtrl* ml = make("<tag:5>a<br>b<br><tag:5>c<tag:6>");
   EXPECT_EQ(std::count(gWarnings.begin(), gWarnings.end(), std::string("GuiMLTextCtrl - can't add duplicate line tags!")),
             1);
   const GuiMLTextCtrl::LineTag* six = ml->getLineTags();
   ASSERT_NE(six, nullptr);
   EXPECT_EQ(six->id, 6);
   // Two breaks precede the tag, so it sits on the third line at 2 * 16 = 32. The repeated tag 5
   // is on that line too, yet the entry for 5 still says 0, its first place.
   EXPECT_EQ(six->y, 32);
   ASSERT_NE(six->next, nullptr);
   EXPECT_EQ(six->next->id, 5);
   EXPECT_EQ(six->next->y, 0);
   EXPECT_EQ(six->next->next, nullptr);
}

TEST_F(MLText, CaretAndTextPositions)
{
   // Positions count the raw text: "abc" is 0 to 2, the break tag 3 to 6, the two spaces 7 and 8,
   // and "xyz" 9 to 11.
   GuiMLTextCtrl* ml = make("abc<br>  xyz", 200);
   Point2I top, bottom;
   ml->setCursorPosition(2);
   ml->getCursorGeometry(top, bottom);
   EXPECT_EQ(top, Point2I(16, 0));
   EXPECT_EQ(bottom, Point2I(16, 16));
   ml->setCursorPosition(7);  // the start of the second line's atom
   ml->getCursorGeometry(top, bottom);
   EXPECT_EQ(top, Point2I(0, 16));
   // x 20 falls within the third character, which covers 16 to 23. A point right of the text gives
   // the end of that line, 3, and a point below all lines gives 11, the index of the last
   // character rather than the length 12.
   EXPECT_EQ(ml->getTextPosition(Point2I(20, 4)), 2);
   EXPECT_EQ(ml->getTextPosition(Point2I(199, 4)), 3);
   EXPECT_EQ(ml->getTextPosition(Point2I(5, 500)), 11);
}

TEST_F(MLText, CursorClampingAndTheTextLimit)
{
   GuiMLTextCtrl* ml = make("hello");
   // The result is true when the cursor lands at an end of the text, here 0 after clamping or 5
   // for "hello", and false for a place inside it.
   EXPECT_TRUE(ml->setCursorPosition(-3));
   EXPECT_EQ(ml->getCursorPosition(), 0);
   EXPECT_TRUE(ml->setCursorPosition(5));
   EXPECT_FALSE(ml->setCursorPosition(1));
   // The limit counts bytes: 'h', the two bytes of the accented letter and one 'l' make 4. Raised
   // to 6 below, it leaves room for two of the three 'z'.
   ml->mMaxBufferSize = 4;
   ml->setText("h\xC3\xA9llo", 6);  // cut on a character boundary
   EXPECT_EQ(ml->getTextUtf8(), "h\xC3\xA9l");
   ml->addText("zz", 2, false);
   EXPECT_EQ(ml->getTextUtf8(), "h\xC3\xA9l");
   ml->mMaxBufferSize = 6;
   ml->addText("zzz", 3, false);
   EXPECT_EQ(ml->getTextUtf8(), "h\xC3\xA9lzz");
   // Here 0 means room for nothing, not "no limit".
   ml->mMaxBufferSize = 0;
   ml->setText("abc", 3);
   EXPECT_EQ(ml->getTextUtf8(), "");
}

TEST_F(MLText, MouseDragSelectsAndLinksFireOnlyWhenReleasedOnThemselves)
{
   GuiMLTextCtrl* ml = make("abcdefg <a:target>link</a>");
   // Each call appends in brackets, so a link that fired twice would show up as two entries
   // instead of overwriting the first.
   eval("function ML::onURL(%this, %t) { $mlUrl = $mlUrl @ \"[\" @ %t @ \"]\"; }");
   Con::setGlobalVariable("$mlUrl", "");
   const Point2I origin = ml->localToScreen(Point2I(0, 0));
   ASSERT_TRUE(ml->isAwake());
   // Drag from position 2 to position 5.
   canvas->routeMouseDown(at(origin + Point2I(17, 4)));
   canvas->routeMouseDragged(at(origin + Point2I(41, 4)));
   canvas->routeMouseUp(at(origin + Point2I(41, 4)));
   EXPECT_TRUE(ml->isSelectionActive());
   EXPECT_EQ(ml->getSelectionStart(), 2u);
   // The selection's end is its last character, not one past it: dragging from 2 to 5 selects 2 to
   // 4 while the cursor stands at 5.
   EXPECT_EQ(ml->getSelectionEnd(), 4u);
   EXPECT_EQ(ml->getCursorPosition(), 5);

   // Eight characters of 8 pixels precede the link, so x 68 is the middle of its first letter. The
   // other point is below the only line, which is 16 high.
   const Point2I link = origin + Point2I(8 * 8 + 4, 4), off = origin + Point2I(4, 40);
   // Press, drag off, release: nothing.
   canvas->routeMouseDown(at(link));
   ASSERT_NE(ml->getPressedLink(), nullptr);
   canvas->routeMouseDragged(at(off));
   // The link stays remembered as pressed while the mouse is off it, and only its flag drops. That
   // is what lets the press resume when the mouse returns.
   EXPECT_FALSE(ml->getPressedLink()->mouseDown);
   canvas->routeMouseUp(at(off));
   EXPECT_STREQ(Con::getGlobalVariable("$mlUrl"), "");
   // Press, off, a frame drawn in between, back on, release: once.
   canvas->routeMouseDown(at(link));
   canvas->routeMouseDragged(at(off));
   // Drawing a frame in mid-press must not discard the remembered link, or the release below would
   // fire nothing.
   ml->beforeRender();
   canvas->routeMouseDragged(at(link));
   canvas->routeMouseUp(at(link));
   EXPECT_STREQ(Con::getGlobalVariable("$mlUrl"), "[target]");
}

TEST_F(MLText, EditorKeysAndTheLimitOnTyping)
{
   GuiMLTextCtrl* ml = make("", 200, "GuiMLTextEditCtrl", "maxChars = 10;");
   ml->takeKeyFocus();
   // Sends keys straight to the control, past the canvas. A key code of 0 with a character stands
   // for plain typing.
   auto key = [&](U16 code, U16 ascii = 0, U8 modifier = 0) {
      GuiEvent e;
      e.keyCode = U8(code);
      e.ascii = ascii;
      e.modifier = modifier;
      ml->onKeyDown(e);
   };
   for (const char* p = "abcdefghijkl"; *p; p++)
      key(0, U16(*p));
   EXPECT_EQ(ml->getTextUtf8(), "abcdefghi");  // at most maxChars - 1
   // A negative limit lifts the cap, so the Return and 'z' below can be added.
   ml->mMaxBufferSize = -1;
   key(KEY_HOME);
   EXPECT_EQ(ml->getCursorPosition(), 0);
   key(KEY_RIGHT);
   key(KEY_BACKSPACE);
   EXPECT_EQ(ml->getTextUtf8(), "bcdefghi");
   key(KEY_END);
   EXPECT_EQ(ml->getCursorPosition(), 8);
   key(KEY_RETURN);
   key(0, 'z');
   EXPECT_EQ(ml->getTextUtf8(), "bcdefghi\nz");
   // Moving up and down works on laid-out lines, so the second line has to exist first. The cursor
   // is then at 10, one character into line two, which is position 1 on the first line.
   ml->reflow();
   // Up from the second line keeps the column; Up on the first line stays; Down on the last too.
   key(KEY_UP);
   EXPECT_EQ(ml->getCursorPosition(), 1);
   key(KEY_UP);
   EXPECT_EQ(ml->getCursorPosition(), 1);
   key(KEY_DOWN);
   EXPECT_EQ(ml->getCursorPosition(), 10);
   key(KEY_DOWN);
   EXPECT_EQ(ml->getCursorPosition(), 10);
   key(KEY_LEFT, 0, SI_LSHIFT);  // shifted moves are consumed
   EXPECT_EQ(ml->getCursorPosition(), 10);

   // maxChars 0 empties setText but leaves typing unlimited.
   ml->mMaxBufferSize = 0;
   for (int i = 0; i < 20; i++)
      key(0, 'q');
   // The 10 characters already there, counting the newline, plus 20 typed.
   EXPECT_EQ(ml->getNumChars(), 30u);
}

TEST_F(MLText, ResizingReflowsAndTheEditorIsAtLeastItsParentsHeight)
{
   GuiMLTextCtrl* ml = make("aaaa bbbb cccc", 200);
   EXPECT_EQ(ml->getExtent().y, 16);
   ml->resizeTo(Point2I(50, 16));
   // The resize itself has laid the text out, with no call to reflow(). At 50 pixels a line holds
   // six characters, so each word gets its own: 3 * 16 = 48.
   EXPECT_FALSE(ml->isLayoutDirty());
   EXPECT_EQ(ml->getExtent().y, 48);
   GuiMLTextCtrl* edit = make("a", 200, "GuiMLTextEditCtrl");
   // One line of text would need only 16 pixels; the editor takes the scroll control's full 100.
   EXPECT_EQ(edit->getExtent().y, find<GuiControl>("MLScroll")->getExtent().y);
}

TEST_F(MLText, ScrollToTagScrollsItsScrollControlOrWarns)
{
   // This makes 32 lines, 512 pixels in a scroll control 100 high, so there is something to scroll
   // and the tag at 496 starts out of view.
   std::string text = "top<br>";
   for (int i = 0; i < 30; i++)
      text += "line<br>";
   text += "<tag:9>tagged";
   GuiMLTextCtrl* ml = make(text);
   GuiScrollCtrl* scroll = find<GuiScrollCtrl>("MLScroll");
   ASSERT_NE(scroll, nullptr);
   EXPECT_EQ(scroll->getScrollPosition().y, 0);
   ml->scrollToTag(9);
   EXPECT_GT(scroll->getScrollPosition().y, 0);
   ml->scrollToTop();
   EXPECT_EQ(scroll->getScrollPosition().y, 0);
   ml->scrollToTag(4);
   EXPECT_EQ(std::count(gWarnings.begin(), gWarnings.end(), std::string("GuiMLTextCtrl::scrollToTag - tag id 4 not found!")),
             1);
   ml->scrollToBottom();
   EXPECT_GT(scroll->getScrollPosition().y, 0);
}

TEST_F(MLText, CutRemovesTheDraggedSelectionAndLeavesTheCursorAtItsStart)
{
   GuiMLTextCtrl* ml = make("abcdefg", 200, "GuiMLTextEditCtrl");
   const Point2I origin = ml->localToScreen(Point2I(0, 0));
   // x 17 and x 41 fall in characters 2 and 5, so the drag selects "cde".
   canvas->routeMouseDown(at(origin + Point2I(17, 4)));
   canvas->routeMouseDragged(at(origin + Point2I(41, 4)));
   canvas->routeMouseUp(at(origin + Point2I(41, 4)));
   ASSERT_TRUE(ml->isSelectionActive());
   GuiEvent e;
   e.keyCode = KEY_X;
   e.modifier = SI_LCTRL;
   EXPECT_TRUE(ml->onKeyDown(e));
   EXPECT_EQ(ml->getTextUtf8(), "abfg");
   EXPECT_EQ(ml->getCursorPosition(), 2);
   EXPECT_FALSE(ml->isSelectionActive());
   // Typing over a selection replaces it.
   canvas->routeMouseDown(at(origin + Point2I(1, 4)));
   canvas->routeMouseDragged(at(origin + Point2I(17, 4)));
   canvas->routeMouseUp(at(origin + Point2I(17, 4)));
   // Clears the key code and the Ctrl modifier left from the cut, so that the next event is plain
   // typing.
   e = GuiEvent();
   e.ascii = 'Z';
   ml->onKeyDown(e);
   EXPECT_EQ(ml->getTextUtf8(), "Zfg");
   // The drag selected "ab" at the start of "abfg"; the cursor ends just after the 'Z' that took
   // its place.
   EXPECT_EQ(ml->getCursorPosition(), 1);
}
