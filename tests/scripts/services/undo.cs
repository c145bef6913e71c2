// Undo and redo of script actions: names, the level limit, the redo stack cleared by a
// new action, deleting an action, and the default manager.
$value = 0;
function SetAction::undo(%this) { $value -= %this.amount; echo("undo " @ %this.actionName @ " -> " @ $value); }
function SetAction::redo(%this) { $value += %this.amount; echo("redo " @ %this.actionName @ " -> " @ $value); }
function Mgr::onAddUndo(%this) { echo("onAddUndo " @ %this.getUndoCount()); }
function Mgr::onUndo(%this) { echo("onUndo"); }
function Mgr::onRedo(%this) { echo("onRedo"); }
function Mgr::onRemoveUndo(%this) { echo("onRemoveUndo"); }
function Mgr::onClear(%this) { echo("onClear"); }

function act(%name, %amount)
{
   %a = new UndoScriptAction() { class = SetAction; actionName = %name; amount = %amount; };
   $value += %amount;
   %a.addToManager(Mgr);
   return %a;
}

new UndoManager(Mgr) { numLevels = 2; };
Mgr.undo();
echo("empty " @ Mgr.getUndoCount() SPC Mgr.getRedoCount() SPC "[" @ Mgr.getNextUndoName() @ "]");
%one = act("one", 1);
%two = act("two", 10);
%three = act("three", 100);
echo("levels " @ Mgr.getUndoCount() SPC Mgr.getUndoName(0) SPC Mgr.getUndoName(1) SPC "[" @ Mgr.getUndoName(2) @ "]" SPC isObject(%one));
Mgr.undo();
Mgr.undo();
Mgr.undo();
echo("after undo " @ $value SPC Mgr.getUndoCount() SPC Mgr.getRedoCount() SPC Mgr.getRedoName(0) SPC Mgr.getRedoName(1) SPC Mgr.getNextRedoName());
Mgr.redo();
echo("after redo " @ $value SPC Mgr.getNextUndoName() SPC Mgr.getNextRedoName());
%four = act("four", 1000);
echo("redo cleared " @ Mgr.getRedoCount() SPC isObject(%three));
%four.delete();
echo("deleted " @ Mgr.getUndoCount() SPC Mgr.getNextUndoName());
Mgr.clearAll();
echo("cleared " @ Mgr.getUndoCount() SPC isObject(%two));
// An action dropped past the limit belongs to no manager: deleting it later is harmless.
%one.delete();
Mgr.delete();

%d = new UndoScriptAction() { class = SetAction; actionName = "dflt"; amount = 5; };
%d.addToManager();
echo("default " @ isObject(DefaultUndoManager) SPC DefaultUndoManager.getUndoCount() SPC DefaultUndoManager.numLevels SPC DefaultUndoManager.getNextUndoName());
DefaultUndoManager.undo();
DefaultUndoManager.delete();
echo("default deleted " @ isObject(%d));

// Engine actions are deleted through the object model, and leave the stacks when deleted.
new UndoManager(Engine);
%e1 = new UndoAction() { actionName = "e1"; };
%e2 = new UndoAction() { actionName = "e2"; };
%e1.addToManager(Engine);
%e2.addToManager(Engine);
%e2.delete();
echo("engine " @ Engine.getUndoCount() SPC Engine.getNextUndoName());
Engine.undo();
Engine.clearAll();
echo("engine cleared " @ Engine.getRedoCount() SPC isObject(%e1));
Engine.delete();
quit();
