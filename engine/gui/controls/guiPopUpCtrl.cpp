/*
 * Shows a button with the chosen entry's text and, when it is pressed, opens a list of the entries
 * above the rest of the canvas. onAction builds a text list inside a scroll control inside a
 * full-canvas background, sizes and fills them, and pushes the background as a dialog; closePopUp
 * turns the selected row back into an entry index, reports it and deletes the three. The menu owns
 * the entries, and the list asks it for each row's text, colour box and font colour as it draws.
 * mInAction is true while the list is open, and a non-zero mRevNum means that its rows run
 * backwards. Script callbacks can delete the menu or its list midway, so SimObjectPtr guards are
 * tested before members are touched again.
 */
#include "gui/controls/guiPopUpCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiDefaultControlRender.h"
#include "math/mathTypes.h"
#include "platform/keyCodes.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(GuiPopupTextListCtrl);
IMPLEMENT_CONOBJECT(GuiPopUpBackgroundCtrl);
IMPLEMENT_CONOBJECT(GuiPopUpMenuCtrl);
IMPLEMENT_CONOBJECT(GuiPopupTextListCtrlEx);
IMPLEMENT_CONOBJECT(GuiPopUpBackgroundCtrlEx);
IMPLEMENT_CONOBJECT(GuiPopUpMenuCtrlEx);

/// Layer the open list is pushed on, above ordinary dialogs.
static const S32 PopupLayer = 99;
/// Size of a colour box drawn before an entry's text.
static const S32 ColorBoxWidth = 15, ColorBoxHeight = 10;

/// The first field of a TAB-separated text and, when there is one, the second.
struct TabFields
{
   // Both fields point into the given text and are not zero-terminated, so the text must outlive
   // this object and the lengths must be used. "Map<TAB>12<TAB>x" gives "Map" with length 3 and
   // "12" with length 2; what follows the second TAB is ignored. A text ending in its only TAB has
   // a non-null second field of length 0.
   explicit TabFields(const char* text)
   {
      const char* tab = std::strchr(text, '\t');
      first = text;
      firstLength = U32(tab ? tab - text : std::strlen(text));
      second = tab ? tab + 1 : nullptr;
      if (second)
         if (const char* next = std::strchr(second, '\t'))
            secondLength = U32(next - second);
         else
            secondLength = U32(std::strlen(second));
      else
         secondLength = 0;
   }
   const char* first;
   U32 firstLength;
   const char* second;
   U32 secondLength;
};

static void drawColorBox(const Point2I& at, const ColorI& color)
{
   const RectI box(at, Point2I(ColorBoxWidth, ColorBoxHeight));
   dgl::fillRectOf(box, color);
   dgl::drawRectOutlineOf(box, ColorI(0, 0, 0, 255));
}

//-----------------------------------------------------------------------------
// The open list
//-----------------------------------------------------------------------------

/// The menu entry shown in a row of the open list, or null.
static const GuiPopUpMenuCtrl::Entry* rowEntry(GuiPopUpMenuCtrl* menu, S32 row)
{
   if (!menu || row < 0)
      return nullptr;
   // In a reversed list of 5 entries mRevNum is 4, so row 1 shows entry 3. A reversed list of one
   // entry has mRevNum 0, the value of an unreversed one, and its only row maps to entry 0 either
   // way. The range test below matters because entries can be cleared while the list still has
   // rows.
   const S32 index = menu->getRevNum() ? menu->getRevNum() - row : row;
   return index >= 0 && index < menu->entryCount() ? &menu->entryAt(index) : nullptr;
}


void GuiPopupTextListCtrl::cellSelected(Point2I cell)
{
   // Set by a click on the background, so that a selection reported while the list is being
   // dismissed runs no callback or command. onAction resets it at the next opening.
   if (mPopUpCtrl && mPopUpCtrl->mBackgroundCancel)
      return;
   // onSelect may close the menu, which deletes this list, so the command after it runs only if
   // the list is still there.
   SimObjectPtr<GuiPopupTextListCtrl> self(this);
   if (hasScriptMethod("onSelect"))
   {
      char col[32], row[32];
      std::snprintf(col, sizeof(col), "%g", F64(cell.x));
      std::snprintf(row, sizeof(row), "%g", F64(cell.y));
      Con::executeMethodArgs(this, 3, "onSelect", col, row);
   }
   if (self.getObject())
      evalCommand();
}

bool GuiPopupTextListCtrl::onKeyDown(const GuiEvent& event)
{
   if (!isUsable())
      return false;
   // Keys pressed with a modifier skip both cases and go to the parent.
   if (event.modifier == 0 && mPopUpCtrl)
   {
      // Return leaves the selected cell alone, so closePopUp takes it as the choice.
      if (event.keyCode == KEY_RETURN)
      {
         mPopUpCtrl->closePopUp();
         return true;
      }
      if (event.keyCode == KEY_ESCAPE)
      {
         // With the row at -1, closePopUp finds no choice and calls onCancel instead of onSelect.
         mSelectedCell.set(-1, -1);
         mPopUpCtrl->closePopUp();
         return true;
      }
   }
   return Parent::onKeyDown(event);
}

void GuiPopupTextListCtrl::onMouseUp(const GuiEvent& event)
{
   SimObjectPtr<GuiPopupTextListCtrl> self(this);
   // The release is handed to the array control's press handling, so a row is picked as the button
   // goes up. The callbacks this sets off may delete the list, hence the guard taken first.
   GuiArrayCtrl::onMouseDown(event);
   // The list goes with the menu's close: nothing of it is touched after.
   if (self.getObject() && mPopUpCtrl)
      mPopUpCtrl->closePopUp();
}

// x is where the entry's first part starts, while offset stays the cell's corner, from which the
// right-aligned field is placed. mPopUpCtrl must not be null; the callers make sure of it by
// getting the entry from rowEntry, which returns null without a menu.
void GuiPopupTextListCtrl::drawEntry(Point2I offset, S32 x, const GuiPopUpMenuCtrl::Entry& entry, bool selected,
                                     bool mouseOver)
{
   const S32 textOffset = mProfile->mTextOffset.x;
   if (entry.usesColorBox)
   {
      drawColorBox(Point2I(x, offset.y + 2), entry.colorBox);
      // The text moves past the box: with x 4 and a text offset of 4 it starts at 4 + 4 + 15 = 23.
      x += textOffset + ColorBoxWidth;
   }
   dgl::setModulationColor(ColorF(mPopUpCtrl->getFontColor(entry, selected, mouseOver)));
   GFont* font = mFont;
   if (!font)
      return;
   const TabFields fields(entry.text.c_str());
   DrawText_UTF8(font, Point2I(x, offset.y), (const UTF8*)fields.first, fields.firstLength);
   if (fields.second)
   {
      const S32 width = S32(font->textWidthN((const UTF8*)fields.second, fields.secondLength));
      // The second field ends one text offset before the cell's right edge. In a cell 200 wide
      // with offset 4, a field 30 wide starts at 200 - 4 - 30 = 166.
      DrawText_UTF8(font, Point2I(offset.x + mCellSize.x - textOffset - width, offset.y),
                    (const UTF8*)fields.second, fields.secondLength);
   }
}

void GuiPopupTextListCtrl::renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   const GuiPopUpMenuCtrl::Entry* entry = rowEntry(mPopUpCtrl, cell.y);
   // Entries belong to the menu and rows to the list, and the two counts can differ while the list
   // is open, so a row is drawn only when both have it.
   if (!mProfile || !entry || cell.y >= S32(mList.size()))
      return;
   const RectI rect(offset, mCellSize);
   // For a row both hovered and selected the hover fill wins here, whereas getFontColor gives the
   // selected colour precedence.
   if (mouseOver)
      dgl::fillRectOf(rect, ColorI(0, 0, 0, 255));
   else if (selected)
      dgl::fillRectOf(rect, ColorI(128, 128, 128, 255));
   drawEntry(offset, offset.x + mProfile->mTextOffset.x, *entry, selected, mouseOver);
}

void GuiPopUpBackgroundCtrl::onMouseDown(const GuiEvent&)
{
   if (!mPopUpCtrl)
      return;
   // The flag has to be set before the close, since cellSelected tests it. closePopUp does not
   // look at it and takes whatever row is selected at that moment.
   mPopUpCtrl->mBackgroundCancel = true;
   mPopUpCtrl->closePopUp();
}

//-----------------------------------------------------------------------------
// The menu
//-----------------------------------------------------------------------------

GuiPopUpMenuCtrl::GuiPopUpMenuCtrl()
   : mMaxPopupHeight(200), mSbUsesNAColor(false), mReverseTextList(false),
     mBitmapName(StringTable->EmptyString()), mBitmapBounds(16, 16), mReplaceText(true), mBackgroundCancel(false),
     mSelIndex(-1), mRevNum(0), mInAction(false), mMouseOver(false)
{
   mActive = true;
}

GuiPopUpMenuCtrl::~GuiPopUpMenuCtrl() = default;

static bool setPopupBitmapField(void* obj, const char* data)
{
   static_cast<GuiPopUpMenuCtrl*>(obj)->setBitmap(data);
   // setBitmap has already stored the name, so false tells the console not to write the field
   // itself.
   return false;
}

void GuiPopUpMenuCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("maxPopupHeight", TypeS32, Offset(mMaxPopupHeight, GuiPopUpMenuCtrl));
   addField("sbUsesNAColor", TypeBool, Offset(mSbUsesNAColor, GuiPopUpMenuCtrl));
   addField("reverseTextList", TypeBool, Offset(mReverseTextList, GuiPopUpMenuCtrl));
   addProtectedField("bitmap", TypeFilename, Offset(mBitmapName, GuiPopUpMenuCtrl), &setPopupBitmapField);
   addField("bitmapBounds", TypePoint2I, Offset(mBitmapBounds, GuiPopUpMenuCtrl));
}

bool GuiPopUpMenuCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mSelIndex = -1;
   mReplaceText = true;
   return true;
}

bool GuiPopUpMenuCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // setBitmap only stores the name while the control is asleep; calling it again with the stored
   // name loads the textures now.
   setBitmap(mBitmapName);
   if (mProfile)
   {
      // drawControl uses the bitmap border only when the profile's rectangle array is filled,
      // which this split does.
      mProfile->splitBitmapArray();
      if (mProfile->mProfileForChildren)
         mProfile->mProfileForChildren->splitBitmapArray();
   }
   return true;
}

void GuiPopUpMenuCtrl::onSleep()
{
   mTextureNormal = TextureRef();
   mTextureDepressed = TextureRef();
   Parent::onSleep();
   // The open list hangs on the canvas and not below this control, so it would stay on screen if
   // it were not closed here.
   closePopUp();
}

void GuiPopUpMenuCtrl::setBitmap(const char* name)
{
   // Null is stored as the empty string, so the mBitmapName[0] test below always has a character
   // to read.
   mBitmapName = StringTable->insert(name ? name : "");
   if (!mAwake)
      return;
   if (mBitmapName[0])
   {
      // Names of any length: the face names are built in strings, not fixed buffers.
      const std::string base(mBitmapName);
      // A name "ui/arrow" loads "ui/arrow_n" for the normal face and "ui/arrow_d" for the pressed
      // one; without the second the normal face serves for both.
      mTextureNormal = TextureRef((base + "_n").c_str(), PlainTexture, true);
      mTextureDepressed = TextureRef((base + "_d").c_str(), PlainTexture, true);
      if (!mTextureDepressed)
         mTextureDepressed = mTextureNormal;
   }
   else
   {
      mTextureNormal = TextureRef();
      mTextureDepressed = TextureRef();
   }
   markDirty();
}

//-----------------------------------------------------------------------------
// Entries and schemes
//-----------------------------------------------------------------------------

void GuiPopUpMenuCtrl::addEntry(const char* text, S32 id, U32 scheme)
{
   if (!text)
      return;
   Entry entry;
   entry.id = id;
   // Only the low 16 bits are kept. Scheme 0 stands for no scheme, so a scheme can be matched by
   // getFontColor only when its id is between 1 and 65535.
   entry.scheme = U16(scheme);
   const char* tilde = std::strchr(text, '~');
   // "File~F" stores the code of 'F', 70. A '~' at the very end stores 0, the terminator that
   // follows it. The '~' itself stays in the entry's text.
   entry.ascii = tilde ? U16(U8(tilde[1])) : 0;
   const char* bar = std::strchr(text, '|');
   entry.usesColorBox = bar != nullptr;
   entry.colorBox.set(0, 0, 0, 255);
   if (bar)
   {
      // Only what precedes the first '|' is shown and searched: "Red|255|0|0" becomes the text
      // "Red" with a red box.
      entry.text.assign(text, size_t(bar - text));
      // Numbers after the first, second and third '|'; a missing one is 0.
      U8 rgb[3] = { 0, 0, 0 };
      const char* at = bar;
      for (U8& channel : rgb)
      {
         if (!at)
            break;
         // atoi stops at the next '|', so each pass reads one number. "Red|255" runs out of bars
         // after the first pass and leaves 255, 0, 0. Only the low 8 bits are kept, so 256 becomes
         // 0.
         channel = U8(std::atoi(at + 1));
         at = std::strchr(at + 1, '|');
      }
      entry.colorBox.set(rgb[0], rgb[1], rgb[2], 255);
   }
   else
      entry.text = text;
   mEntries.push_back(std::move(entry));
   // An open list gets the new row at its end. The text is read back from the stored entry,
   // because the local one has been moved from and the argument may still carry colour numbers.
   if (mInAction && mTl.getObject())
      mTl->addEntry(id, mEntries.back().text.c_str());
}

void GuiPopUpMenuCtrl::addScheme(S32 id, const ColorI& fontColor, const ColorI& fontColorHL, const ColorI& fontColorSEL)
{
   // Entries use scheme 0 to mean the profile's own colours, so no scheme may take that id.
   if (id == 0)
      return;
   // Ids are not checked for duplicates; getFontColor searches from the front, so the scheme added
   // first wins.
   mSchemes.push_back({ id, fontColor, fontColorHL, fontColorSEL });
}

void GuiPopUpMenuCtrl::clearEntries()
{
   // An open list keeps its rows, but rowEntry now returns null for them, so they draw nothing,
   // and closePopUp drops their index as out of range.
   mEntries.clear();
   setText("");
   mSelIndex = -1;
   mRevNum = 0;
}

void GuiPopUpMenuCtrl::sortEntries(bool byText)
{
   // The selection stays on the entry it named.
   const Entry* selected = mSelIndex >= 0 && mSelIndex < S32(mEntries.size()) ? &mEntries[mSelIndex] : nullptr;
   // Indexes are sorted rather than entries, so the entries keep their addresses and the selected
   // one can be recognised below by its pointer.
   std::vector<S32> order(mEntries.size());
   for (size_t i = 0; i < order.size(); i++)
      order[i] = S32(i);
   // The stable sort leaves entries with equal texts or ids in the order they had.
   std::stable_sort(order.begin(), order.end(), [&](S32 a, S32 b) {
      return byText ? dStricmp(mEntries[a].text.c_str(), mEntries[b].text.c_str()) < 0
                    : mEntries[a].id < mEntries[b].id;
   });
   std::vector<Entry> sorted;
   sorted.reserve(mEntries.size());
   S32 newSel = -1;
   for (S32 i : order)
   {
      // Moving an entry out empties its slot but does not change the slot's address, so this
      // comparison holds through the loop. For B, A, C with B selected, the order is A, B, C and
      // the selection goes from 0 to 1.
      if (selected == &mEntries[i])
         newSel = S32(sorted.size());
      sorted.push_back(std::move(mEntries[i]));
   }
   mEntries = std::move(sorted);
   mSelIndex = newSel;
}

void GuiPopUpMenuCtrl::sortByText() { sortEntries(true); }
void GuiPopUpMenuCtrl::sortById() { sortEntries(false); }

//-----------------------------------------------------------------------------
// Selection
//-----------------------------------------------------------------------------

void GuiPopUpMenuCtrl::selectIndex(S32 index, bool scriptCallback)
{
   // The index must be valid, as nothing here checks it. The index and the button text are set
   // before the script runs, so onSelect sees the new state. The console command is not run here;
   // closePopUp runs it itself.
   mSelIndex = index;
   const Entry& entry = mEntries[index];
   if (mReplaceText)
      setText(entry.text.c_str());
   if (scriptCallback && hasScriptMethod("onSelect"))
   {
      char id[16];
      std::snprintf(id, sizeof(id), "%d", entry.id);
      const std::string text = entry.text;  // the callback may change the entries
      Con::executeMethodArgs(this, 3, "onSelect", id, text.c_str());
   }
}

void GuiPopUpMenuCtrl::selectNothing(S32 id, bool scriptCallback)
{
   if (mReplaceText)
      setText("");
   mSelIndex = -1;
   // onCancel may delete the menu, and the line after it reads members.
   SimObjectPtr<GuiPopUpMenuCtrl> self(this);
   if (scriptCallback && hasScriptMethod("onCancel"))
      Con::executeMethodArgs(this, 1, "onCancel");
   // Asking for id -1 means that no entry is wanted, so the command is skipped. Another id that
   // matched nothing still runs it, as does setFirstSelected on an empty menu, which passes 0.
   if (self.getObject() && id != -1 && scriptCallback && mConsoleCommand && mConsoleCommand[0])
      Con::evaluateScript(mConsoleCommand, false);
}

void GuiPopUpMenuCtrl::setSelected(S32 id, bool scriptCallback)
{
   // With duplicate ids the first entry is selected.
   for (size_t i = 0; i < mEntries.size(); i++)
      if (mEntries[i].id == id)
      {
         selectIndex(S32(i), scriptCallback);
         return;
      }
   selectNothing(id, scriptCallback);
}

void GuiPopUpMenuCtrl::setFirstSelected()
{
   if (mEntries.empty())
      selectNothing(0, true);
   else
      selectIndex(0, true);
}

void GuiPopUpMenuCtrl::setNoneSelected()
{
   if (mReplaceText)
      setText("");
   mSelIndex = -1;
}

S32 GuiPopUpMenuCtrl::getSelectedId() const
{
   // The index is checked against the current entries before use. The result 0 can mean that
   // nothing is selected or that the selected entry has id 0.
   if (mSelIndex < 0 || mSelIndex >= S32(mEntries.size()))
      return 0;
   return mEntries[mSelIndex].id;
}

const char* GuiPopUpMenuCtrl::getTextById(S32 id) const
{
   // The pointer returned belongs to the entry, so it holds only until the entries change; the
   // script method copies the text for that reason.
   for (const Entry& entry : mEntries)
      if (entry.id == id)
         return entry.text.c_str();
   return "";
}

S32 GuiPopUpMenuCtrl::findText(const char* text) const
{
   // The whole text is compared, with case and any TAB fields. A category row matches too, and its
   // id is also -1, the value for not found.
   for (const Entry& entry : mEntries)
      if (entry.text == text)
         return entry.id;
   return -1;
}

void GuiPopUpMenuCtrl::setEnumContent(const char* className, const char* fieldName)
{
   // Classes form a linked list, searched by name without regard to case.
   AbstractClassRep* rep = AbstractClassRep::getClassList();
   while (rep && dStricmp(rep->getClassName(), className) != 0)
      rep = rep->getNextClass();
   if (!rep)
   {
      Con::printWarning("failed to locate class rep for '%s'", className);
      return;
   }
   const AbstractClassRep::Field* field = nullptr;
   for (const AbstractClassRep::Field& f : rep->getFieldList())
      if (f.pFieldname && dStricmp(f.pFieldname, fieldName) == 0)
      {
         field = &f;
         break;
      }
   if (!field)
   {
      Con::printWarning("failed to locate field '%s' for class '%s'", fieldName, className);
      return;
   }
   if (!field->table)
   {
      Con::printWarning("field '%s' is not an enumeration for class '%s'", fieldName, className);
      return;
   }
   const EnumTable table = *field->table;  // the field list may move while entries are added
   // The values are added after any entries already there, with the label as text and the
   // enumeration value as id.
   for (S32 i = 0; i < table.size; i++)
      addEntry(table.table[i].label, table.table[i].index, 0);
}

ColorI GuiPopUpMenuCtrl::getFontColor(const Entry& entry, bool selected, bool mouseOver) const
{
   // A category row keeps one colour whether or not it is selected or hovered.
   if (hasCategories() && entry.id == -1)
      return mProfile->mFontColorHL;
   // An entry whose scheme id was never added falls through to the profile's colours.
   if (entry.scheme != 0)
      for (const Scheme& scheme : mSchemes)
         if (scheme.id == entry.scheme)
            return selected ? scheme.fontColorSEL : mouseOver ? scheme.fontColorHL : scheme.fontColor;
   return selected ? mProfile->mFontColorSEL : mouseOver ? mProfile->mFontColorHL : mProfile->mFontColorNA;
}

//-----------------------------------------------------------------------------
// Opening and closing
//-----------------------------------------------------------------------------

void GuiPopUpMenuCtrl::buildPopupCtrls()
{
   // These are only created here; onAction gives them profiles, sizes and parents and registers
   // them. The Ex menu replaces this step to supply its own list and background.
   mTl = new GuiPopupTextListCtrl;
   mSc = new GuiScrollCtrl;
   mBackground = new GuiPopUpBackgroundCtrl;
}

void GuiPopUpMenuCtrl::reverseTextList()
{
   // onAction has already filled the list in forward order, so those rows are removed first.
   mTl->clear();
   for (S32 i = S32(mEntries.size()) - 1; i >= 0; i--)
      mTl->addEntry(mEntries[i].id, mEntries[i].text.c_str());
   mRevNum = S32(mEntries.size()) - 1;
}

void GuiPopUpMenuCtrl::onAction()
{
   GuiCanvas* canvas = owningCanvas();
   // These tests come before any control is built, so an early return leaves nothing to undo. The
   // mInAction test keeps a second press from replacing the controls of a list that is already
   // open.
   if (mInAction || !mAwake || !canvas || !mProfile)
      return;
   GFont* font = mFont;
   if (!font)
      return;
   buildPopupCtrls();
   GuiControlProfile* childProfile = mProfile->mProfileForChildren ? mProfile->mProfileForChildren : mProfile;
   mTl->mPopUpCtrl = this;
   mTl->mProfile = childProfile;
   mSc->mProfile = childProfile;
   mSc->mForceHScrollBar = GuiScrollCtrl::ScrollBarAlwaysOff;
   mSc->mForceVScrollBar = GuiScrollCtrl::ScrollBarDynamic;
   mBackground->mPopUpCtrl = this;
   mBackground->mTextList = mTl;
   mBackground->mProfile = mProfile;
   const Point2I canvasExtent = canvas->getExtent();
   // Covering the whole canvas makes a click beside the list land on the background, which closes
   // the menu.
   mBackground->mBounds.set(Point2I(0, 0), canvasExtent);

   // Width: the button's, or wide enough for the widest entry beside the bar.
   S32 textWidth = 0;
   for (const Entry& entry : mEntries)
      textWidth = std::max(textWidth, S32(font->textWidth((const UTF8*)entry.text.c_str())));
   const S32 sbWidth = mSc->getBarThickness() + 2 * childProfile->mBorderThickness;
   const Point2I margin = mSc->mChildMargin;
   const S32 textOffset = mProfile->mTextOffset.x;
   S32 width = mBounds.extent.x;
   // With a button 100 wide, text offset 4, margin 2 and a bar of 18, entries have 100 - 4 - 4 -
   // 18 = 74. A text 90 wide exceeds that, so the list becomes 4 + 4 + 18 + 90 = 116 wide.
   // Narrower texts keep the button's width.
   if (textWidth > mBounds.extent.x - textOffset - 2 * margin.x - sbWidth)
      width = textOffset + 2 * margin.x + sbWidth + textWidth + (margin.x == 0 ? 2 : 0);

   const S32 rowHeight = S32(font->getHeight()) + 2;
   mTl->setCellSize(Point2I(width, rowHeight));
   for (const Entry& entry : mEntries)
      mTl->addEntry(entry.id, entry.text.c_str());
   // Computed in 64 bits so that a very long list cannot overflow the product.
   const S64 listHeight = S64(mEntries.size()) * rowHeight;

   // Below when it fits, above when there is more room there, else below with scrolling.
   const Point2I p = localToScreen(Point2I(0, 0));
   const S32 h = mBounds.extent.y;
   const S32 sbBorder = 2 * (childProfile->mBorderThickness + margin.y);
   // Negative when the button is at or below the canvas's bottom edge. On a canvas 600 high, a
   // button 20 high at y 500 with border 4 leaves 76. Ten rows of 16 need 164, and 76 is less than
   // the 500 above, so the list opens upwards from 500 - 164 = 336.
   const S64 room = S64(canvasExtent.y) - p.y - h - sbBorder;
   const S64 need = listHeight + sbBorder;
   mRevNum = 0;
   S64 top, height;
   if (room >= need)
   {
      top = p.y + h;
      height = need;
   }
   else if (room < p.y)
   {
      // Reversing happens only for a list that opens upwards, where it puts the first entry next
      // to the button.
      if (mReverseTextList)
         reverseTextList();
      // Capped at the room above, so the top never goes past the canvas's upper edge; the rest is
      // reached by scrolling.
      height = need > p.y ? p.y : need;
      top = p.y - height;
   }
   else
   {
      top = p.y + h;
      height = std::max<S64>(room, 0);
   }
   S32 left = p.x;
   // A widened list that would leave the canvas is lined up with the button's right edge instead.
   // On a canvas 800 wide, a list of 116 for a button 60 wide at x 720 would end at 836; moved
   // left by 56 it starts at 664 and ends at 780, as the button does.
   if (left + width > canvasExtent.x && width > mBounds.extent.x)
      left -= width - mBounds.extent.x;
   mSc->mBounds.set(Point2I(left, S32(top)), Point2I(width, S32(height)));

   mBackground->registerObject();
   mSc->registerObject();
   mTl->registerObject();
   // Only the background is pushed on the canvas; the scroll control and the list come along as
   // its descendants, and closePopUp takes them apart along the same chain.
   mSc->addObject(mTl);
   mBackground->addObject(mSc);
   mBackgroundCancel = false;
   // In action from here: a script run by the push or the selection may close the menu.
   mInAction = true;
   SimObjectPtr<GuiPopUpMenuCtrl> self(this);
   canvas->pushDialog(mBackground, PopupLayer);
   // The current selection (its mirrored row in a reversed list).
   if (self.getObject() && mTl.getObject() && mSelIndex >= 0 && mSelIndex < S32(mEntries.size()))
      mTl->setSelectedCell(0, mRevNum ? mRevNum - mSelIndex : mSelIndex);
   // A close during the push or the selection sets mTl to null, so the list must be tested again
   // as well as the menu.
   if (!self.getObject() || !mTl.getObject())
      return;
   mTl->scrollSelectionVisible();
   // Key focus on the list is what brings Return and Escape to its onKeyDown.
   mTl->takeKeyFocus();
}

void GuiPopUpMenuCtrl::closePopUp()
{
   // Makes a repeated close harmless, including one made by a callback further down, since
   // mInAction is cleared before the callbacks run.
   if (!mInAction)
      return;
   SimObjectPtr<GuiPopupTextListCtrl> list = mTl;
   SimObjectPtr<GuiScrollCtrl> scroll = mSc;
   SimObjectPtr<GuiPopUpBackgroundCtrl> background = mBackground;
   // The members are let go before any script runs, so a callback that reopens the menu fills them
   // with new controls, while the locals still name the old ones to delete.
   mTl = nullptr;
   mSc = nullptr;
   mBackground = nullptr;

   S32 index = list.getObject() ? list->getSelectedCell().y : -1;
   // Turns a row of a reversed list into its entry: with mRevNum 4, row 1 is entry 3. In an
   // unreversed list mRevNum is 0, so only row 0 passes the test, and it stays 0.
   if (index != -1 && mRevNum >= index)
      index = mRevNum - index;
   // Entries may have been removed while the list was open, which leaves rows without an entry;
   // such a row counts as no choice.
   if (index >= S32(mEntries.size()))
      index = -1;
   // Without a choice the menu is left with no selection, while the button text stays as it was.
   mSelIndex = index;
   if (index != -1)
   {
      if (mReplaceText)
         setText(mEntries[index].text.c_str());
      // Written before onSelect and the console command run, so both can read the new id from the
      // variable.
      if (mConsoleVariable && mConsoleVariable[0])
         writeVariableInt(mEntries[index].id);
   }
   mInAction = false;

   SimObjectPtr<GuiPopUpMenuCtrl> self(this);
   if (index != -1)
      selectIndex(index, true);
   else if (hasScriptMethod("onCancel"))
      Con::executeMethodArgs(this, 1, "onCancel");
   // Runs after a choice and after a cancel alike, provided that the callback left the menu alive.
   if (self.getObject() && mConsoleCommand && mConsoleCommand[0])
      Con::evaluateScript(mConsoleCommand, false);

   // The callbacks may have deleted any of these (or the menu itself).
   if (background.getObject())
   {
      // While the dialog is pushed its group is the canvas, which has to drop it before it is
      // deleted.
      if (GuiCanvas* canvas = dynamic_cast<GuiCanvas*>(background->getGroup()))
         canvas->popDialog(background);
      // Detached first, so that the scroll control and the list inside it do not depend on the
      // background's deletion and are deleted one by one below, the inner one first.
      if (scroll.getObject() && scroll->getGroup() == background)
         background->removeObject(scroll);
      background->deleteObject();
   }
   if (list.getObject())
      list->deleteObject();
   if (scroll.getObject())
      scroll->deleteObject();
   // Gives the keyboard back to the button, so that Return can open the menu again; a sleeping
   // control must not take it.
   if (self.getObject() && mAwake)
      takeKeyFocus();
}

//-----------------------------------------------------------------------------
// Input
//-----------------------------------------------------------------------------

void GuiPopUpMenuCtrl::onMouseDown(const GuiEvent&)
{
   onAction();
}

void GuiPopUpMenuCtrl::onMouseEnter(const GuiEvent&)
{
   mMouseOver = true;
   markDirty();
}

void GuiPopUpMenuCtrl::onMouseLeave(const GuiEvent&)
{
   mMouseOver = false;
   markDirty();
}

bool GuiPopUpMenuCtrl::onKeyDown(const GuiEvent& event)
{
   if (!mVisible || !mActive || !mAwake)
      return false;
   if (event.keyCode == KEY_RETURN && event.modifier == 0)
   {
      onAction();
      return true;
   }
   return GuiControl::onKeyDown(event);
}

//-----------------------------------------------------------------------------
// Drawing the button
//-----------------------------------------------------------------------------

void GuiPopUpMenuCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   if (!mProfile)
      return;
   const RectI r(offset, mBounds.extent);
   // The three-piece border needs a child profile as well as a split bitmap array; otherwise plain
   // fills, lines and the arrow are drawn.
   const bool bitmapBorder = mProfile->mProfileForChildren && !mProfile->mBitmapArrayRects.empty();
   // Last pixel inside the button, not one past it: x 10 with width 100 gives 109.
   const S32 right = r.point.x + r.extent.x - 1, bottom = r.point.y + r.extent.y - 1;
   const RectI face(offset, mBitmapBounds);
   if (mInAction || mMouseOver)
   {
      // The state passed is 3 while the list is open, 2 under the mouse and 1 at rest, so an open
      // menu looks open even when hovered.
      if (bitmapBorder)
         guiDrawThreePatchForState(r, mInAction ? 3 : 2, mProfile);
      else
         dgl::fillRectOf(r, mInAction ? mProfile->mFillColor : mProfile->mFillColorHL);
      const TextureRef& texture = mInAction && mTextureDepressed ? mTextureDepressed : mTextureNormal;
      if (texture)
         dgl::drawTextureStretched(texture, face);
      if (!bitmapBorder)
      {
         dgl::drawLine(r.point.x, r.point.y, r.point.x, bottom, ColorI(255, 255, 255, 255));
         dgl::drawLine(r.point.x, r.point.y, right, r.point.y, ColorI(255, 255, 255, 255));
         dgl::drawLine(r.point.x + 1, bottom, right, bottom, mProfile->mBorderColor);
         dgl::drawLine(right, r.point.y + 1, right, bottom - 1, mProfile->mBorderColor);
      }
   }
   else
   {
      if (bitmapBorder)
         guiDrawThreePatchForState(r, 1, mProfile);
      else
         dgl::fillRectOf(r, mProfile->mFillColorNA);
      if (mTextureNormal)
         dgl::drawTextureStretched(mTextureNormal, face);
      if (!bitmapBorder)
         dgl::drawRectOutlineOf(r, mProfile->mBorderColorNA);
   }
   drawButtonText(offset, bitmapBorder);
   if (!bitmapBorder)
   {
      // A filled down arrow, one row at a time.
      const S32 arrowRight = offset.x + mBounds.extent.x, mid = offset.y + mBounds.extent.y / 2;
      for (S32 row = 0; row <= 8; row++)
      {
         // The arrow narrows by one pixel on each side every second row: row 0 runs from 12 to 4
         // pixels before the right edge, and row 8, with inset 4, is down to a point 8 pixels
         // before it.
         const S32 inset = row / 2;
         dgl::drawLine(arrowRight - 12 + inset, mid - 4 + row, arrowRight - 4 - inset, mid - 4 + row,
                       mProfile->mFontColor);
      }
   }
   drawVisibleChildren(offset, updateRect);
}

void GuiPopUpMenuCtrl::drawButtonText(Point2I offset, bool bitmapBorder)
{
   GFont* font = mFont;
   if (!font)
      return;
   // Width of the border's right-hand piece, which text must keep clear of. Without a bitmap
   // border the code reserves 12 pixels instead, the distance at which the arrow starts.
   const S32 thirdPiece =
      bitmapBorder && mProfile->mBitmapArrayRects.size() > 2 ? mProfile->mBitmapArrayRects[2].extent.x : 0;
   const char* text = mText.c_str();
   const S32 width = mBounds.extent.x, textWidth = S32(font->textWidth((const UTF8*)text));
   Point2I at(0, (mBounds.extent.y - S32(font->getHeight())) / 2);
   switch (mProfile->mAlignment)
   {
   case GuiControlProfile::RightJustify:
      at.x = width - textWidth - thirdPiece;
      break;
   case GuiControlProfile::CenterJustify:
      at.x = (width - textWidth - thirdPiece) / 2;
      break;
   default:
      at.x = mProfile->mTextOffset.x;
      // Text wider than the button is shifted left so that its end stays visible: width 100 and
      // text 120 without a bitmap border give 100 - 120 - 12 = -32, and the text ends at 88, where
      // the arrow begins.
      if (textWidth > width)
         at.x = width - textWidth - (bitmapBorder ? thirdPiece : 12);
      break;
   }
   if (mSelIndex >= 0 && mSelIndex < S32(mEntries.size()) && mEntries[mSelIndex].usesColorBox)
   {
      drawColorBox(offset + Point2I(mProfile->mTextOffset.x, (mBounds.extent.y - ColorBoxHeight) / 2),
                   mEntries[mSelIndex].colorBox);
      // Moves the text by the room the box takes, whichever alignment was used.
      at.x += mProfile->mTextOffset.x + ColorBoxWidth;
   }
   dgl::setModulationColor(ColorF(mActive && mInAction ? mProfile->mFontColor : mProfile->mFontColorNA));
   const TabFields fields(text);
   // Only text without a TAB is drawn with the profile's colour table; the two fields of a tabbed
   // text use the modulation colour set above.
   if (!fields.second)
      DrawText_UTF8(font, offset + at, (const UTF8*)text, U32(mText.size()), mProfile->mFontColors, 9);
   else
   {
      DrawText_UTF8(font, offset + at, (const UTF8*)fields.first, fields.firstLength);
      const S32 secondWidth = S32(font->textWidthN((const UTF8*)fields.second, fields.secondLength));
      const Point2I second(width - secondWidth - (bitmapBorder ? thirdPiece : 12), at.y);
      DrawText_UTF8(font, offset + second, (const UTF8*)fields.second, fields.secondLength);
   }
}

//-----------------------------------------------------------------------------
// The Ex menu
//-----------------------------------------------------------------------------

void GuiPopUpMenuCtrlEx::initPersistFields()
{
   Parent::initPersistFields();
   addField("hotTrackCallback", TypeBool, Offset(mHotTrackItems, GuiPopUpMenuCtrlEx));
}

void GuiPopUpMenuCtrlEx::buildPopupCtrls()
{
   mTl = new GuiPopupTextListCtrlEx;
   mSc = new GuiScrollCtrl;
   mBackground = new GuiPopUpBackgroundCtrlEx;
}

void GuiPopupTextListCtrlEx::onMouseUp(const GuiEvent& event)
{
   const GuiPopUpMenuCtrl::Entry* entry = rowEntry(mPopUpCtrl, cellAt(event.mousePoint).y);
   // A release on a category row is swallowed: it neither selects the row nor closes the list.
   if (entry && entry->id == -1)
      return;
   Parent::onMouseUp(event);
}

void GuiPopupTextListCtrlEx::onMouseMove(const GuiEvent& event)
{
   if (mPopUpCtrl && mPopUpCtrl->hasScriptMethod("onHotTrackItem"))
   {
      const Point2I cell = cellAt(event.mousePoint);
      // Positions outside the cells are reported as -1, the same id that a category row gives.
      const S32 row = isValidCell(cell) ? cell.y : -1;
      char id[16];
      std::snprintf(id, sizeof(id), "%d", row >= 0 && row < rowCount() ? entryAt(row).id : -1);
      SimObjectPtr<GuiPopupTextListCtrlEx> self(this);
      Con::executeMethodArgs(mPopUpCtrl, 2, "onHotTrackItem", id);
      // The script may have closed the menu and deleted this list, so the parent is called only if
      // it survived.
      if (!self.getObject())
         return;
   }
   Parent::onMouseMove(event);
}

void GuiPopupTextListCtrlEx::renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   const GuiPopUpMenuCtrl::Entry* entry = rowEntry(mPopUpCtrl, cell.y);
   if (!mProfile || !entry || cell.y >= S32(mList.size()))
      return;
   const RectI rect(offset, mCellSize);
   const bool category = entry->id == -1;
   // The category fill comes first, so hovering or selecting such a row does not change its
   // background.
   if (category)
      dgl::fillRectOf(rect, mProfile->mFillColorHL);
   else if (mouseOver)
      dgl::fillRectOf(rect, ColorI(0, 0, 0, 255));
   else if (selected)
      dgl::fillRectOf(rect, ColorI(128, 128, 128, 255));
   S32 x = offset.x + mProfile->mTextOffset.x;
   bool anyCategory = false;
   // Looks through the menu's entries for each row drawn and stops at the first category found.
   for (S32 i = 0; i < mPopUpCtrl->entryCount() && !anyCategory; i++)
      anyCategory = mPopUpCtrl->entryAt(i).id == -1;
   // Ordinary entries are indented under the categories, except those with a TAB, which keep the
   // normal left edge.
   if (!category && anyCategory && !std::strchr(entry->text.c_str(), '\t'))
      x += 8;
   drawEntry(offset, x, *entry, selected, mouseOver);
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

/// Three blank-separated numbers as an opaque colour (missing numbers 0).
static ColorI colorArg(const char* text)
{
   S32 r = 0, g = 0, b = 0;
   std::sscanf(text, "%d %d %d", &r, &g, &b);
   return ColorI(U8(r), U8(g), U8(b), 255);
}

ConsoleMethod(GuiPopUpMenuCtrl, add, void, 4, 5, "(text, id [, scheme]) Adds an entry.")
{
   // An omitted scheme is passed as 0, which selects the profile's colours.
   object->addEntry(argv[2], dAtoi(argv[3]), argc == 5 ? U32(dAtoi(argv[4])) : 0);
}

ConsoleMethod(GuiPopUpMenuCtrlEx, addCategory, void, 3, 3, "(text) Adds a category row.")
{
   // The id -1 is what marks a row as a category for drawing, colouring and mouse handling.
   object->addEntry(argv[2], -1, 0);
}

ConsoleMethod(GuiPopUpMenuCtrl, addScheme, void, 6, 6, "(id, fontColor, fontColorHL, fontColorSEL) Adds a colour scheme.")
{
   object->addScheme(dAtoi(argv[2]), colorArg(argv[3]), colorArg(argv[4]), colorArg(argv[5]));
}

ConsoleMethod(GuiPopUpMenuCtrl, setText, void, 3, 3, "(text) Sets the button text.")
{
   object->setText(argv[2]);
}

ConsoleMethod(GuiPopUpMenuCtrl, getText, const char*, 2, 2, "() The button text.")
{
   return object->getLabelText();
}

ConsoleMethod(GuiPopUpMenuCtrl, clear, void, 2, 2, "() Removes every entry.")
{
   object->clearEntries();
}

ConsoleMethod(GuiPopUpMenuCtrl, sort, void, 2, 2, "() Sorts the entries by text, ignoring case.")
{
   object->sortByText();
}

ConsoleMethod(GuiPopUpMenuCtrl, sortID, void, 2, 2, "() Sorts the entries by id.")
{
   object->sortById();
}

ConsoleMethod(GuiPopUpMenuCtrl, forceOnAction, void, 2, 2, "() Opens the menu.")
{
   object->onAction();
}

ConsoleMethod(GuiPopUpMenuCtrl, forceClose, void, 2, 2, "() Closes the menu.")
{
   object->closePopUp();
}

ConsoleMethod(GuiPopUpMenuCtrl, getSelected, S32, 2, 2, "() The selected entry's id, 0 when none.")
{
   return object->getSelectedId();
}

ConsoleMethod(GuiPopUpMenuCtrl, setSelected, void, 3, 4, "(id [, scriptCallback]) Selects the entry with the id.")
{
   object->setSelected(dAtoi(argv[2]), argc == 4 ? dAtob(argv[3]) : true);
}

ConsoleMethod(GuiPopUpMenuCtrlEx, setSelected, void, 3, 3, "(id) Selects the entry with the id.")
{
   object->setSelected(dAtoi(argv[2]), true);
}

ConsoleMethod(GuiPopUpMenuCtrl, setFirstSelected, void, 2, 2, "() Selects the first entry.")
{
   object->setFirstSelected();
}

ConsoleMethod(GuiPopUpMenuCtrl, setNoneSelected, void, 2, 2, "() Selects nothing, without callbacks.")
{
   object->setNoneSelected();
}

ConsoleMethod(GuiPopUpMenuCtrl, getTextById, const char*, 3, 3, "(id) The text of the entry with the id.")
{
   const char* text = object->getTextById(dAtoi(argv[2]));
   // The text is copied into the console's return buffer, with one byte more for the terminator,
   // so the result does not depend on the entry staying in place.
   char* ret = Con::allocReturnBuffer(U32(std::strlen(text) + 1));
   std::strcpy(ret, text);
   return ret;
}

ConsoleMethod(GuiPopUpMenuCtrl, setEnumContent, void, 4, 4, "(class, field) Adds an entry per value of an enumerated field.")
{
   object->setEnumContent(argv[2], argv[3]);
}

ConsoleMethod(GuiPopUpMenuCtrl, findText, S32, 3, 3, "(text) The id of the first entry with the text, -1 when none.")
{
   return object->findText(argv[2]);
}

ConsoleMethod(GuiPopUpMenuCtrl, size, S32, 2, 2, "() The number of entries.")
{
   return object->entryCount();
}

ConsoleMethod(GuiPopUpMenuCtrl, replaceText, void, 3, 3, "(flag) Whether choosing an entry sets the button text.")
{
   // While this is off, choosing or cancelling changes the selection but leaves the button text
   // alone. onAdd turns it on again, and clearEntries empties the text regardless.
   object->mReplaceText = dAtoi(argv[2]) != 0;
}
