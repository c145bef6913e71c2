#pragma once
// A component that forwards script method calls to its child components.
#include "component/simComponent.h"

class DynamicConsoleMethodComponent : public SimComponent
{
   typedef SimComponent Parent;

public:
   DynamicConsoleMethodComponent() { mRoutesScriptMethods = true; }
   DECLARE_CONOBJECT(DynamicConsoleMethodComponent);
   static void initPersistFields() { Parent::initPersistFields(); }

   /// Code -1: the object itself has the method; -2: a component has it.
   bool routeScriptMethod(const char *name, S32 *code) override;

   /// Runs the method on the enabled components (last first, each after its own), then,
   /// with callThis, on this object only; the result of that call, or "".
   virtual const char *callOnComponents(S32 argc, const char **argv, bool callThis);
   virtual const char *callMethodArgList(S32 argc, const char **argv, bool callThis);

protected:
   const char *callOnComponentsOnly(S32 argc, const char **argv, bool callThis);
};
