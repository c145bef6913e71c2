// The tree view on a canvas without a window (20-pixel rows): when the visible rows follow
// changes, the drag bands, drops that reorder a group, Alt+arrow moves, arrow keys, clicks
// with modifiers, and objects deleted between frames.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/controls/guiTreeViewCtrl.h"
#include "gui/core/guiCanvas.h"
#include "guiTestUtil.h"
#include "platform/keyCodes.h"

namespace
{
   using guitest::eval;
   using guitest::find;
   typedef GuiTreeViewCtrl::Item Item;

   // A tree "Tree" (class TreeTest) at the top left of a 300 x 400 scroll control.
   class TreeView : public testing::Test
   {
   protected:
      void SetUp() override
      {
         // One script run builds the scene for each test. GuiDefaultProfile comes first because
         // TreeTestProfile copies from it, and the counters and $right are reset because script
         // globals outlive a single test.
         eval("new GuiControlProfile(GuiDefaultProfile) { fontType = \"DejaVu Sans\"; fontSize = 14; };"
              "new GuiControlProfile(TreeTestProfile : GuiDefaultProfile) { canKeyFocus = true; };"
              "new GuiCanvas(TreeCanvas);"
              "new GuiControl(TreeContent) { Extent = \"640 480\";"
              "  new GuiScrollCtrl(TreeScroll) { Extent = \"300 400\";"
              "    new GuiTreeViewCtrl(Tree) { class = TreeTest; profile = TreeTestProfile; }; }; };"
              "$adds = 0; $removes = 0; $right = \"\";"
              "function TreeTest::onAddSelection(%this, %id) { $adds++; }"
              "function TreeTest::onRemoveSelection(%this, %id) { $removes++; }"
              "function treeMembers(%set) { %s = \"\"; for (%i = 0; %i < %set.getCount(); %i++)"
              "  %s = %s @ %set.getObject(%i).getName() @ \" \"; return %s; }"
              "function TreeTest::onRightMouseDown(%this, %item, %pt, %obj) { $right = %item SPC %obj; }");
         canvas = find<GuiCanvas>("TreeCanvas");
         ASSERT_NE(canvas, nullptr);
         // Putting the content on the canvas wakes the tree inside it. The checks that follow are
         // fatal, since the helpers use tree without testing it.
         canvas->setContent(find<GuiControl>("TreeContent"));
         tree = find<GuiTreeViewCtrl>("Tree");
         ASSERT_NE(tree, nullptr);
         ASSERT_TRUE(tree->isAwake());
         // Images 16 pixels wide (pieces without a texture: only their sizes count here).
         tree->getProfile()->mBitmapArrayRects.assign(13, RectI(0, 0, 16, 20));
      }
      void TearDown() override
      {
         // Each name is looked up just before its deletion, so an object the test did not make,
         // such as TreeGroup, is skipped. The controls go before the profiles they use, the
         // default profile last.
         for (const char* n : { "TreeCanvas", "TreeContent", "TreeGroup", "TreeTestProfile", "GuiDefaultProfile" })
            if (SimObject* obj = Sim::findObject(n))
               obj->deleteObject();
      }

      /// Opens a group "TreeGroup" of the named script objects (a name "Sub(X Y)" is a
      /// group of its own) in the editable tree, everything expanded.
      void openGroup(const std::string& members)
      {
         // For "A Sub(X Y)" the first pass writes ScriptObject(A) and moves on to index 2. The
         // second finds the bracket at 5 before the space at 7, takes "Sub" as a group name and "X
         // Y" as its members, and goes on behind the closing bracket. Names are separated by one
         // space, and groups nest one level deep.
         std::string script = "new SimGroup(TreeGroup) {";
         size_t at = 0;
         while (at < members.size())
         {
            size_t end = members.find(' ', at);
            const size_t paren = members.find('(', at);
            // A bracket belongs to this member if it comes before the next space. While A is read,
            // the bracket at 5 lies beyond the space at 1, so A becomes a plain object.
            if (paren != std::string::npos && (end == std::string::npos || paren < end))
            {
               end = members.find(')', paren) + 1;
               script += "new SimGroup(" + members.substr(at, paren - at) + ") {";
               // end is one past the closing bracket, so two brackets are taken off the length: 10
               // - 5 - 2 = 3 for "X Y".
               const std::string inner = members.substr(paren + 1, end - paren - 2);
               size_t i = 0;
               while (i < inner.size())
               {
                  size_t e = inner.find(' ', i);
                  if (e == std::string::npos)
                     e = inner.size();
                  script += "new ScriptObject(" + inner.substr(i, e - i) + ");";
                  i = e + 1;
               }
               script += "};";
            }
            else
            {
               if (end == std::string::npos)
                  end = members.size();
               script += "new ScriptObject(" + members.substr(at, end - at) + ");";
            }
            at = end + 1;
         }
         eval(script + "};");
         tree->inspectObject(Sim::findObject("TreeGroup"), true);
         tree->buildVisibleTree(true);
         // Walks a copy, because expanding items may change the tree's own list while the loop
         // runs.
         for (Item* item : std::vector<Item*>(tree->getVisibleItems()))
            tree->setItemExpanded(item->mId, true);
         tree->buildVisibleTree();
      }
      /// The names of the objects shown, in row order.
      std::string rows()
      {
         // Carries out a rebuild that is already pending but does not force one. A change that
         // asked for no rebuild stays unseen, which the first test relies on.
         tree->flushRebuild();
         std::string s;
         for (Item* item : tree->getVisibleItems())
            s += (item->getObject() ? item->getObject()->getName() : item->mText) + " ";
         return s;
      }
      // The group's own order, in the same format as rows(). The tree's items and the group's
      // members are separate lists, and a move in an editable tree has to change both. An empty
      // set gives an empty string.
      static std::string members(const char* set)
      {
         return eval(std::string("return treeMembers(") + set + ");");
      }
      // Goes from name to object to item on each call, so the answer stays right after moves and
      // rebuilds. It is null once the object is gone.
      Item* itemOf(const char* name)
      {
         SimObject* obj = Sim::findObject(name);
         return obj ? tree->getItem(tree->findItemByObjectId(S32(obj->getId()))) : nullptr;
      }
      S32 rowOfName(const char* name) { return tree->rowOf(itemOf(name)); }
      /// A point on a row's text, dy pixels below the row's centre.
      Point2I onRow(S32 row, S32 dy = 0, S32 x = 60) { return tree->localToScreen(Point2I(x, row * 20 + 10 + dy)); }
      GuiEvent at(Point2I point, U8 modifier = 0, U8 clicks = 1)
      {
         GuiEvent e;
         e.mousePoint = point;
         e.modifier = modifier;
         e.mouseClickCount = clicks;
         return e;
      }
      // Press and release share one point and one modifier, with no drag between them. A smaller x
      // reaches the indent or the image instead of the text.
      void click(S32 row, U8 modifier = 0, S32 x = 60)
      {
         tree->onMouseDown(at(onRow(row, 0, x), modifier));
         tree->onMouseUp(at(onRow(row, 0, x), modifier));
      }
      /// Presses on a row, drags to another (dy from its centre) and lets go there.
      void drag(S32 from, S32 to, S32 dy, U8 modifier = 0)
      {
         // The modifier goes with the press alone. The first move stays in the starting row, one
         // pixel below its centre, and the second jumps to the target, where dy picks the drop
         // band.
         tree->onMouseDown(at(onRow(from), modifier));
         tree->onMouseDragged(at(onRow(from, 1)));
         tree->onMouseDragged(at(onRow(to, dy)));
         tree->onMouseUp(at(onRow(to, dy)));
      }
      // Returns the tree's answer: true if it took the key, even where nothing moved.
      bool key(U8 code, U8 modifier = 0)
      {
         GuiEvent e;
         e.keyCode = code;
         e.modifier = modifier;
         return tree->onKeyDown(e);
      }
      // The order is the one the tree keeps, newest first: a click on A and then Ctrl on B gives
      // "B A ".
      std::string selected()
      {
         std::string s;
         for (Item* item : tree->getSelectedItems())
            s += (item->getObject() ? item->getObject()->getName() : item->mText) + " ";
         return s;
      }

      GuiCanvas* canvas = nullptr;
      GuiTreeViewCtrl* tree = nullptr;
   };
}

TEST_F(TreeView, RowsFollowAChildUnderACollapsedParentOnlyAfterARebuild)
{
   const S32 a = tree->insertItem(0, "a", "", "");
   EXPECT_EQ(rows(), "a ");
   tree->insertItem(a, "c", "", "");
   EXPECT_EQ(rows(), "a ");
   // Expanding reports success, yet the flush in rows() finds nothing to rebuild, so c stays
   // hidden.
   EXPECT_TRUE(tree->setItemExpanded(a, true));
   EXPECT_EQ(rows(), "a ");
   // The periodic rebuild shows it on the 31st frame.
   for (S32 frame = 1; frame < 31; frame++)
      tree->beforeRender();
   EXPECT_EQ(rows(), "a ");
   // The loop made 30 calls, so this is the 31st. The rows() check in between does not restart the
   // count.
   tree->beforeRender();
   EXPECT_EQ(rows(), "a c ");
   EXPECT_EQ(tree->getExtent().y, 40);
}

TEST_F(TreeView, DragBandsAroundARowsCentre)
{
   for (const char* name : { "a", "b", "c" })
      tree->insertItem(0, name, "", "");
   click(0);
   ASSERT_EQ(selected(), "a ");
   struct Case
   {
      // dy counts from the row's centre. From -4 to 4 the drop is onto the row, from -5 upwards it
      // is above, from 5 downwards below. Row 1 has its centre at y = 30, so y = 25 already means
      // above and y = 35 below.
      S32 dy, band;
   } cases[] = { { 3, GuiTreeViewCtrl::DropOnto }, { -3, GuiTreeViewCtrl::DropOnto }, { 4, GuiTreeViewCtrl::DropOnto },
                 { -4, GuiTreeViewCtrl::DropOnto }, { -5, GuiTreeViewCtrl::DropAbove }, { 5, GuiTreeViewCtrl::DropBelow },
                 { -9, GuiTreeViewCtrl::DropAbove }, { 9, GuiTreeViewCtrl::DropBelow } };
   for (const Case& c : cases)
   {
      tree->onMouseDragged(at(onRow(1, c.dy)));
      EXPECT_EQ(tree->getDropBand(), c.band) << "dy " << c.dy;
      EXPECT_EQ(tree->getCurrentDragRow(), 1);
   }
   // Letting go ends the drag, so the band returns to DropOnto although the release point lies in
   // the lower band.
   tree->onMouseUp(at(onRow(1, 9)));
   EXPECT_EQ(tree->getDropBand(), GuiTreeViewCtrl::DropOnto);
   // A script tree that open() never made editable moves nothing.
   EXPECT_EQ(rows(), "a b c ");
}

TEST_F(TreeView, DroppingAboveAnItemReordersTheGroup)
{
   openGroup("A B C D");
   ASSERT_EQ(rows(), "TreeGroup A B C D ");
   // This goes from row 2 to row 1, since row 0 is the group itself. Five pixels above the centre
   // is the first offset that means above, so B lands before A and not inside it.
   drag(rowOfName("B"), rowOfName("A"), -5);
   EXPECT_EQ(rows(), "TreeGroup B A C D ");
   EXPECT_EQ(members("TreeGroup"), "B A C D ");
}

TEST_F(TreeView, TwoSiblingsDroppedBelowAThirdFollowItInTreeAndSetOrder)
{
   openGroup("A B C D");
   click(rowOfName("A"));
   // The selection now holds B before A, the reverse of their order in the tree. The drop has to
   // keep the tree's order, so A still comes before B behind C.
   click(rowOfName("B"), SI_LCTRL);
   ASSERT_EQ(selected(), "B A ");
   // The plain press on B, which is already selected, keeps both items selected, so both move.
   drag(rowOfName("B"), rowOfName("C"), 5);
   EXPECT_EQ(rows(), "TreeGroup C A B D ");
   EXPECT_EQ(members("TreeGroup"), "C A B D ");
}

TEST_F(TreeView, ADropOnTheFirstRowIsPerformed)
{
   openGroup("A B Sub(X)");
   click(rowOfName("X"));
   // Row 0 with dy 0 means onto the group, so X leaves Sub and becomes the group's first child.
   // Row index 0 has to count as a target, not as no target.
   drag(rowOfName("X"), 0, 0);
   EXPECT_EQ(rows(), "TreeGroup X A B Sub ");
   EXPECT_EQ(members("TreeGroup"), "X A B Sub ");
   EXPECT_EQ(members("Sub"), "");
}

TEST_F(TreeView, DropsOntoTheDraggedItemsOrBelowThemChangeNothing)
{
   openGroup("A Sub(X Y)");
   click(rowOfName("Sub"));
   // Nine drops: the item itself and both its children, each in all three bands. Accepting one on
   // X or Y would put Sub inside itself.
   for (const char* target : { "Sub", "X", "Y" })
      for (S32 dy : { -5, 0, 5 })
      {
         drag(rowOfName("Sub"), rowOfName(target), dy);
         EXPECT_EQ(rows(), "TreeGroup A Sub X Y ") << target << " " << dy;
         EXPECT_EQ(members("Sub"), "X Y ");
      }
}

TEST_F(TreeView, AltArrowsMoveItemsAndTheirObjectsInAnEditableTree)
{
   openGroup("A Sub(X Y)");
   // Alt+Right on a first child and Alt+Left on a root's child do nothing.
   click(rowOfName("A"));
   // The keys count as taken although nothing can move: A has no previous sibling to go under, and
   // its parent is already the root.
   EXPECT_TRUE(key(KEY_RIGHT, SI_LALT));
   EXPECT_TRUE(key(KEY_LEFT, SI_LALT));
   click(rowOfName("X"));
   EXPECT_TRUE(key(KEY_RIGHT, SI_LALT));
   EXPECT_EQ(rows(), "TreeGroup A Sub X Y ");
   EXPECT_EQ(members("TreeGroup"), "A Sub ");

   // Y moves out after its group and joins the outer group; back in, it is the last child.
   click(rowOfName("Y"));
   key(KEY_LEFT, SI_LALT);
   // The row text is the same before and after, since Y follows X either way. The parent and the
   // two sets show that it moved.
   EXPECT_EQ(rows(), "TreeGroup A Sub X Y ");
   EXPECT_EQ(tree->getItem(itemOf("Y")->mId)->mParent, tree->getFirstRootItem());
   EXPECT_EQ(members("TreeGroup"), "A Sub Y ");
   EXPECT_EQ(members("Sub"), "X ");
   // Y is still selected, so the next keys act on it without another click. Right puts it under
   // its previous sibling, Sub, behind X.
   key(KEY_RIGHT, SI_LALT);
   EXPECT_EQ(itemOf("Y")->mParent, itemOf("Sub"));
   EXPECT_EQ(members("Sub"), "X Y ");
   // Alt+Up swaps it with its previous sibling, in the set too.
   key(KEY_UP, SI_LALT);
   EXPECT_EQ(rows(), "TreeGroup A Sub Y X ");
   EXPECT_EQ(members("Sub"), "Y X ");
   key(KEY_DOWN, SI_LALT);
   EXPECT_EQ(members("Sub"), "X Y ");
}

TEST_F(TreeView, ArrowsWalkTheRowsOfOneSelectedItemOnly)
{
   openGroup("A Sub(X Y) B");
   click(rowOfName("A"));
   click(rowOfName("B"), SI_LCTRL);
   for (U8 code : { KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT })
      EXPECT_TRUE(key(code));
   EXPECT_EQ(selected(), "B A ");

   // A plain click on a selected item keeps the selection.
   click(rowOfName("A"));
   EXPECT_EQ(selected(), "B A ");
   // Needed because of the rule just checked: with both still selected, a click on A would leave B
   // selected too.
   tree->clearSelection();
   click(rowOfName("A"));
   EXPECT_EQ(selected(), "A ");
   // The walk starts at A in the rows A, Sub, X, Y, B. Right on the open Sub steps to its first
   // child, and Left on Y goes to the parent. With Sub closed, Down skips X and Y and lands on B.
   struct Step
   {
      U8 code;
      const char* selected;
   } steps[] = { { KEY_DOWN, "Sub " }, { KEY_RIGHT, "X " }, { KEY_DOWN, "Y " }, { KEY_DOWN, "B " }, { KEY_UP, "Y " },
                 { KEY_LEFT, "Sub " }, { KEY_LEFT, "Sub " }, { KEY_DOWN, "B " }, { KEY_UP, "Sub " } };
   for (const Step& s : steps)
   {
      EXPECT_TRUE(key(s.code));
      EXPECT_EQ(selected(), s.selected);
   }
   // The second Left collapsed the group.
   EXPECT_EQ(rows(), "TreeGroup A Sub B ");
   // Past the last row Down is not the tree's.
   click(rowOfName("B"));
   EXPECT_FALSE(key(KEY_DOWN));
}

TEST_F(TreeView, ClicksWithModifiersAndOnTheImage)
{
   openGroup("A B C Sub(X)");
   tree->setItemExpanded(itemOf("Sub")->mId, false);
   tree->buildVisibleTree();
   click(rowOfName("A"));
   // Ctrl adds and removes, firing each object callback twice; Shift adds the range.
   click(rowOfName("B"), SI_LCTRL);
   // One call from the plain click on A and two from B make 3.
   EXPECT_EQ(Con::getIntVariable("$adds"), 3);
   click(rowOfName("B"), SI_LCTRL);
   EXPECT_EQ(Con::getIntVariable("$removes"), 2);
   // The range runs from A, the one item still selected, to Sub and takes in B and C.
   click(rowOfName("Sub"), SI_LSHIFT);
   EXPECT_EQ(selected(), "Sub C B A ");

   // A click on a collapsed parent's image expands it and selects nothing new.
   const S32 indent = itemOf("Sub")->mTabLevel * 16;
   click(rowOfName("Sub"), 0, indent + 3);
   EXPECT_EQ(rows(), "TreeGroup A B C Sub X ");
   click(rowOfName("Sub"), 0, indent + 3);
   EXPECT_EQ(rows(), "TreeGroup A B C Sub ");

   // Alt picks the instant group.
   click(0, SI_LALT);
   EXPECT_EQ(Con::getIntVariable("$instantGroup"), S32(Sim::findObject("TreeGroup")->getId()));
   EXPECT_EQ(tree->getInstantGroupItem(), tree->getFirstRootItem()->mId);

   tree->onRightMouseDown(at(onRow(rowOfName("A"))));
   EXPECT_EQ(std::string(Con::getGlobalVariable("$right")),
             std::to_string(itemOf("A")->mId) + " " + std::to_string(Sim::findObject("A")->getId()));

   U32 flags;
   // x = 2 lies left of where A's image starts, so the indent flag is set along with the row flag.
   EXPECT_EQ(tree->hitTest(onRow(rowOfName("A"), 0, 2), &flags), itemOf("A"));
   EXPECT_EQ(flags, U32(GuiTreeViewCtrl::OnRow | GuiTreeViewCtrl::OnIndent));
   // Row 50 means y = 1010, far below the five rows shown.
   EXPECT_EQ(tree->hitTest(onRow(50), &flags), nullptr);
}

TEST_F(TreeView, ObjectsDeletedBetweenFramesLeaveAtTheNextRebuild)
{
   std::string script = "new SimGroup(TreeGroup) {";
   for (S32 i = 0; i < 40; i++)
      script += "new ScriptObject(Half" + std::to_string(i) + ");";
   eval(script + "};");
   tree->inspectObject(Sim::findObject("TreeGroup"), true);
   tree->setItemExpanded(1, true);
   tree->buildVisibleTree();
   ASSERT_EQ(tree->getVisibleItems().size(), 41u);
   // Row 0 is the group, so rows 5 and 6 are Half4 and Half5. Deleting the even ones leaves one
   // dead and one living object in the selection for the drag that follows.
   click(5);
   click(6, SI_LCTRL);
   for (S32 i = 0; i < 40; i += 2)
      eval("Half" + std::to_string(i) + ".delete();");
   // Between frames the rows still hold the items of the deleted objects.
   for (S32 row = 0; row < 41; row++)
   {
      tree->onMouseMove(at(onRow(row)));
      U32 flags;
      tree->hitTest(onRow(row), &flags);
   }
   tree->onMouseDragged(at(onRow(3)));
   tree->onMouseUp(at(onRow(3)));
   for (S32 frame = 0; frame < 31; frame++)
      tree->beforeRender();
   // Twenty of the forty objects remain, plus the group. The item table has to shrink along with
   // the row list.
   EXPECT_EQ(tree->getVisibleItems().size(), 21u);
   EXPECT_EQ(tree->getItemCount(), 21);
   for (Item* item : tree->getVisibleItems())
      EXPECT_NE(item->getObject(), nullptr);
}

namespace
{
   // The listener function gets no pointer to a test's own data, so captured lines go through this
   // variable. While it is null, lines are dropped.
   std::vector<std::string>* gLines = nullptr;
   void captureLine(U32, const char* line)
   {
      if (gLines)
         gLines->push_back(line);
   }
}

TEST_F(TreeView, ScriptDataOfObjectItemsAndObjectsOfScriptItemsAreRefused)
{
   openGroup("A");
   Item* object = itemOf("A");
   Item* script = tree->getItem(tree->insertItem(0, "s", "v", "", 5, 6));
   const std::string o = std::to_string(object->mId), s = std::to_string(script->mId);
   std::vector<std::string> lines;
   // Set before the listener is added and cleared after it is removed, because lines is local and
   // must not be written to once the test has returned.
   gLines = &lines;
   Con::addOutputListener(captureLine);
   // These calls run in the order of the expected list below. A refused getter still returns a
   // plain value: an empty string, 0 or null.
   EXPECT_STREQ(object->getText(), "");
   EXPECT_STREQ(object->getValue(), "");
   object->setText("x");
   object->setValue("y");
   object->setNormalImage(3);
   object->setExpandedImage(4);
   EXPECT_EQ(object->getNormalImage(), 0);
   EXPECT_EQ(object->getExpandedImage(), 0);
   EXPECT_EQ(script->getInspectedObject(), nullptr);
   script->setInspectedObject(Sim::findObject("A"));
   Con::removeOutputListener(captureLine);
   gLines = nullptr;
   const std::vector<std::string> expected = {
      "Tried to get the text for item " + o + ", which is InspectorData!",
      "Tried to get the value for item " + o + ", which is InspectorData!",
      "Tried to set text for item " + o + ", which is InspectorData!",
      "Tried to set value for item " + o + ", which is InspectorData!",
      "Tried to set normal image 3 for item " + o + ", which is InspectorData!",
      "Tried to set expanded image 4 for item " + o + ", which is InspectorData!",
      "Tried to get the normal image for item " + o + ", which is InspectorData!",
      "Tried to get the expanded image for item " + o + ", which is InspectorData!",
      "Tried to get the object for item " + s + ", which is not InspectorData!",
      "Tried to set the object for item " + s + ", which is not InspectorData!",
   };
   // The whole list is compared, so a missing, extra or reordered line fails.
   EXPECT_EQ(lines, expected);
   EXPECT_EQ(object->getObject(), Sim::findObject("A"));
   EXPECT_EQ(script->getObject(), nullptr);
   EXPECT_STREQ(script->getText(), "s");
   EXPECT_EQ(script->getNormalImage(), 5);
   EXPECT_EQ(script->getExpandedImage(), 6);
}
