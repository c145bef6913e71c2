#pragma once
// Action maps: script-defined bindings from input events to script commands.
#include "console/simBase.h"
#include "platform/event.h"

// stub: replaced when action maps are built
class ActionMap : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(ActionMap);

   /// Offers the event to "GlobalActionMap"; true when a binding consumed it.
   static bool dispatchToGlobalMap(const InputEvent* event);
   /// Offers the event to the pushed maps, most recently pushed first; true when consumed.
   static bool dispatchToActiveMaps(const InputEvent* event);
};
