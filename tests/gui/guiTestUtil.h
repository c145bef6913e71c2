#pragma once
// Helpers shared by the GUI tests: objects by name and script evaluation.
#include <string>

#include "console/console.h"
#include "console/simBase.h"

namespace guiTest
{
   template <class T> T* find(const char* name)
   {
      T* obj = nullptr;
      Sim::findObject(name, obj);
      return obj;
   }

   inline const char* eval(const std::string& script) { return Con::evaluateScript(script.c_str()); }
}
