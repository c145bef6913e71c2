/*
 * Declares a component that keeps an ordered set of behaviour instances, and an interface through
 * which other components use that set. The interface holds no behaviours of its own; its calls are
 * forwarded to the component that owns it. Instances enter through addBehavior and leave through
 * removeBehavior, which keep the set and each instance's owner pointer in step and run the script
 * callbacks.
 */
#pragma once
// An object with behaviours: a script method called on it runs on its behaviours first.
#include "component/dynamicConsoleMethodComponent.h"
#include "component/behaviors/behaviorTemplate.h"

class BehaviorComponent;

/// The behaviour services of a BehaviorComponent, offered to the other components.
class BehaviorInterface : public ComponentInterface
{
public:
   virtual bool addBehavior(BehaviorInstance *bi);
   // Deletes the instance too; use the component's own removeBehavior to keep it.
   virtual bool removeBehavior(BehaviorInstance *bi);
   virtual SimSet *getBehaviors();
   virtual BehaviorInstance *getBehaviorByIndex(S32 index);
   virtual BehaviorInstance *getBehavior(StringTableEntry templateName);
   virtual void clearBehaviors();
   virtual bool reOrder(BehaviorInstance *bi, U32 index);
   virtual U32 getBehaviorCount();
   virtual const char *callOnBehaviors(S32 argc, const char **argv);

private:
   BehaviorComponent *component();
};

class BehaviorComponent : public DynamicConsoleMethodComponent
{
   typedef DynamicConsoleMethodComponent Parent;

public:
   BehaviorComponent();
   ~BehaviorComponent() override;
   DECLARE_CONOBJECT(BehaviorComponent);
   static void initPersistFields() { Parent::initPersistFields(); }

   bool onAdd() override;
   void onRemove() override;
   void writeScript(Stream &stream, U32 indent, U32 flags = 0) override;
   bool routeScriptMethod(const char *name, S32 *code) override;
   void registerInterfaces(SimComponent *owner) override;
   const char *callOnComponents(S32 argc, const char **argv, bool callThis) override;

   virtual void instantiateSavedBehaviors();
   // A subclass that returns true stops onAdd from restoring the saved behaviours and must call
   // instantiateSavedBehaviors itself.
   virtual bool defersSavedBehaviors() { return false; }
   virtual bool addBehavior(BehaviorInstance *bi);
   virtual bool removeBehavior(BehaviorInstance *bi, bool deleteBehavior = true);
   virtual SimSet *getInstanceSet() { return &mBehaviors; }
   virtual BehaviorInstance *getBehaviorByIndex(S32 index);
   virtual BehaviorInstance *getBehavior(StringTableEntry templateName);
   virtual void clearBehaviors();
   virtual bool reOrder(BehaviorInstance *bi, U32 index);
   virtual U32 getBehaviorCount() { return (U32)mBehaviors.size(); }

   // This is the live set. Changing it directly skips the owner pointers and the onBehaviorAdd and
   // onBehaviorRemove handlers.
   SimSet *behaviorSet() { return &mBehaviors; }
   BehaviorInterface *getBehaviorInterface() { return &mInterface; }
   /// Runs the method on the behaviours only (not the components nor this object).
   const char *callOnBehaviorsOnly(S32 argc, const char **argv);

protected:
   // The order matters: it decides which behaviour is called first, the index of each and the
   // numbering when saved.
   SimSet mBehaviors;
   BehaviorInterface mInterface;
   // True while a behaviour's handler is running, which sends method calls on to the parent class.
   bool mInBehaviorCallback;
};
