// Arbitrary bytes as a device text and a binding descriptor (the first line and the rest):
// parsing stays in bounds, and whatever parses and has a key name reads back to the same
// key through its written form.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platformInput.h"
#include "sim/actionMap.h"

static void quiet(U32, const char*) {}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   if (!StringTable)
      StringTable::create();
   Con::startUp();
   Con::setLogMode(0);
   Con::setBoolVariable("$Con::logBufferEnabled", false);
   Con::addOutputListener(quiet);
   Input::buildKeyboardLayout();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   std::string text(reinterpret_cast<const char*>(data), size);
   text = text.c_str();   // engine texts end at their first NUL
   const size_t nl = text.find('\n');
   const std::string device = nl == std::string::npos ? text : text.substr(0, nl);
   const std::string descriptor = nl == std::string::npos ? "" : text.substr(nl + 1);

   U32 type, inst;
   if (ActionMap::parseDevice(device.c_str(), &type, &inst))
   {
      char name[32];
      if (!ActionMap::getDeviceName(type, inst, name, sizeof(name)))
         std::abort();
   }
   ActionMap::EventDescriptor d;
   if (ActionMap::parseEventDescriptor(descriptor.c_str(), &d))
   {
      char key[64];
      if (ActionMap::getKeyString(d.action, key, sizeof(key)))
      {
         const std::string written = std::string(ActionMap::getModifierString(d.modifiers)) + key;
         ActionMap::EventDescriptor again;
         if (!ActionMap::parseEventDescriptor(written.c_str(), &again) || again.action != d.action ||
             ActionMap::normalizeModifiers(again.modifiers) != ActionMap::normalizeModifiers(d.modifiers))
            std::abort();
      }
   }
   return 0;
}
