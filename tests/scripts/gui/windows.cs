// Windows, forms and tab books on a canvas without a window: setting fields by name,
// a window profile one piece short, a form's one child, and pages taking the book's
// other children. window.png is demo/gallery/art/window.png; window22.png is the same
// with its last piece painted over in the separator colour:
//   convert window.png -fill '#ff00ff' -draw 'rectangle 24,40 28,49' window22.png
//! mask: TabBookPage(\d+)_0
new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = "DejaVu Sans"; fontSize = 12; };
new GuiControlProfile(WinProfile : GuiDefaultProfile) { bitmap = "window"; };
new GuiControlProfile(Win22Profile : GuiDefaultProfile) { bitmap = "window22"; };
new GuiControlProfile(GuiTabPageProfile : GuiDefaultProfile) {};
new GuiCanvas(C);
new GuiControl(Root) { Extent = "640 480"; };
C.setContent(Root);

// Fields by name: a field of the class, then what is refused.
new GuiWindowCtrl(W1) { profile = WinProfile; };
Root.add(W1);
echo("text: " @ W1.setFieldValueByName("text", "Hello") SPC W1.getValue());
echo("canMove: " @ W1.setFieldValueByName("canMove", "0") SPC W1.canMove);
echo("nosuch: " @ W1.setFieldValueByName("nosuch", "1"));
echo("empty name: " @ W1.setFieldValueByName("", "1"));
echo("no value: " @ W1.setFieldValueByName("text"));
echo("another class's field: " @ W1.setFieldValueByName("TabHeight", "3"));
echo("window awake: " @ W1.isAwake());

// 22 pieces are one short: the window does not wake and is gone.
Root.add(new GuiWindowCtrl(W22) { profile = Win22Profile; });
echo("short window: " @ isObject(W22));

// A form takes one child; the next goes to the form's parent.
new GuiControl(FormParent) { Extent = "300 300"; };
Root.add(FormParent);
FormParent.add(new GuiFormCtrl(Form) { Extent = "200 100"; });
Form.add(new GuiControl(Content1));
Form.add(new GuiControl(Content2));
echo("form: " @ Form.getCount() SPC Content1.getParent().getName() SPC Content2.getParent().getName() SPC
     Content1.canSave);
echo("form caption: " @ Form.Caption SPC Form.getMenuID());
// Asked for a menu bar, the form makes one beside its one content child.
FormParent.add(new GuiFormCtrl(MenuForm) { HasMenu = true; });
MenuForm.add(new GuiFormCtrl(Nested));
echo("menu form: " @ MenuForm.getMenuID().getClassName() SPC MenuForm.getCount() SPC Nested.canSave);

// A plain control added to a book without pages goes to the book's parent; with pages,
// into the active page (the newest).
new GuiControl(BookParent) { Extent = "400 300"; };
Root.add(BookParent);
BookParent.add(new GuiTabBookCtrl(Book));
Book.add(new GuiControl(Stray));
echo("stray: " @ Stray.getParent().getName());
function Book::onTabSelected(%this, %title) { echo("selected " @ %title); }
Book.add(new GuiTabPageCtrl(PageA) { text = "Video"; });
Book.add(new GuiTabPageCtrl(PageB) { text = "Sound"; });
Book.add(new GuiTabPageCtrl(PageC) { text = "video"; });
Book.addPage();
echo("pages: " @ Book.getCount() SPC Book.getObject(3).getName() SPC Book.getObject(3).profile.getName()
     SPC Book.getObject(3).getValue());
Book.selectPage(1);
Book.add(new GuiControl(Plain));
echo("plain: " @ Plain.getParent().getName());

// selectPageName ignores case and shows every page of that title.
Book.selectPageName("VIDEO");
echo("visible: " @ PageA.isVisible() SPC PageB.isVisible() SPC PageC.isVisible() SPC Book.getObject(3).isVisible());

// Removing the active page (PageC, the last selected) leaves the first page active and
// still hidden: the next plain control lands in it.
PageA.setVisible(false);
PageC.delete();
Book.add(new GuiControl(Plain2));
echo("after removal: " @ Plain2.getParent().getName() SPC PageA.isVisible());
quit();
