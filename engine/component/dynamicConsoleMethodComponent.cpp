// Forwarding of script method calls to child components.
#include "component/dynamicConsoleMethodComponent.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "core/stringTable.h"

#include <cstring>
#include <string>
#include <vector>

// Lets one script call reach an object and the components it holds. routeScriptMethod reports
// whether the object or a direct child has the method. The callMethod script method reorders its
// arguments and passes through two virtual steps to callOnComponentsOnly, which walks a snapshot
// because the scripts it runs may change the list or delete the object.
IMPLEMENT_CONOBJECT(DynamicConsoleMethodComponent);

// The code pointer may be null, and its target is left untouched when the answer is false.
bool DynamicConsoleMethodComponent::routeScriptMethod(const char *name, S32 *code)
{
   if (hasScriptMethod(name))
   {
      if (code)
         *code = -1;
      return true;
   }
   MutexHandle lock(mListMutex);
   for (SimComponent *c : mComponentList)
      if (c->hasScriptMethod(name))
      {
         if (code)
            *code = -2;
         return true;
      }
   return false;
}

const char *DynamicConsoleMethodComponent::callOnComponentsOnly(S32 argc, const char **argv, bool callThis)
{
   if (argc < 2)
      return "";
   StringTableEntry method = StringTable->insert(argv[0]);
   // Becomes null once a script deletes this object, so it is tested before members are used
   // again.
   SimObjectRef self(this);
   Vector<SimComponent *> list = componentSnapshot();
   for (S32 i = (S32)list.size() - 1; i >= 0; i--)
   {
      if (!self.getObject())
         return "";
      SimComponent *c = list[i];
      if (!mComponentList.contains(c))
         continue;  // left the list (or was deleted) while an earlier one ran
      // The calls share argv, so the interned name is put back before each one.
      argv[0] = method;
      DynamicConsoleMethodComponent *dc = dynamic_cast<DynamicConsoleMethodComponent *>(c);
      if (dc && dc->isEnabled())
         Con::execute(dc, argc, argv);
   }
   if (!callThis || !self.getObject())
      return "";
   argv[0] = method;
   return Con::execute(this, argc, argv, true);
}

const char *DynamicConsoleMethodComponent::callOnComponents(S32 argc, const char **argv, bool callThis)
{
   return callOnComponentsOnly(argc, argv, callThis);
}

const char *DynamicConsoleMethodComponent::callMethodArgList(S32 argc, const char **argv, bool callThis)
{
   return callOnComponents(argc, argv, callThis);
}

ConsoleMethod(DynamicConsoleMethodComponent, callMethod, const char *, 3, 64,
              "(methodName, args...) Calls the script method named on the object and its components"
              " with the arguments given.")
{
   // The method name becomes argument 0; the object's id stays in argument 1.
   std::vector<const char *> args;
   // A call with argv {callMethod, id, "foo", "7"} is passed on as {"foo", id, "7"}.
   args.push_back(argv[2]);
   args.push_back(argv[1]);
   for (S32 i = 3; i < argc; i++)
      args.push_back(argv[i]);
   const char *ret = object->callMethodArgList((S32)args.size(), args.data(), true);
   // Copied before the return buffer is requested, so the result does not depend on ret's storage
   // outliving that allocation; null becomes "".
   std::string copy(ret ? ret : "");
   char *buf = Con::allocReturnBuffer((U32)copy.size() + 1);
   std::memcpy(buf, copy.c_str(), copy.size() + 1);
   return buf;
}
