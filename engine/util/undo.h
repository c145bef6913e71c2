#pragma once
// Undo managers: two bounded stacks of undoable actions, engine or script ones.
#include "console/simBase.h"
#include "core/stringTable.h"
#include "core/tVector.h"

class UndoManager;

class UndoAction : public SimObject
{
   typedef SimObject Parent;
   friend class UndoManager;

public:
   UndoAction(const char *actionName = " ");
   ~UndoAction() override;
   DECLARE_CONOBJECT(UndoAction);
   static void initPersistFields();

   virtual void undo() {}
   virtual void redo() {}

   /// Adds the action to the manager (the default manager when null).
   void addToManager(UndoManager *manager = nullptr);
   UndoManager *getManager() const { return mUndoManager; }
   const char *getActionName() const { return mActionName; }

protected:
   UndoManager *mUndoManager;
   StringTableEntry mActionName;
};

/// An action whose undo and redo are the script methods "undo" and "redo".
class UndoScriptAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   UndoScriptAction() {}
   DECLARE_CONOBJECT(UndoScriptAction);
   static void initPersistFields() { Parent::initPersistFields(); }

   bool onAdd() override;
   void onRemove() override;
   void undo() override;
   void redo() override;
};

class UndoManager : public SimObject
{
   typedef SimObject Parent;
   friend class UndoAction;

public:
   UndoManager(U32 levels = 100);
   ~UndoManager() override;
   DECLARE_CONOBJECT(UndoManager);
   static void initPersistFields();

   void addAction(UndoAction *action);
   void removeAction(UndoAction *action);
   void undo();
   void redo();
   void clearAll();
   void clearStack(Vector<UndoAction *> &stack);

   U32 getUndoCount() const { return mUndoStack.size(); }
   U32 getRedoCount() const { return mRedoStack.size(); }
   /// Counted from the oldest.
   const char *getUndoName(S32 index);
   /// Counted from the newest (the next redo first).
   const char *getRedoName(S32 index);
   const char *getNextUndoName();
   const char *getNextRedoName();

   /// The manager named "DefaultUndoManager", made on the first call.
   static UndoManager &getDefaultManager();
   static UndoManager *defaultManager() { return &getDefaultManager(); }

protected:
   /// Drops the oldest entries past the level limit; the dropped actions forget this manager.
   void trim(Vector<UndoAction *> &stack);
   void dispose(UndoAction *action);

   Vector<UndoAction *> mUndoStack;
   Vector<UndoAction *> mRedoStack;
   U32 mNumLevels;
};
