#pragma once
// The drop-down menu: a button-like label holding entries with ids, colour schemes and colour
// boxes. Opening it builds a text list in a scroll control on a canvas-wide background, placed
// below or above the button so that it fits, pushed as a dialog on layer 99; choosing a row or
// clicking outside closes it, sets the button text and fires the script callbacks. The Ex menu
// adds category rows and a hover callback.
#include <string>
#include <vector>

#include "console/simBase.h"
#include "dgl/gTexManager.h"
#include "gui/controls/guiTextCtrl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiTextListCtrl.h"

class GuiPopUpMenuCtrl;

/// A menu entry: its text (cut at a '|'), the caller's id (-1 a category row in the Ex menu),
/// the character after its first '~', its colour scheme (0 none) and colour box.
struct GuiPopUpMenuEntry
{
   std::string text;
   S32 id;
   U16 ascii;
   U16 scheme;
   bool usesColorBox;
   ColorI colorBox;
};

/// The open menu's list: rows are chosen on mouse up, Return keeps, Escape cancels.
class GuiPopupTextListCtrl : public GuiTextListCtrl
{
   typedef GuiTextListCtrl Parent;

public:
   GuiPopupTextListCtrl() : mPopUpCtrl(nullptr) {}
   DECLARE_CONOBJECT(GuiPopupTextListCtrl);

   void cellSelected(Point2I cell) override;
   bool onKeyDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent&) override {}
   void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   GuiPopUpMenuCtrl* mPopUpCtrl;

protected:
   /// Draws the entry's colour box and its one or two TAB-separated fields from x.
   void drawEntry(Point2I offset, S32 x, const GuiPopUpMenuEntry& entry, bool selected, bool mouseOver);
};

/// The canvas-wide background behind the open list: a click on it closes the menu.
class GuiPopUpBackgroundCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiPopUpBackgroundCtrl() : mPopUpCtrl(nullptr), mTextList(nullptr) {}
   DECLARE_CONOBJECT(GuiPopUpBackgroundCtrl);

   void onMouseDown(const GuiEvent& event) override;

   GuiPopUpMenuCtrl* mPopUpCtrl;
   GuiPopupTextListCtrl* mTextList;
};

class GuiPopUpMenuCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   typedef GuiPopUpMenuEntry Entry;

   struct Scheme
   {
      S32 id;
      ColorI fontColor, fontColorHL, fontColorSEL;
   };

   GuiPopUpMenuCtrl();
   ~GuiPopUpMenuCtrl() override;
   DECLARE_CONOBJECT(GuiPopUpMenuCtrl);
   static void initPersistFields();

   // ---- new virtual operations
   /// Creates the list, the scroll control and the background (not registered yet).
   virtual void buildPopupCtrls();
   virtual void closePopUp();
   /// Category rows (id -1) use the profile's highlight colour in the Ex menu.
   virtual bool hasCategories() const { return false; }

   // ---- overrides
   bool onAdd() override;
   void drawControl(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   const char* getValueText() override { return getLabelText(); }
   void setValueText(const char* text) override { setText(text); }
   void onMouseDown(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;
   void onAction() override;

   // ---- operations
   void addEntry(const char* text, S32 id, U32 scheme);
   void addScheme(S32 id, const ColorI& fontColor, const ColorI& fontColorHL, const ColorI& fontColorSEL);
   void clearEntries();
   void sortByText();
   void sortById();
   void setSelected(S32 id, bool scriptCallback = true);
   void setFirstSelected();
   void setNoneSelected();
   S32 getSelectedId() const;
   const char* getTextById(S32 id) const;
   S32 findText(const char* text) const;
   void setEnumContent(const char* className, const char* fieldName);
   ColorI getFontColor(const Entry& entry, bool selected, bool mouseOver) const;
   void setBitmap(const char* name);
   /// Refills the open list from the last entry to the first.
   void reverseTextList();

   S32 entryCount() const { return S32(mEntries.size()); }
   const Entry& entryAt(S32 i) const { return mEntries[i]; }
   S32 getSelectedIndex() const { return mSelIndex; }
   S32 getRevNum() const { return mRevNum; }
   bool isInAction() const { return mInAction; }
   GuiScrollCtrl* getScroll() const { return mSc.getObject(); }
   GuiPopupTextListCtrl* getList() const { return mTl.getObject(); }

   S32 mMaxPopupHeight;
   bool mSbUsesNAColor;
   bool mReverseTextList;
   StringTableEntry mBitmapName;
   Point2I mBitmapBounds;
   bool mReplaceText;
   bool mBackgroundCancel;

protected:
   /// The not-found end of setSelected: no selection, then onCancel and Command.
   void selectNothing(S32 id, bool scriptCallback);
   /// Selects the entry at index: the button text, then onSelect when asked.
   void selectIndex(S32 index, bool scriptCallback);
   void sortEntries(bool byText);
   /// Draws the selected entry's colour box and text on the button.
   void drawButtonText(Point2I offset, bool bitmapBorder);

   std::vector<Entry> mEntries;
   std::vector<Scheme> mSchemes;
   S32 mSelIndex;
   S32 mRevNum;
   bool mInAction;
   bool mMouseOver;
   // The open popup's controls (cleared when a script or the canvas deletes them).
   SimObjectPtr<GuiPopupTextListCtrl> mTl;
   SimObjectPtr<GuiScrollCtrl> mSc;
   SimObjectPtr<GuiPopUpBackgroundCtrl> mBackground;
   TextureRef mTextureNormal;
   TextureRef mTextureDepressed;
};

//-----------------------------------------------------------------------------
// The Ex menu: category rows (id -1) and "onHotTrackItem" while the mouse moves over the list
//-----------------------------------------------------------------------------

class GuiPopupTextListCtrlEx : public GuiPopupTextListCtrl
{
   typedef GuiPopupTextListCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiPopupTextListCtrlEx);

   void onMouseDown(const GuiEvent& event) override { GuiArrayCtrl::onMouseDown(event); }
   void onMouseUp(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;
};

class GuiPopUpBackgroundCtrlEx : public GuiPopUpBackgroundCtrl
{
   typedef GuiPopUpBackgroundCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiPopUpBackgroundCtrlEx);
};

class GuiPopUpMenuCtrlEx : public GuiPopUpMenuCtrl
{
   typedef GuiPopUpMenuCtrl Parent;

public:
   GuiPopUpMenuCtrlEx() : mHotTrackItems(false) {}
   DECLARE_CONOBJECT(GuiPopUpMenuCtrlEx);
   static void initPersistFields();

   void buildPopupCtrls() override;
   bool hasCategories() const override { return true; }

   bool mHotTrackItems;
};
