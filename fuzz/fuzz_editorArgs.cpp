// Fuzz target: random argument texts through the script methods of the editor tools, on
// headless objects. Each input is a run of calls separated by 0xFF bytes; in a call the first
// byte picks the method, the rest (split at zero bytes) are its arguments: ids, digit-led
// texts, quotes, semicolons and long names. Every method must answer with its message or its
// result, never read past a text, crash or hang; the objects are rebuilt after each input.
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/simBase.h"
#include "fuzzCommon.h"
#include "gui/editor/guiEditCtrl.h"
#include "gui/editor/guiFieldPanel.h"
#include "gui/editor/guiMenuBar.h"

static GuiMenuBar* gBar;
static GuiEditCtrl* gEditor;
static SimObject* gInspector;
// Calls may delete these: they are tracked.
static SimObjectPtr<SimObject> gDynamicGroup, gDynamicRow;
// The first id the objects made since the last reset may have.
static SimObjectId gStateFirst;
static void resetObjects();

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   FuzzCommon::startQuietEngine();
   gBar = new GuiMenuBar;
   gBar->registerObject("FuzzBar");
   gEditor = new GuiEditCtrl;
   gEditor->registerObject("FuzzEditor");
   // The inspector needs a canvas (one without a window).
   Con::evaluateScript("new GuiControlProfile(GuiDefaultProfile);"
                       "new GuiCanvas(FuzzCanvas);"
                       "FuzzCanvas.setContent(new GuiControl() { new GuiInspector(FuzzInspector); });");
   gInspector = Sim::findObject("FuzzInspector");
   gStateFirst = Sim::peekNextObjectId();
   resetObjects();
   return 0;
}

struct Target
{
   SimObject* (*object)();
   std::vector<const char*> methods;
};

static const Target kTargets[] = {
   { []() -> SimObject* { return gBar; },
     { "clearMenus", "setMenuMargins", "addMenu", "addMenuItem", "setMenuItemEnable", "setCheckmarkBitmapIndex",
       "setMenuItemChecked", "setMenuText", "setMenuBitmapIndex", "setMenuVisible", "setMenuItemText",
       "setMenuItemVisible", "setMenuItemBitmap", "removeMenuItem", "clearMenuItems", "removeMenu",
       "setMenuItemSubmenuState", "addSubmenuItem", "clearSubmenuItems", "setSubmenuItemChecked",
       "setProcessTicks" } },
   // The clipboard methods are left out: a clipboard file is script, and running it is their job.
   { []() -> SimObject* { return gEditor; },
     { "setRoot", "addNewCtrl", "addSelection", "removeSelection", "clearSelection", "select", "setCurrentAddSet",
       "getCurrentAddSet", "toggle", "justify", "bringToFront", "pushToBack", "deleteSelection", "moveSelection",
       "selectAll", "getSelected", "getTrash", "getUndoManager", "setSnapToGrid" } },
   { []() -> SimObject* { return gInspector; }, { "inspect", "getInspectObject", "setName" } },
   { []() -> SimObject* { return gDynamicGroup; }, { "inspectGroup", "addDynamicField" } },
   { []() -> SimObject* { return gDynamicRow; }, { "renameField", "apply" } },
};

/// A fresh state every input: a few menus with items and a submenu. Every object made since
/// the last reset goes first, those the calls moved, renamed or made out of the script's reach
/// included: each input starts from the same objects, and memory does not grow from input to
/// input.
static void resetObjects()
{
   for (SimObjectId id = gStateFirst; id < Sim::peekNextObjectId(); id++)
      if (SimObject* still = Sim::findObjectById(id))
         still->deleteObject();
   gStateFirst = Sim::peekNextObjectId();
   Con::evaluateScript("FuzzBar.clearMenus(); FuzzBar.addMenu(\"File\", 1); FuzzBar.addMenu(\"Edit\", 2);"
                       "FuzzBar.addMenuItem(1, \"Open\", 10, \"ctrl o\", 1); FuzzBar.addMenuItem(1, \"-\", 11);"
                       "FuzzBar.addMenuItem(1, \"Recent\", 12); FuzzBar.setMenuItemSubmenuState(1, 12, 1);"
                       "FuzzBar.addSubmenuItem(1, 12, \"One\", 20, \"\", 1);"
                       "if (isObject(FuzzRoot)) FuzzRoot.delete();"
                       "while (FuzzEditor.getTrash().getCount()) FuzzEditor.getTrash().getObject(0).delete();"
                       "new GuiControl(FuzzRoot) { new GuiControl(FuzzA) { position = \"3 5\"; };"
                       " new GuiControl(FuzzBox) { isContainer = 1; new GuiControl(FuzzB); }; };"
                       "new GuiControl(FuzzNew);"
                       "FuzzEditor.setRoot(FuzzRoot);"
                       "if (isObject(FuzzTarget)) FuzzTarget.delete();"
                       "new SimObject(FuzzTarget) { color = \"red\"; size = 3; };"
                       "FuzzInspector.inspect(FuzzTarget);");
   // The dynamic group and its first row, as the calls name them.
   gDynamicGroup = nullptr;
   gDynamicRow = nullptr;
   if (auto* insp = dynamic_cast<GuiInspector*>(gInspector))
      if (insp->groupCount() > 0)
      {
         GuiInspectorGroup* group = insp->groupAt(insp->groupCount() - 1);
         gDynamicGroup = group;
         if (group->rowCount() > 0)
            gDynamicRow = group->rowAt(0);
      }
}

static void runCall(const uint8_t* data, size_t size)
{
   if (size < 1)
      return;
   U32 total = 0;
   for (const Target& t : kTargets)
      total += U32(t.methods.size());
   U32 pick = data[0] % total;
   const Target* target = kTargets;
   while (pick >= target->methods.size())
      pick -= U32((target++)->methods.size());
   const std::vector<std::string> args = FuzzCommon::splitAtZeros(data + 1, size - 1, 8);
   std::vector<const char*> argv = { target->methods[pick], "" };
   for (const std::string& a : args)
      argv.push_back(a.c_str());
   if (SimObject* object = target->object())
      Con::execute(object, S32(argv.size()), argv.data());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   size_t start = 0;
   for (size_t i = 0; i <= size; i++)
      if (i == size || data[i] == 0xFF)
      {
         runCall(data + start, i - start);
         start = i + 1;
      }
   // The headless paths that read the menus: layout, hover ticks, accelerator presses.
   gBar->beforeRender();
   for (int i = 0; i < 3; i++)
      gBar->processTick();
   gBar->onAcceleratorPress(size ? data[0] % 4 : 0);
   // The editor's pure geometry over whatever the calls selected.
   for (S32 i = 0; i < gEditor->getSelectionCount(); i++)
      (void)gEditor->hitSizingKnob(gEditor->selectionAt(i), Point2I(size ? data[0] : 0, 0));
   if (SimObject* made = Sim::findObject("FuzzNew"))
      if (!made->getGroup() || made->getGroup() == Sim::getRootGroup())
         made->deleteObject();
   // The next input starts from the same objects. Rebuilding them here rather than at the
   // start of the next input frees what this one made within it: libFuzzer then sees as many
   // frees as allocations and skips its whole-heap leak scan.
   resetObjects();
   return 0;
}
