// Text objects without a window: font sizes, fitting the object to its text, the layout of
// lines (alignment, word wrap, long-word breaks), text decoding and copies. Expected widths
// come from the engine's own glyph advances of DejaVu Sans, never from fixed pixel numbers.
#include <gtest/gtest.h>

#include "K2D/k2dDebugStats.h"
#include "K2D/k2dTextObject.h"
#include "console/console.h"
#include "consoleLines.h"
#include "core/resManager.h"
#include "dgl/gTexManager.h"
#include "platform/platformFont.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace k2dtest;

namespace
{
const char *const kFace = "DejaVu Sans";


/// A text object with the face and one size, at the origin, 10 x 10.
void setUp(k2dTextObject &t, S32 size = 24)
{
   // The size has to come first, because a resize also scales the line height and the aspect
   // ratio; set afterwards, they keep exactly these values.
   t.setSize(Point2F(10, 10));
   t.setLineHeight(12);
   t.setAspectRatio(1);
   t.setFont(kFace);
   ASSERT_TRUE(t.addFontSize(size));
}

// Needs at least one font size, as front() of an empty list is undefined. The entry is the first
// in the list, not the smallest.
GFont *fontOf(k2dTextObject &t) { return (GFont *)t.getFontSizes().front().font; }

// The step through U8 keeps a char above 127 from being sign-extended: 0xE9 in a signed char would
// turn into 0xFFE9.
F32 advance(GFont *font, char c) { return F32(font->getCharInfo(UTF16(U8(c))).xIncrement); }

// The width is in pixels of the font. Callers multiply it by line height / font height to get
// scene units.
F32 pixelWidth(GFont *font, const std::string &text)
{
   F32 w = 0;
   for (char c : text)
      w += advance(font, c);
   return w;
}

/// Index of the first character of each line (a record whose y differs from the one before).
std::vector<size_t> lineStarts(k2dTextObject &t)
{
   const auto &r = t.getCharRects();
   std::vector<size_t> starts{0};
   // The last record stands for the position behind the text and is no character, so the loop
   // stops before it. Writing the bound as i + 1 also avoids wrapping below zero on an empty list.
   for (size_t i = 1; i + 1 < r.size(); i++)
      if (r[i].y != r[i - 1].y)
         starts.push_back(i);
   return starts;
}
/// The texture and resource managers fonts need, and a scratch font cache folder.
class TextObject : public testing::Test
{
protected:
   void SetUp() override
   {
      // mkdtemp writes the chosen name into its argument, so the pattern has to be a writable
      // array and not a literal.
      char pattern[] = "/tmp/orvane-text-XXXXXX";
      mDir = mkdtemp(pattern);
      Con::setGlobalVariable("$GUI::fontCacheDirectory", mDir.c_str());
      if (mOwnTextures)
         TextureManager::create();
      if (mOwnResources)
      {
         ResourceManager::create();
         gResourceManager->registerExtension(".uft", constructNewFont);
      }
   }
   // The order is the reverse of SetUp: resources, which include the fonts, go before the font
   // library, and the textures go last. The text objects of a test are locals of its body and are
   // gone by now.
   void TearDown() override
   {
      if (mOwnResources)
         ResourceManager::destroy();
      Platform::closeFontLibrary();
      if (mOwnTextures)
         TextureManager::destroy();
      std::filesystem::remove_all(mDir);
   }
   std::string mDir;
   // These are evaluated when the fixture is constructed, before SetUp creates anything. They
   // record whether the managers already existed, so that TearDown leaves alone what another owner
   // created.
   bool mOwnTextures = !TextureManager::isCreated(), mOwnResources = !gResourceManager;
};
} // namespace

TEST_F(TextObject, FontSizesAndTheirWarnings)
{
   Lines lines;
   k2dTextObject t;
   EXPECT_FALSE(t.addFontSize(20));
   EXPECT_EQ(1u, lines.count("Unable to create font at size 20. The font name hasn't been set yet."));
   // The result tells whether a font could be made, not whether the name was taken. The name is
   // kept, which is why the next addFontSize succeeds.
   EXPECT_FALSE(t.setFont(kFace)) << "no sizes yet";
   EXPECT_STREQ(kFace, t.getFontName()) << "the name stays";
   ASSERT_TRUE(t.addFontSize(20));
   EXPECT_FALSE(t.addFontSize(20));
   EXPECT_EQ(1u, lines.count("Unable to create font at size 20. The font size already exists."));
   // The size is the character height in screen pixels: 3 x 768 / 75 = 30.72, cut to 30.
   ASSERT_TRUE(t.addAutoFontSize(768, 75, 3));
   EXPECT_EQ("20 30", t.getFontSizesText());
   // A point serves as a plain triple here. Each of the three has one bad argument, so all three
   // checks are reached, and zero is refused as well as a negative number.
   for (const auto &bad : {Point3F(0, 75, 3), Point3F(768, -1, 3), Point3F(768, 75, 0)})
      EXPECT_FALSE(t.addAutoFontSize(bad.x, bad.y, bad.z));
   EXPECT_EQ(3u, lines.count("addAutoFontSize() - invalid screenHeight, cameraHeight or characterHeight"));
   t.removeFontSize(99);
   EXPECT_EQ(1u, lines.count("Unable to remove font size 99. This size doesn't exist."));
   // Glyphs 32..127 are made when a size is added.
   GFont *f20 = fontOf(t);
   for (U32 c = 32; c <= 127; c++)
      EXPECT_GE(f20->getRemap(UTF16(c)), 0) << c;

   // Added last, 12 stands behind 20 and 30 in the list, so the choices below cannot come from
   // taking entries in list order.
   ASSERT_TRUE(t.addFontSize(12));
   struct Case
   {
      S32 target, want;
   } cases[] = {{0, 20}, {-3, 20}, {1, 12}, {12, 12}, {13, 20}, {21, 30}, {30, 30}, {31, 30}, {500, 30}};
   // The choice is the smallest size that is not below the target, so 13 takes 20 and 21 takes 30.
   // Above the largest size it is the largest, and a target of zero or less gives 20, the first
   // entry.
   for (const Case &c : cases)
      EXPECT_EQ(U32(c.want), t.chooseFont(c.target)->getSize()) << "target " << c.target;

   // The list is 20, 30, 12 before this call. Moving the last entry into the gap gives 12, 30.
   t.removeFontSize(20);
   EXPECT_EQ("12 30", t.getFontSizesText()) << "the last entry takes the removed one's place";
   t.removeAllFontSizes();
   EXPECT_EQ(nullptr, t.chooseFont(10));
}

TEST_F(TextObject, FitsItsTextKeepingTheAlignedEdge)
{
   k2dTextObject t;
   t.setSize(Point2F(10, 10));
   t.setFont(kFace);
   t.setText("before any size");
   EXPECT_EQ(Point2F(10, 10), t.getParentPhysics().getSize()) << "no font: the size stays";

   ASSERT_TRUE(t.addFontSize(24));
   GFont *font = fontOf(t);
   // Scene units for one font pixel at a line height of 2, the line height used by the cases
   // below.
   const F32 s = 2.0f / F32(font->getHeight());
   struct Case
   {
      k2dTextObject::TextAlign align;
      F32 spacing;
      F32 keptX;  // -1 left edge, 0 centre, 1 right edge
   } cases[] = {{k2dTextObject::AlignLeft, 0, -1},
                {k2dTextObject::AlignJustify, 3, -1},
                {k2dTextObject::AlignRight, 0, 1},
                {k2dTextObject::AlignCenter, 1.5f, 0}};
   for (const Case &c : cases)
   {
      // A new object for each case starts from the same box: 10 x 10 around (5, 7), so x runs from
      // 0 to 10 and y from 2 to 12.
      k2dTextObject o;
      o.setSize(Point2F(10, 10));
      o.setPosition(Point2F(5, 7));
      o.setFont(kFace);
      o.addFontSize(24);
      o.setLineHeight(2);
      o.setLineSpacing(c.spacing);
      o.setTextAlign(c.align);
      o.setAspectRatio(1.5f);
      o.setText("a wide line\nab\tc");
      const Point2F size = o.getParentPhysics().getSize();
      // The second line has a tab, which counts as three blanks. The wider of the two lines
      // decides the width, and the aspect ratio stretches the width but not the height.
      const F32 widest = std::max(pixelWidth(font, "a wide line"), pixelWidth(font, "ab") + 3 * advance(font, ' ') +
                                                                        advance(font, 'c'));
      EXPECT_NEAR(1.5f * s * widest, size.x, 1e-4f) << c.align;
      // Each line takes the advance the layout gives it.
      EXPECT_NEAR(2 * (c.spacing * s + 2), size.y, 1e-4f) << c.align;
      // The position is the centre of the box, so keeping an edge means moving the centre. For a
      // fitted width of 6 the centre lies at 0 + 3 when aligned left, at 10 - 3 when aligned
      // right, and stays at 5 when centred.
      const Point2F pos = o.getParentPhysics().getPosition();
      EXPECT_NEAR(7 - 5 + size.y / 2, pos.y, 1e-4f) << "the top edge stays, " << c.align;
      EXPECT_NEAR(5 + c.keptX * 5 - c.keptX * size.x / 2, pos.x, 1e-4f) << c.align;
      EXPECT_TRUE(o.getAutoSize());
   }

   // Two lines of height 2 without spacing fit to a height of 4.
   t.setLineHeight(2);
   t.setText("x\ny");
   EXPECT_NEAR(4.0f, t.getParentPhysics().getSize().y, 1e-5f);

   // With word wrap the text never resizes the object.
   t.setWordWrap(true);
   // Wrapping needs the width as an input, so it cannot also be derived from the text; turning on
   // word wrap turns off the automatic size.
   EXPECT_FALSE(t.getAutoSize());
   t.setSize(Point2F(6, 3));
   t.setText("a much longer text than before");
   EXPECT_EQ(Point2F(6, 3), t.getParentPhysics().getSize());
}

TEST_F(TextObject, ResizingScalesTheText)
{
   k2dTextObject t;
   t.setSize(Point2F(10, 4));
   t.setLineHeight(2);
   t.setAspectRatio(1);
   // The line height follows the height, 2 x 8 / 4 = 4. The aspect ratio is multiplied by the
   // width factor over the height factor, here 1 / 2.
   t.setSize(Point2F(10, 8));
   EXPECT_FLOAT_EQ(4, t.getLineHeight());
   EXPECT_FLOAT_EQ(0.5f, t.getAspectRatio()) << "the width stayed while the height doubled";
   // The width alone grows by 30 / 10, so the aspect ratio goes from 0.5 to 1.5 and the line
   // height is not touched.
   t.setSize(Point2F(30, 8));
   EXPECT_FLOAT_EQ(1.5f, t.getAspectRatio());
}

TEST_F(TextObject, LinesAlignToTheirEdges)
{
   const char *text = "one\nlonger line\nmid";
   for (auto align : {k2dTextObject::AlignLeft, k2dTextObject::AlignCenter, k2dTextObject::AlignRight})
   {
      k2dTextObject t;
      setUp(t);
      t.setText(text);
      t.setTextAlign(align);
      // The size is set after the text, since setText without word wrap would fit the box to the
      // text again.
      t.setSize(Point2F(40, 6));  // wider than the text
      const auto &r = t.getCharRects();
      const F32 hw = 20;
      // The pairs are the first and last visible character of each line; the line breaks at 3 and
      // 15 are left out.
      for (auto [s, e] : {std::pair<size_t, size_t>{0, 2}, {4, 14}, {16, 18}})
      {
         const F32 left = r[s].x, right = r[e].x + r[e].width;
         const F32 want[] = {-hw, hw, left + hw};
         // The entries of both arrays belong together: the left edge, the right edge, and for
         // centred text the left margin against the right one. k picks the pair for the alignment.
         const F32 got[] = {left, right, hw - right};
         const int k = align == k2dTextObject::AlignLeft ? 0 : align == k2dTextObject::AlignRight ? 1 : 2;
         EXPECT_NEAR(want[k], got[k], 1e-4f) << "line at " << s << ", align " << align;
      }
      // A line break belongs to the line it ends, so the next line starts one index later, at 4
      // and 16.
      EXPECT_EQ((std::vector<size_t>{0, 4, 16}), lineStarts(t));
   }
}

TEST_F(TextObject, WordWrapAndJustify)
{
   k2dTextObject t;
   setUp(t);
   GFont *font = fontOf(t);
   t.setWordWrap(true);
   t.setTextAlign(k2dTextObject::AlignJustify);
   const std::string text = "aa bb cc dd ee ff gg\nhh ii";
   // Room for "aa bb cc" and a little more, not for " dd".
   const F32 s = 12.0f / F32(font->getHeight());
   // Half a "d" of extra room makes the result clear either way: the three words fit with some
   // space left, and a fourth cannot.
   const F32 width = s * (pixelWidth(font, "aa bb cc ") + advance(font, 'd') * 0.5f);
   t.setSize(Point2F(width, 40));
   // Set again because the resize just before scaled both values, and s was worked out for a line
   // height of 12.
   t.setLineHeight(12);
   t.setAspectRatio(1);
   t.setText(text.c_str());
   const auto &r = t.getCharRects();
   const auto starts = lineStarts(t);
   ASSERT_GE(starts.size(), 3u);
   // "aa bb cc " takes the indices 0 to 8, including the blank at which the line breaks, so the
   // second line starts at 9.
   EXPECT_EQ(9u, starts[1]) << "the first line holds three words";
   // A justified wrapped line reaches the right edge; the blank that ended it takes no room.
   EXPECT_NEAR(width / 2, r[7].x + r[7].width, 1e-3f);
   EXPECT_NEAR(-width / 2, r[0].x, 1e-4f);
   // The paragraph's last line and the text's last line stay left-aligned and unspread.
   const size_t hh = text.find("hh");
   EXPECT_NEAR(-width / 2, r[hh].x, 1e-4f);
   // Index hh + 3 is the first letter of "ii". If the line were spread, the blank in front of it
   // would be wider than its plain advance.
   EXPECT_NEAR(r[hh].x + s * pixelWidth(font, "hh "), r[hh + 3].x, 1e-4f);
   const size_t gg = text.find("gg");
   // The record before "gg" is a blank. Its right edge touches the word as long as no extra space
   // was put between them.
   EXPECT_NEAR(r[gg - 1].x + r[gg - 1].width, r[gg].x, 1e-4f) << "last line of a paragraph";
}

TEST_F(TextObject, LongWordBreaksAfterTheLastCharacterThatFits)
{
   k2dTextObject t;
   setUp(t);
   GFont *font = fontOf(t);
   const std::string word = "abcdefghijklmnopqrstuvwxyz";
   const F32 s = 12.0f / F32(font->getHeight());
   for (F32 room : {60.0f, 100.0f, 201.0f})
   {
      // One object serves all three widths, so the line height and aspect ratio below are set anew
      // after each resize.
      t.setWordWrap(true);
      t.setSize(Point2F(s * room, 40));
      t.setLineHeight(12);
      t.setAspectRatio(1);
      t.setText(word.c_str());
      // The characters that fit: the longest prefix whose advances stay within the room.
      size_t fit = 0;
      F32 w = 0;
      // The room is in font pixels, as are the advances, so the sum needs no scaling. A character
      // that exactly fills the room still counts as fitting.
      while (fit < word.size() && w + advance(font, word[fit]) <= room)
         w += advance(font, word[fit++]);
      ASSERT_GT(fit, 0u);
      const auto starts = lineStarts(t);
      ASSERT_GE(starts.size(), 2u) << room;
      // No character is lost at the break: the one that no longer fits opens the second line.
      EXPECT_EQ(fit, starts[1]) << "room " << room;
      EXPECT_NEAR(-s * room / 2, t.getCharRects()[fit].x, 1e-4f);
      // Aligned right, the broken line's last glyph ends at the right edge.
      t.setTextAlign(k2dTextObject::AlignRight);
      // The records are fetched again because the changed alignment moves the glyphs.
      const auto &r = t.getCharRects();
      EXPECT_NEAR(s * room / 2, r[fit - 1].x + r[fit - 1].width, 1e-4f) << "room " << room;
      // The next width begins with checks of the left edge, so the alignment is put back.
      t.setTextAlign(k2dTextObject::AlignLeft);
   }
}

TEST_F(TextObject, TextDecodingAndCursor)
{
   // With noUnicode each byte becomes a character of its own: C3 A9 is read as two units and
   // written back as four bytes of UTF-8. Otherwise a byte that is not valid UTF-8, such as FF, is
   // replaced by U+FFFD.
   struct Case
   {
      bool noUnicode;
      const char *in;
      std::u16string units;
      const char *back;
   } cases[] = {
      {false, "plain", u"plain", "plain"},
      {false, "caf\xC3\xA9 \xE2\x82\xAC", u"caf\u00E9 \u20AC", "caf\xC3\xA9 \xE2\x82\xAC"},
      {true, "caf\xC3\xA9", u"caf\u00C3\u00A9", "caf\xC3\x83\xC2\xA9"},
      {false, "bad \xFF end", u"bad \uFFFD end", "bad \xEF\xBF\xBD end"},
   };
   for (const Case &c : cases)
   {
      k2dTextObject t;
      // Set before the text, so that it is in force when setText decodes the bytes.
      t.setNoUnicode(c.noUnicode);
      t.setText(c.in);
      EXPECT_TRUE(t.getText() == c.units) << c.in;
      EXPECT_EQ(c.back, t.getTextUTF8()) << c.in;
      EXPECT_EQ(S32(c.units.size()), t.getCursor());
      // There is one record more than there are characters, for the cursor position behind the
      // last one.
      EXPECT_EQ(c.units.size() + 1, t.getCharRects().size());
   }

   k2dTextObject t;
   t.setText("held");
   // A selection end of -1 means no selection. The insertion goes between "he" and "ld" and moves
   // the cursor behind the new characters, from 2 to 4.
   t.setCursor(2, -1);
   const UTF16 ins[] = {'X', 'Y'};
   t.insertText(ins, 2);
   EXPECT_TRUE(t.getText() == u"heXYld");
   EXPECT_EQ(4, t.getCursor());
   t.setCursor(5, 1);
   EXPECT_EQ(1, t.getCursor()) << "a selection end below the cursor swaps with it";
   EXPECT_EQ(5, t.getSelectionEnd());
   // Both values are limited to the text length of 6. They are then equal, and an empty range is
   // stored as -1.
   t.setCursor(50, 60);
   EXPECT_EQ(6, t.getCursor());
   EXPECT_EQ(-1, t.getSelectionEnd()) << "an empty selection is none";
}

TEST_F(TextObject, CursorBlinksAndCopiesKeepTheText)
{
   k2dTextObject t;
   setUp(t);
   t.setTextAlign(k2dTextObject::AlignRight);
   t.setLineSpacing(1);
   t.setText("copied\ntext");
   const F32 alpha = t.getCursorColour().alpha;
   k2dDebugStats stats;
   // The steps add up: after the first the time is 0.5 s, short of the 0.75 s for a blink, and
   // after the second it is 1 s.
   t.integrateObject(0, 0.5f, &stats);
   EXPECT_EQ(alpha, t.getCursorColour().alpha);
   t.integrateObject(0.5f, 0.5f, &stats);
   EXPECT_EQ(1 - alpha, t.getCursorColour().alpha) << "past 0.75 s the cursor blinks";

   k2dTextObject other;
   t.copyStateTo(&other);
   EXPECT_TRUE(other.getText() == t.getText());
   EXPECT_STREQ(t.getFontName(), other.getFontName());
   EXPECT_EQ(t.getFontSizesText(), other.getFontSizesText());
   EXPECT_EQ(k2dTextObject::AlignRight, other.getTextAlign());
   // Size, line height and aspect ratio are made equal by hand so that the layouts can be
   // compared, with the size first because it scales the other two.
   other.setSize(t.getParentPhysics().getSize());
   other.setLineHeight(t.getLineHeight());
   other.setAspectRatio(t.getAspectRatio());
   // The line spacing is not asked for directly; a spacing that was not copied would show in the y
   // of the second line.
   const auto &a = t.getCharRects(), &b = other.getCharRects();
   ASSERT_EQ(a.size(), b.size());
   for (size_t i = 0; i < a.size(); i++)
   {
      EXPECT_NEAR(a[i].x, b[i].x, 1e-4f) << i;
      EXPECT_NEAR(a[i].y, b[i].y, 1e-4f) << i;
   }
}
