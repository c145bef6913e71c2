// The object inspector on a canvas without a window: groups from the class's field groups
// (two sections of one group merge, no "General" when every field is grouped), array rows,
// editors chosen by console type with their commands, writes through the inspector hooks,
// dynamic fields (adding, renaming, names that cannot stand in a command) and the datablock
// popup listing subclasses' datablocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simBase.h"
#include "K2D/k2dBaseDatablock.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/editor/guiFieldPanel.h"
#include "gui/editor/guiFieldTypeEditors.h"
#include "guiTestUtil.h"
#include "platform/platformString.h"

namespace
{
   // Fields in groups only, group "A" in two sections, an array of 3.
   class InspectGrouped : public SimObject
   {
      typedef SimObject Parent;

   public:
      DECLARE_CONOBJECT(InspectGrouped);
      static void initPersistFields()
      {
         // The base class registers its fields first, which is why its groups stand ahead of "A"
         // and "B" in the inspector.
         Parent::initPersistFields();
         addGroup("A");
         addField("first", TypeS32, Offset(first, InspectGrouped));
         endGroup("A");
         addGroup("B");
         addField("flag", TypeBool, Offset(flag, InspectGrouped));
         addField("file", TypeFilename, Offset(file, InspectGrouped));
         addField("tint", TypeColorF, Offset(tint, InspectGrouped));
         endGroup("B");
         addGroup("A");
         // The last argument is the element count and has to match the size of the member array.
         // The inspector shows one row per element, list0 to list2.
         addField("list", TypeS32, Offset(list, InspectGrouped), 3);
         endGroup("A");
      }
      S32 first = 1;
      bool flag = false;
      // The field holds a string table entry, so the default is interned like a value set from
      // script.
      StringTableEntry file = StringTable->insert("a.png");
      ColorF tint = ColorF(1, 0, 0, 1);
      // Three different values let a test tell which element a row has written.
      S32 list[3] = { 10, 11, 12 };
   };
   IMPLEMENT_CONOBJECT(InspectGrouped);

   // One field holding a base datablock of the 2D scene.
   class InspectConfig : public SimObject
   {
      typedef SimObject Parent;

   public:
      DECLARE_CONOBJECT(InspectConfig);
      static void initPersistFields()
      {
         Parent::initPersistFields();
         // The field's console type decides which row class the inspector creates, here the
         // datablock popup.
         addField("config", Typek2dBaseDatablockPtr, Offset(config, InspectConfig));
      }
      k2dBaseDatablock* config = nullptr;
   };
   IMPLEMENT_CONOBJECT(InspectConfig);

   using guitest::eval;
   using guitest::find;

   // Fixture with an inspector on a canvas. The tests name their inspected object InspTarget, fill
   // the inspector with Insp.inspect(), then drive rows as a user would, by running script
   // commands on a row's id. Results are read back both from the object's fields and from the
   // rows.
   class Inspector : public testing::Test
   {
   protected:
      void SetUp() override
      {
         // The content is set last, when the inspector is already inside it, so the whole tree
         // goes onto the canvas together.
         eval("new GuiControlProfile(GuiDefaultProfile) { modal = true; canKeyFocus = true; };"
              "new GuiControlProfile(InspectorTypeEnumProfile);"
              "new GuiCanvas(InspCanvas);"
              "new GuiControl(InspContent) { Extent = \"640 480\";"
              "   new GuiInspector(Insp) { Position = \"0 0\"; Extent = \"300 20\"; }; };"
              "InspCanvas.setContent(InspContent);");
         inspector = find<GuiInspector>("Insp");
         ASSERT_NE(inspector, nullptr);
      }
      void TearDown() override
      {
         // The canvas and content are deleted before InspTarget, so the inspector is taken down
         // ahead of the object it shows, and the profiles go after the controls that use them.
         for (const char* n : { "InspCanvas", "InspContent", "InspTarget", "InspectorTypeEnumProfile", "GuiDefaultProfile" })
            if (SimObject* obj = Sim::findObject(n))
               obj->deleteObject();
      }
      // Lists the rows in the group's own order, whatever their place on screen; stackedCaptions()
      // reads the same rows through the stack's children.
      std::vector<std::string> captions(GuiInspectorGroup* group)
      {
         std::vector<std::string> out;
         for (S32 i = 0; i < group->rowCount(); i++)
            out.push_back(group->rowAt(i)->getCaption());
         return out;
      }
      /// The captions of the group's rows as they stand in its content stack, checking that
      /// every child lies right under the one before, full width, and that the group is tall
      /// enough to show the whole stack.
      std::vector<std::string> stackedCaptions(GuiInspectorGroup* group)
      {
         std::vector<std::string> out;
         GuiStackControl* stack = group->getContentStack();
         // y is the expected top of the next child. Padding is added after each child, the last
         // included: two children 20 high with a padding of 2 stand at 0 and 22 and give a stack
         // 44 high, unless the minimum extent is larger.
         S32 y = 0;
         for (SimObject* obj : *stack)
         {
            auto* ctrl = dynamic_cast<GuiControl*>(obj);
            EXPECT_EQ(ctrl->getPosition(), Point2I(0, y));
            EXPECT_EQ(ctrl->getExtent().x, stack->getExtent().x);
            y += ctrl->getExtent().y + stack->mPadding;
            // A child that is not a field row, such as the add row of the dynamic fields, takes
            // part in the layout checks but yields no caption.
            if (auto* field = dynamic_cast<GuiInspectorField*>(obj))
               out.push_back(field->getCaption());
         }
         EXPECT_EQ(stack->getExtent().y, std::max(y, stack->getMinExtent().y));
         // The group may be taller than its stack but not shorter, or the last rows would be cut
         // off.
         EXPECT_GE(group->getExtent().y, stack->getPosition().y + stack->getExtent().y);
         return out;
      }
      // Searches the groups in order and returns the first match, or null if no group has the
      // caption. The caption is interned because the lookup takes a string table entry.
      GuiInspectorField* row(const char* caption)
      {
         for (S32 g = 0; g < inspector->groupCount(); g++)
            if (GuiInspectorField* f = inspector->groupAt(g)->findFieldEditor(StringTable->insert(caption)))
               return f;
         return nullptr;
      }

      GuiInspector* inspector = nullptr;
   };
}

TEST_F(Inspector, GroupsFollowTheClassFieldGroups)
{
   eval("new InspectGrouped(InspTarget); Insp.inspect(InspTarget);");
   // No "General": every field is grouped (the object model's own fields too).
   std::vector<std::string> groups;
   for (S32 i = 0; i < inspector->groupCount(); i++)
      groups.push_back(inspector->groupAt(i)->mCaption);
   EXPECT_EQ(groups, (std::vector<std::string>{ "SimBase", "Namespace Linking", "A", "B", "Dynamic Fields" }));
   // Index 2 is "A" in the list checked above. The rows of its second section follow those of the
   // first, although "B" was registered between them.
   EXPECT_EQ(captions(inspector->groupAt(2)), (std::vector<std::string>{ "first", "list0", "list1", "list2" }));
   // Each array row edits its own element.
   eval(std::string(row("list1")->getIdString()) + ".apply(42);");
   // Element 1 changes from 11 to 42 while element 0 keeps its 10, so the row's index reached the
   // write.
   EXPECT_STREQ(Con::evaluateScript("return InspTarget.list[1];"), "42");
   EXPECT_STREQ(Con::evaluateScript("return InspTarget.list[0];"), "10");
   // The inspected object is reported by its id, not by its name.
   EXPECT_STREQ(Con::evaluateScript("return Insp.getInspectObject();"), find<SimObject>("InspTarget")->getIdString());
}

TEST_F(Inspector, EditorsFollowTheConsoleType)
{
   eval("new InspectGrouped(InspTarget); Insp.inspect(InspTarget);");
   EXPECT_NE(dynamic_cast<GuiInspectorTypeCheckBox*>(row("flag")), nullptr);
   EXPECT_NE(dynamic_cast<GuiInspectorTypeFileName*>(row("file")), nullptr);
   EXPECT_NE(dynamic_cast<GuiInspectorTypeColorF*>(row("tint")), nullptr);
   // The class name is compared here because a cast to the base row type would also succeed for
   // the specialised rows.
   EXPECT_EQ(std::string(row("first")->getClassName()), "GuiInspectorField");  // TypeS32: plain text

   // The check box applies "1" and "0".
   GuiInspectorField* flag = row("flag");
   // Controls built by the inspector are addressed by id in script, so the id strings are what the
   // expected command is put together from.
   const std::string box = flag->getEditControl()->getIdString();
   EXPECT_EQ(std::string(flag->getEditControl()->mConsoleCommand),
             std::string(flag->getIdString()) + ".apply(" + box + ".getValue());");
   // Replays the check box's command by hand: set the box, then pass its value to the row's apply.
   eval(box + ".setValue(1);" + std::string(flag->getIdString()) + ".apply(" + box + ".getValue());");
   EXPECT_STREQ(Con::evaluateScript("return InspTarget.flag;"), "1");
   // The field is changed behind the inspector's back and the same object inspected again. The
   // flag pointer fetched earlier is used afterwards, so this also relies on the row being
   // refreshed and not replaced.
   eval("InspTarget.flag = 0; Insp.inspect(InspTarget);");
   EXPECT_STREQ(flag->getEditControl()->getValueText(), "0");

   // The colour button runs the picker with the current text and the row's apply.
   GuiInspectorField* tint = row("tint");
   GuiControl* button = nullptr;
   // The row holds its edit control and the colour button; whichever child is not the edit control
   // is the button.
   for (S32 i = 0; i < tint->size(); i++)
      if (tint->childAt(i) != tint->getEditControl())
         button = tint->childAt(i);
   ASSERT_NE(button, nullptr);
   // The command carries the present colour, red as "1 0 0 1", and the name of the method that is
   // to receive the choice.
   EXPECT_EQ(std::string(button->mConsoleCommand),
             std::string("getColorF(\"1 0 0 1\", \"") + tint->getIdString() + ".apply\");");
}

TEST_F(Inspector, EnumAndProfilePopupsListTheirEntries)
{
   // The names start with a capital Z and a small a on purpose. By character code Z (90) sorts
   // before a (97), so only an order that ignores case puts alphaProfile first.
   eval("new GuiControlProfile(ZetaProfile); new GuiControlProfile(alphaProfile);"
        "new GuiControl(InspTarget) { HorizSizing = \"width\"; }; Insp.inspect(InspTarget);");
   auto* sizing = dynamic_cast<GuiInspectorTypeEnum*>(row("HorizSizing"));
   ASSERT_NE(sizing, nullptr);
   auto* popup = dynamic_cast<GuiPopUpMenuCtrl*>(sizing->getEditControl());
   ASSERT_NE(popup, nullptr);
   ASSERT_EQ(popup->entryCount(), 5);
   EXPECT_EQ(popup->entryAt(0).text, "right");
   EXPECT_EQ(popup->entryAt(1).text, "width");
   EXPECT_EQ(popup->entryAt(4).text, "relative");
   // The closed popup shows the object's present value, the entry at index 1, and not the first
   // entry.
   EXPECT_STREQ(popup->getLabelText(), "width");

   auto* profile = dynamic_cast<GuiPopUpMenuCtrl*>(row("Profile")->getEditControl());
   ASSERT_NE(profile, nullptr);
   std::vector<std::string> names;
   for (S32 i = 0; i < profile->entryCount(); i++)
      names.push_back(profile->entryAt(i).text);
   EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                              [](const std::string& a, const std::string& b) { return dStricmp(a.c_str(), b.c_str()) < 0; }));
   EXPECT_LT(std::find(names.begin(), names.end(), "alphaProfile"), std::find(names.begin(), names.end(), "ZetaProfile"));
   // TearDown does not know these two profiles, so the test deletes them itself.
   eval("ZetaProfile.delete(); alphaProfile.delete();");
}

TEST_F(Inspector, ApplyOnAnAwakeEditorAnnouncesPreAndPostApply)
{
   // InspEditor gets its callbacks from the InspLog namespace through its class field. It is added
   // to content that is already on the canvas, so it is awake by the time apply runs.
   eval("$log = \"\";"
        "function InspLog::onControlInspectPreApply(%this, %id) { $log = $log @ \"pre \"; }"
        "function InspLog::onControlInspectPostApply(%this, %id) { $log = $log @ \"post \"; }"
        "InspContent.add(new GuiEditCtrl(InspEditor) { class = InspLog; });"
        "new GuiControl(InspTarget) { Position = \"1 2\"; }; Insp.inspect(InspTarget);");
   eval(std::string(row("Position")->getIdString()) + ".apply(\"5 6\");");
   // One apply gives exactly one pre and one post entry, in that order.
   EXPECT_EQ(Con::getGlobalVariable("$log"), std::string("pre post "));
   EXPECT_STREQ(Con::evaluateScript("return InspTarget.Position;"), "5 6");
}

TEST_F(Inspector, DynamicFieldsAreAddedNumberedRenamedAndGuarded)
{
   eval("new SimObject(InspTarget) { zeta = \"z\"; Alpha = \"a\"; }; Insp.inspect(InspTarget);");
   // The dynamic fields form the last group, so it is found from the end, whatever groups the
   // class has.
   GuiInspectorGroup* dynamic = inspector->groupAt(inspector->groupCount() - 1);
   EXPECT_EQ(captions(dynamic), (std::vector<std::string>{ "Alpha", "zeta" }));
   const std::string group = dynamic->getIdString();
   // No name is passed, so each call picks a free one: dynamicField first, then dynamicField001
   // and dynamicField002.
   eval(group + ".addDynamicField();" + group + ".addDynamicField();" + group + ".addDynamicField();");
   EXPECT_STREQ(Con::evaluateScript("return InspTarget.dynamicField SPC InspTarget.dynamicField001 SPC "
                                    "InspTarget.dynamicField002;"),
                "defaultValue defaultValue defaultValue");
   // Two fields from the object's creation and three added ones.
   EXPECT_EQ(dynamic->rowCount(), 5);
   EXPECT_EQ(stackedCaptions(dynamic),
             (std::vector<std::string>{ "Alpha", "dynamicField", "dynamicField001", "dynamicField002", "zeta" }));

   GuiInspectorField* zeta = dynamic->findFieldEditor(StringTable->insert("zeta"));
   const std::string z = zeta->getIdString();
   eval(z + ".renameField(ZETA);");  // the same name in another case: nothing
   EXPECT_STREQ(Con::evaluateScript("return InspTarget.zeta;"), "z");
   // After script unescaping the new name contains a quote and a semicolon. Field names are
   // written into the edit control's command, where such a name would end the statement early, so
   // the rename is refused and the value stays under zeta.
   eval(z + ".renameField(\"bad\\\";echo(1);\");");
   EXPECT_STREQ(Con::evaluateScript("return InspTarget.zeta;"), "z");
   eval(z + ".renameField(omega);");
   // A rename carries the value over: omega now reads z and zeta reads empty.
   EXPECT_STREQ(Con::evaluateScript("return InspTarget.omega @ \"|\" @ InspTarget.zeta;"), "z|");
   const std::string target = find<SimObject>("InspTarget")->getIdString();
   const std::string edit = zeta->getEditControl()->getIdString();
   // The row is the same object, but its command must name the new field, or the next edit would
   // bring zeta back.
   EXPECT_EQ(std::string(zeta->getEditControl()->mAltConsoleCommand), target + ".omega = " + edit + ".getText();");

   // A rebuilt group keeps the rows whose fields still exist, deletes the others.
   SimObjectPtr<GuiInspectorField> alpha = dynamic->findFieldEditor(StringTable->insert("Alpha"));
   // A SimObjectPtr turns null when its object is deleted, which is how the test tells a kept row
   // from a deleted one.
   SimObjectPtr<GuiInspectorField> removed = dynamic->findFieldEditor(StringTable->insert("dynamicField"));
   // Assigning an empty string removes a dynamic field. The group learns of it only through the
   // rebuild, which takes the rows from five to four.
   eval("InspTarget.dynamicField = \"\";" + group + ".inspectGroup();");
   EXPECT_NE(alpha.getObject(), nullptr);
   EXPECT_EQ(removed.getObject(), nullptr);
   EXPECT_EQ(dynamic->rowCount(), 4);
   // The renamed row has moved: as zeta or omega it sorts after the dynamicField names.
   EXPECT_EQ(stackedCaptions(dynamic),
             (std::vector<std::string>{ "Alpha", "dynamicField001", "dynamicField002", "omega" }));

   // A value with a quote is stored collapsed, and never runs.
   eval(std::string(alpha->getIdString()) + ".apply(\"x\\\\\\\";echo(2);\");");
   // The script literal holds three backslashes before the quote. Parsing it leaves one backslash
   // and the quote, and apply collapses that pair to a bare quote, which gives the value expected
   // here.
   EXPECT_STREQ(Con::evaluateScript("return InspTarget.Alpha;"), "x\";echo(2);");
}

TEST_F(Inspector, NewDynamicRowsStackInNameOrderAboveTheAddRow)
{
   // New names sorting last, then one sorting first, then a reused name.
   eval("new SimObject(InspTarget) { Alpha = \"a\"; }; Insp.inspect(InspTarget);");
   GuiInspectorGroup* dynamic = inspector->groupAt(inspector->groupCount() - 1);
   const std::string group = dynamic->getIdString();
   for (int i = 0; i < 3; i++)
      eval(group + ".addDynamicField();");
   // Both changes bypass the group, so the next add has to pick up aaa as well. Clearing
   // dynamicField frees that name, and the add takes it again instead of counting on to
   // dynamicField003.
   eval("InspTarget.aaa = 1; InspTarget.dynamicField = \"\";" + group + ".addDynamicField();");
   // aaa comes before Alpha because case is ignored; by character code the capital A would come
   // first.
   EXPECT_EQ(stackedCaptions(dynamic),
             (std::vector<std::string>{ "aaa", "Alpha", "dynamicField", "dynamicField001", "dynamicField002" }));
   GuiStackControl* stack = dynamic->getContentStack();
   EXPECT_EQ(dynamic_cast<GuiInspectorField*>(stack->at(stack->size() - 1)), nullptr);  // the add row
}

TEST_F(Inspector, InvalidObjectsClearTheInspector)
{
   eval("new SimObject(InspTarget); Insp.inspect(InspTarget);");
   // Shows that there was something to clear; otherwise the zero below would prove nothing.
   EXPECT_GT(inspector->groupCount(), 0);
   eval("Insp.inspect(\"\");");
   EXPECT_EQ(inspector->groupCount(), 0);
   // The object is inspected again first, so the unknown id meets a filled inspector.
   eval("Insp.inspect(InspTarget); Insp.inspect(999999);");
   EXPECT_EQ(inspector->groupCount(), 0);
   EXPECT_STREQ(Con::evaluateScript("return Insp.getInspectObject();"), "");
}

TEST_F(Inspector, DatablockPopupListsTheSubclassesDatablocks)
{
   // The subclass's datablock is declared before the base one, so the order expected below comes
   // from the names and not from creation.
   eval("datablock k2dCollisionMaterialDatablock(InspMaterialB) { x = 1; };"
        "datablock k2dBaseDatablock(InspBaseA) { x = 1; };"
        "new InspectConfig(InspTarget) { config = InspBaseA; }; Insp.inspect(InspTarget);");
   GuiInspectorField* config = row("config");
   ASSERT_NE(dynamic_cast<GuiInspectorDatablockField*>(config), nullptr);
   auto* popup = dynamic_cast<GuiPopUpMenuCtrl*>(config->getEditControl());
   ASSERT_NE(popup, nullptr);
   std::vector<std::string> names;
   for (S32 i = 0; i < popup->entryCount(); i++)
      names.push_back(popup->entryAt(i).text);
   EXPECT_NE(std::find(names.begin(), names.end(), "InspBaseA"), names.end());
   EXPECT_NE(std::find(names.begin(), names.end(), "InspMaterialB"), names.end());
   EXPECT_LT(std::find(names.begin(), names.end(), "InspBaseA"), std::find(names.begin(), names.end(), "InspMaterialB"));
   // The label is compared with what script reads from the field, so the test holds whether that
   // is a name or an id.
   EXPECT_EQ(std::string(popup->getLabelText()), std::string(Con::evaluateScript("return InspTarget.config;")));
   // The datablocks are not on TearDown's list.
   eval("InspBaseA.delete(); InspMaterialB.delete();");
}
