#pragma once
// Action maps: script-defined bindings from input events to script. A binding names a
// device, optional modifier keys and a key, button, axis or hat direction, and calls a
// script function (optionally on an object) with the event's value, or evaluates one
// command on press and another on release. Maps are pushed onto the active set; events the
// GUI does not take go to "GlobalActionMap" and then to the pushed maps, top first.
#include "console/simBase.h"
#include "core/stringTable.h"
#include "platform/event.h"

#include <string>
#include <vector>

class ActionMap : public SimObject
{
   typedef SimObject Parent;

public:
   enum NodeFlags
   {
      Ranged      = 1,
      HasScale    = 2,
      HasDeadZone = 4,
      Inverted    = 8,
      BindCmd     = 0x10,
   };

   /// Modifier bits of descriptors and bindings (each side pair set together).
   enum DescriptorModifiers
   {
      ModShift = 0x03,
      ModCtrl  = 0x0C,
      ModAlt   = 0x30,
      ModOpt   = 0xC0,
   };

   struct Node
   {
      U32 modifiers = 0;
      U32 action = 0;
      U32 flags = 0;
      F32 deadZoneBegin = 0;
      F32 deadZoneEnd = 0;
      F32 scaleFactor = 1.0f;
      SimObjectPtr<SimObject> object;
      StringTableEntry consoleFunction = nullptr;
      std::string makeCommand;
      std::string breakCommand;
   };

   struct DeviceMap
   {
      U32 deviceType = 0;
      U32 deviceInst = 0;
      std::vector<Node> nodes;
   };

   /// A pressed key or button whose make ran a binding: its release goes to the same one.
   struct BreakEntry
   {
      U32 deviceType, deviceInst, objInst;
      StringTableEntry consoleFunction;
      std::string breakCommand;
      bool hasCommand;
      U32 flags;
      F32 deadZoneBegin, deadZoneEnd, scaleFactor;
      SimObjectId objectId;   ///< 0: a global function
   };

   /// A parsed event descriptor.
   struct EventDescriptor
   {
      U32 modifiers = 0;
      U32 objType = 0;
      U32 action = 0;
   };

   DECLARE_CONOBJECT(ActionMap);
   bool onAdd() override;

   // Binding.
   bool processBind(S32 argc, const char** argv, SimObject* object);
   bool processBindCmd(const char* device, const char* action, const char* makeCmd, const char* breakCmd);
   bool processUnbind(const char* device, const char* action, SimObject* object);
   /// Writes the map as a script that recreates it (no file name: to the console).
   void save(const char* fileName, bool append);

   /// The node bound to exactly this device, modifiers and action, or null.
   const Node* findBinding(const char* device, const char* action);
   const std::vector<DeviceMap>& getDeviceMaps() const { return mDeviceMaps; }

   /// The binding an event with these codes reaches, or null.
   const Node* findNode(U32 deviceType, U32 deviceInst, U32 modifiers, U32 action);
   /// Offers the event to this map; true when a binding consumed it.
   bool processAction(const InputEvent* event);

   /// Offers the event to "GlobalActionMap"; true when a binding consumed it.
   static bool dispatchToGlobalMap(const InputEvent* event);
   /// Offers the event to the pushed maps, most recently pushed first; true when consumed.
   static bool dispatchToActiveMaps(const InputEvent* event);

   /// "keyboard", "mouse%d" or "joystick%d"; false (with an error) for other types.
   static bool getDeviceName(U32 deviceType, U32 deviceInst, char* buffer, U32 size);
   /// The name of a key or button code; false (with an error) when it has none.
   static bool getKeyString(U32 action, char* buffer, U32 size);
   /// The modifier prefix ("shift ", "ctrl-alt " ...) of modifier bits; "" for none.
   static const char* getModifierString(U32 modifiers);
   /// Modifier prefix and key name of an event, in a console return buffer ("" when the
   /// key has no name).
   static const char* buildKeyTextWithModifiers(const InputEvent* event);
   /// Parses "mod-mod key" into modifiers and key code; false for unknown names.
   static bool parseEventDescriptor(const char* text, EventDescriptor* out);
   /// Parses "keyboard", "mouse2", "joystick0" ...; false for other words.
   static bool parseDevice(const char* text, U32* deviceType, U32* deviceInst);
   /// Any shift bit sets both shift bits; likewise control, alt and opt.
   static U32 normalizeModifiers(U32 modifiers);

   /// The break table (shared by all maps).
   static const std::vector<BreakEntry>& getBreakTable();
   static void clearBreakTable();

private:
   Node* getOrCreateNode(U32 deviceType, U32 deviceInst, U32 modifiers, U32 action, SimObject* object);
   DeviceMap* findDeviceMap(U32 deviceType, U32 deviceInst);
   bool processBreak(const InputEvent* event);
   bool processMove(const InputEvent* event);
   /// The save line of a node ("" when its key has no name).
   std::string bindingLine(const DeviceMap& map, const Node& node);

   std::vector<DeviceMap> mDeviceMaps;
};
