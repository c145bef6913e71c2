#pragma once
// A book of pages with a strip of tabs on one side (top, bottom, left or right). Tabs wrap
// into more rows (columns) when they do not fit, and every finished row is stretched to
// the full strip. One page shows at a time; a control added to the book that is not a
// page goes into the active page.
#include <string>
#include <vector>

#include "gui/containers/guiTabPageCtrl.h"

class GuiTabBookCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum TabPosition { AlignTop = 0, AlignBottom, AlignLeft, AlignRight };

   /// A page's tab: its row (column) and place in it, and its rectangle in the book.
   struct TabHeaderInfo
   {
      GuiTabPageCtrl* page = nullptr;
      S32 tabRow = -1;
      S32 tabColumn = -1;
      RectI tabRect = RectI(0, 0, 0, 0);
      // The title's width, kept until the title, the profile or its font changes.
      std::string measuredText;
      const GuiControlProfile* measuredProfile = nullptr;
      const GFont* measuredFont = nullptr;
      S32 textWidth = 0;
   };

   GuiTabBookCtrl();
   DECLARE_CONOBJECT(GuiTabBookCtrl);
   static void initPersistFields();

   void removeMember(SimObject* obj) override;
   void applyNewBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   void drawControl(Point2I offset, const RectI& updateRect) override;
   void markDirty() override;
   bool onWake() override;
   void onSleep() override;
   void beforeRender() override;
   void onChildRemoved(GuiControl* child) override;
   void onChildAdded(GuiControl* child) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   bool editorMouseDown(const GuiEvent& event, Point2I offset) override;

   /// Places every tab and sets the strip and page rectangles, then lays the pages out.
   void layoutTabs();
   /// Shows and announces the page, hiding every other one.
   void selectPage(GuiTabPageCtrl* page);
   void selectPage(S32 index);
   /// Shows and announces every page of that title (ignoring case), hiding the others.
   void selectPageName(const char* name);
   /// A new page with the tab page profile, added to the book.
   GuiTabPageCtrl* addPage();

   GuiTabPageCtrl* getActivePage() const { return mActivePage; }
   GuiTabPageCtrl* getHoverPage() const { return mHoverTab; }
   const std::vector<TabHeaderInfo>& getTabs() const { return mPages; }
   const RectI& getTabRect() const { return mTabRect; }
   const RectI& getPageRect() const { return mPageRect; }

   S32 mTabPosition;
   S32 mTabHeight;
   S32 mTabMargin;
   S32 mMinTabWidth;

protected:
   /// Every page for which the test holds is shown, made active and announced; the others
   /// are hidden.
   template <class Test> void selectWhere(Test&& test);
   /// The tab under a point of the book, or null.
   TabHeaderInfo* findHitTab(const Point2I& local);
   S32 tabLength(TabHeaderInfo& tab);
   void layoutPages();
   void dropPage(GuiControl* page);
   void drawTab(const TabHeaderInfo& tab, const Point2I& offset, S32 pieces);

   RectI mPageRect;
   RectI mTabRect;
   std::vector<TabHeaderInfo> mPages;
   GuiTabPageCtrl* mActivePage;
   GuiTabPageCtrl* mHoverTab;
   S32 mLastTabPosition;
   S32 mLastTabHeight;
   bool mHasTexture;
};
