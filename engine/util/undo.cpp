// Undo managers and undo actions.
#include "util/undo.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

#include <cstring>
#include <string>

IMPLEMENT_CONOBJECT(UndoAction);
IMPLEMENT_CONOBJECT(UndoScriptAction);
IMPLEMENT_CONOBJECT(UndoManager);

//-----------------------------------------------------------------------------
// UndoAction
//-----------------------------------------------------------------------------

UndoAction::UndoAction(const char *actionName)
   : SimObject(LinkClassName | LinkSuperClassName), mUndoManager(nullptr),
     mActionName(StringTable->insert(actionName ? actionName : ""))
{
}

UndoAction::~UndoAction()
{
   // An action destroyed while a manager still lists it leaves that manager's stacks.
   if (mUndoManager)
   {
      // The back pointer is cleared before the stacks are touched. Without the removals the
      // manager would keep a pointer to freed memory.
      UndoManager *m = mUndoManager;
      mUndoManager = nullptr;
      m->mUndoStack.remove(this);
      m->mRedoStack.remove(this);
   }
   dropOwnWatches();
}

void UndoAction::initPersistFields()
{
   Parent::initPersistFields();
   addField("actionName", TypeString, Offset(mActionName, UndoAction),
            "A brief description of the action, for UI representation of this undo/redo action.");
}

void UndoAction::addToManager(UndoManager *manager)
{
   if (!manager)
      manager = UndoManager::defaultManager();
   if (!manager)
      return;
   manager->addAction(this);
}

//-----------------------------------------------------------------------------
// UndoScriptAction
//-----------------------------------------------------------------------------

bool UndoScriptAction::onAdd()
{
   if (!SimObject::onAdd())
      return false;
   if (hasScriptMethod("onAdd"))
      Con::executeMethodArgs(this, 1, "onAdd");
   return true;
}

void UndoScriptAction::onRemove()
{
   // Leaves the manager first, so the script's onRemove sees an action that is on no stack. When
   // the manager itself disposes of the action, the pointer is already null and this step is
   // skipped.
   if (mUndoManager)
      mUndoManager->removeAction(this);
   if (hasScriptMethod("onRemove"))
      Con::executeMethodArgs(this, 1, "onRemove");
   SimObject::onRemove();
}

void UndoScriptAction::undo() { Con::executeMethodArgs(this, 1, "undo"); }
void UndoScriptAction::redo() { Con::executeMethodArgs(this, 1, "redo"); }

//-----------------------------------------------------------------------------
// UndoManager
//-----------------------------------------------------------------------------

UndoManager::UndoManager(U32 levels) : mNumLevels(levels)
{
   mUndoStack.reserve(10);
   mRedoStack.reserve(10);
}

// The manager owns what is on its stacks: the actions are destroyed with it, so none is left
// pointing to a dead manager.
UndoManager::~UndoManager()
{
   clearStack(mUndoStack);
   clearStack(mRedoStack);
}

void UndoManager::initPersistFields()
{
   addField("numLevels", TypeS32, Offset(mNumLevels, UndoManager), "Number of undo & redo levels.");
}

void UndoManager::dispose(UndoAction *action)
{
   // Cleared first so that neither UndoAction's destructor nor the script action's onRemove calls
   // back into this manager during the deletion.
   action->mUndoManager = nullptr;
   // Registered actions are deleted through the object system, unregistered ones directly, and one
   // already being removed is left to finish.
   if (action->isProperlyAdded())
      action->destroySelf();
   else if (!action->isRemoved())
      delete action;
}

void UndoManager::trim(Vector<UndoAction *> &stack)
{
   // With a limit of 100, the 101st push drops the entry at index 0. A limit of 0 drops even the
   // action just pushed. Lowering the limit has no effect on a stack until its next trim.
   while (stack.size() > mNumLevels)
   {
      UndoAction *oldest = stack.first();
      stack.erase(0u);
      // Dropped, not deleted: it belongs to no manager any more.
      if (!mUndoStack.contains(oldest) && !mRedoStack.contains(oldest))
         oldest->mUndoManager = nullptr;
   }
}

// Takes ownership of the action and makes it the next one to undo. Redo entries are discarded,
// since they were undone from a state that the new action has replaced.
void UndoManager::addAction(UndoAction *action)
{
   if (!action)
      return;
   // An action sits on one stack of one manager at a time.
   if (action->mUndoManager && action->mUndoManager != this)
   {
      UndoManager *old = action->mUndoManager;
      old->mUndoStack.remove(action);
      old->mRedoStack.remove(action);
   }
   // Removing it first means that adding an action twice moves it to the top instead of listing it
   // twice.
   mUndoStack.remove(action);
   mRedoStack.remove(action);
   action->mUndoManager = this;
   mUndoStack.push_back(action);
   trim(mUndoStack);
   // The script callback may delete this manager, so the redo stack is cleared only if the manager
   // still exists. During the callback the old redo entries are still there.
   SimObjectRef self(this);
   Con::executeMethodArgs(this, 1, "onAddUndo");
   if (self.getObject())
      clearStack(mRedoStack);
}

// An action that is on neither stack is ignored, without a callback.
void UndoManager::removeAction(UndoAction *action)
{
   if (!action)
      return;
   bool found = mUndoStack.remove(action) || mRedoStack.remove(action);
   if (!found)
      return;
   // Engine actions are destroyed here, so the caller must not use them afterwards. Script actions
   // are only released, because their own onRemove calls this function while they are being
   // removed.
   if (!dynamic_cast<UndoScriptAction *>(action))
      dispose(action);
   else
      action->mUndoManager = nullptr;
   Con::executeMethodArgs(this, 1, "onRemoveUndo");
}

// Moves the newest action across before anything runs, so the onUndo callback already sees the new
// stacks. From undo [A, B] and redo [] it goes to [A] and [B], and then B is undone.
void UndoManager::undo()
{
   if (mUndoStack.empty())
      return;
   UndoAction *action = mUndoStack.last();
   mUndoStack.pop_back();
   mRedoStack.push_back(action);
   trim(mRedoStack);
   // The onUndo script may delete the action; the guard then turns null and the undo is skipped.
   SimObjectRef guard(action);
   Con::executeMethodArgs(this, 1, "onUndo");
   if (guard.getObject())
      action->undo();
}

// Mirror of undo(): the action is back on the undo stack before onRedo runs, and its redo() comes
// last.
void UndoManager::redo()
{
   if (mRedoStack.empty())
      return;
   UndoAction *action = mRedoStack.last();
   mRedoStack.pop_back();
   mUndoStack.push_back(action);
   trim(mUndoStack);
   SimObjectRef guard(action);
   Con::executeMethodArgs(this, 1, "onRedo");
   if (guard.getObject())
      action->redo();
}

void UndoManager::clearStack(Vector<UndoAction *> &stack)
{
   // The action leaves the stack before it is disposed of, and the stack is read afresh on each
   // pass. Script hooks run by the deletion therefore never find the dying action listed, and may
   // change the stack themselves.
   while (!stack.empty())
   {
      UndoAction *action = stack.first();
      stack.erase(0u);
      dispose(action);
   }
}

// The onClear callback runs once, after both stacks have been emptied.
void UndoManager::clearAll()
{
   clearStack(mUndoStack);
   clearStack(mRedoStack);
   Con::executeMethodArgs(this, 1, "onClear");
}

const char *UndoManager::getUndoName(S32 index)
{
   if (index < 0 || index >= (S32)mUndoStack.size())
      return "";
   return mUndoStack[index]->mActionName;
}

const char *UndoManager::getRedoName(S32 index)
{
   if (index < 0 || index >= (S32)mRedoStack.size())
      return "";
   // With three entries, index 0 reads slot 2 and index 2 reads slot 0.
   return mRedoStack[mRedoStack.size() - 1 - index]->mActionName;
}

const char *UndoManager::getNextUndoName() { return mUndoStack.empty() ? "" : mUndoStack.last()->mActionName; }
const char *UndoManager::getNextRedoName() { return mRedoStack.empty() ? "" : mRedoStack.last()->mActionName; }

UndoManager &UndoManager::getDefaultManager()
{
   // Tracked: a script that deletes the default manager gets a new one on the next use.
   static UndoManager *sDefault = nullptr;
   if (!sDefault)
   {
      UndoManager *m = new UndoManager(100);
      m->assignName("DefaultUndoManager");
      m->registerObject();
      if (SimGroup *root = Sim::getRootGroup())
         root->addObject(m);
      sDefault = m;
      // The address given is that of the static itself, so deleting the manager sets it to null
      // and the test above succeeds again.
      m->trackPointer(&sDefault);
   }
   return *sDefault;
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

static const char *returnCopy(const char *text)
{
   // Copies the name into a console return buffer, with one extra byte for the terminating zero,
   // so the result does not depend on the action staying alive. Null becomes empty text.
   std::string s = text ? text : "";
   char *buf = Con::allocReturnBuffer((U32)s.size() + 1);
   std::memcpy(buf, s.c_str(), s.size() + 1);
   return buf;
}

ConsoleMethod(UndoManager, clearAll, void, 2, 2, "() - clears the undo manager") { object->clearAll(); }
ConsoleMethod(UndoManager, getUndoCount, S32, 2, 2, "()") { return (S32)object->getUndoCount(); }
ConsoleMethod(UndoManager, getUndoName, const char *, 3, 3, "(index)") { return object->getUndoName(dAtoi(argv[2])); }
ConsoleMethod(UndoManager, getRedoCount, S32, 2, 2, "()") { return (S32)object->getRedoCount(); }
ConsoleMethod(UndoManager, getRedoName, const char *, 3, 3, "(index)") { return object->getRedoName(dAtoi(argv[2])); }
ConsoleMethod(UndoManager, undo, void, 2, 2, "() - undo the last action") { object->undo(); }
ConsoleMethod(UndoManager, redo, void, 2, 2, "() - redo the last undone action") { object->redo(); }
ConsoleMethod(UndoManager, getNextUndoName, const char *, 2, 2, "()") { return returnCopy(object->getNextUndoName()); }
ConsoleMethod(UndoManager, getNextRedoName, const char *, 2, 2, "()") { return returnCopy(object->getNextRedoName()); }

ConsoleMethod(UndoAction, addToManager, void, 2, 3, "([undoManager])")
{
   // A missing argument, an unknown object and an object of another class all give null, which
   // addToManager turns into the default manager.
   UndoManager *m = argc > 2 ? dynamic_cast<UndoManager *>(Sim::resolveObject(argv[2])) : nullptr;
   object->addToManager(m);
}
