/*
 * Turns input events into script calls by looking up bindings grouped per device, and converts
 * those bindings from and to text. Binding text passes through parseDevice and
 * parseEventDescriptor into Nodes held in mDeviceMaps, and bindingLine rebuilds script lines from
 * them for save. An event enters through dispatchToGlobalMap, which tries index 0 of the active
 * map set, or dispatchToActiveMaps, which tries the rest from the top down; processAction then
 * picks the press, release or move path. Releases are resolved from a break table shared by all
 * maps, so a press must be recorded there before its release can act. Scripts run during dispatch
 * may change maps and table, so the handlers copy what they need first.
 */
#include "sim/actionMap.h"

#include "console/compiler.h"
#include "console/console.h"
#include "console/pathExpand.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "platform/platformInput.h"
#include "platform/platformString.h"

#include <cstdio>
#include <cstring>
#include <string>

IMPLEMENT_CONOBJECT(ActionMap);

namespace
{
   // Presses waiting for their release, shared by all maps. processAction overwrites an entry with
   // the same device type, instance and objInst, so a key has at most one entry however often its
   // press repeats.
   std::vector<ActionMap::BreakEntry> gBreakTable;

   // Decides both which single characters a descriptor may name and which key codes getKeyString
   // writes as characters. The blank (32) is excluded because it separates modifiers from the key.
   bool isPrintable(U32 ch)
   {
      return (ch >= 33 && ch <= 126) || ch == 145 || ch == 146 || (ch >= 160 && ch <= 255);
   }

   // Tells axis and POV codes from keys and buttons, so that processBindCmd can refuse them:
   // processMove calls console functions and has no use for command strings.
   bool isMoveCode(U32 action)
   {
      return action == SI_XPOV || action == SI_YPOV || (action >= SI_XAXIS && action <= SI_YPOV2);
   }

   // The one character of a key text that is a single UTF-8 character; 0 otherwise.
   U32 singleCharacter(const char* text)
   {
      const U8* p = reinterpret_cast<const U8*>(text);
      U32 c = p[0], n = 0;
      // n counts the continuation bytes. Sequences of three or more bytes fall through to 0, so
      // the largest value that can come out is 0x7FF.
      if (c < 0x80)
         n = 0;
      else if ((c & 0xE0) == 0xC0) { c &= 0x1F; n = 1; }
      else
         return 0;
      for (U32 i = 1; i <= n; i++)
      {
         // A missing continuation byte, including the terminating zero, fails this test, so a
         // truncated sequence is not read past its end.
         if ((p[i] & 0xC0) != 0x80)
            return 0;
         // Example: bytes C3 A9 give c = 3 from the lead byte, then (3 << 6) | 0x29 = 0xE9.
         c = (c << 6) | (p[i] & 0x3F);
      }
      return p[n + 1] == 0 ? c : 0;
   }

   // Text as a script string literal body: quotes, backslashes and control bytes escaped.
   std::string escaped(const char* text)
   {
      // Room for four output bytes per input byte, plus the terminating zero.
      std::vector<char> buf(std::strlen(text) * 4 + 1);
      expandEscape(buf.data(), text);
      return buf.data();
   }

   // Maps the value of a press or release in the order invert/range, scale, dead zone. Ranged
   // stretches 0..1 to -1..1, so 0.75 gives 0.5, or -0.5 when also Inverted; Inverted alone turns
   // 0.75 into 0.25. The dead zone is tested last, so its inclusive bounds apply to the scaled
   // value. processMove has its own, different arithmetic.
   F32 transform(F32 value, U32 flags, F32 scale, F32 dzBegin, F32 dzEnd)
   {
      if (flags & ActionMap::Inverted)
         value = (flags & ActionMap::Ranged) ? -(2.0f * value - 1.0f) : 1.0f - value;
      else if (flags & ActionMap::Ranged)
         value = 2.0f * value - 1.0f;
      if (flags & ActionMap::HasScale)
         value *= scale;
      if ((flags & ActionMap::HasDeadZone) && value >= dzBegin && value <= dzEnd)
         value = 0.0f;
      return value;
   }

   // Passes the value as text with %g, hence with six significant digits. With an object the
   // function is called as its method, otherwise as a global function.
   void callFunction(StringTableEntry function, SimObject* object, F32 value)
   {
      char text[32];
      std::snprintf(text, sizeof(text), "%g", value);
      if (object)
         Con::executeMethodArgs(object, 2, function, text);
      else
         Con::executeFunctionArgs(2, function, text);
   }

   // Descriptor-error messages name the map's device and action texts.
   void notInMap(const char* device, const char* action)
   {
      Con::printError("The input event specified by %s %s is not in this action map!", device, action);
   }
}

bool ActionMap::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Joins the action map group only once the parent has accepted the object; a missing group does
   // not make the add fail.
   if (SimGroup* group = Sim::getActionMapGroup())
      group->addObject(this);
   return true;
}

//-----------------------------------------------------------------------------
// Parsing and names
//-----------------------------------------------------------------------------

bool ActionMap::parseDevice(const char* text, U32* deviceType, U32* deviceInst)
{
   // Matches the device word as a prefix, ignoring case, and reads what follows as the instance
   // number. "joystick1" gives instance 1; "mouse" and "mouse0" both give 0, as does a negative
   // number. The outputs are left untouched when no word matches.
   static const struct { const char* word; U32 type; } words[] = {
      {"keyboard", KeyboardDeviceType}, {"mouse", MouseDeviceType}, {"joystick", JoystickDeviceType}};
   for (const auto& w : words)
   {
      const size_t n = std::strlen(w.word);
      if (dStrnicmp(text, w.word, n) == 0)
      {
         *deviceType = w.type;
         const S32 inst = dAtoi(text + n);
         *deviceInst = inst > 0 ? U32(inst) : 0;
         return true;
      }
   }
   return false;
}

// Widens any bit of a modifier to its whole mask, so a key event carrying one side's bit compares
// equal to a binding that stores the full mask. Bits outside the four masks are dropped.
U32 ActionMap::normalizeModifiers(U32 modifiers)
{
   U32 out = 0;
   if (modifiers & ModShift) out |= ModShift;
   if (modifiers & ModCtrl) out |= ModCtrl;
   if (modifiers & ModAlt) out |= ModAlt;
   if (modifiers & ModOpt) out |= ModOpt;
   return out;
}

// Splits the text at its first blank into dash-separated modifiers and a key, then tries the key
// as a single character, as a character name and as a key name, in that order. "shift-ctrl a"
// yields ModShift | ModCtrl and the code for a. *out is written only on success, so callers must
// not read it after false.
bool ActionMap::parseEventDescriptor(const char* text, EventDescriptor* out)
{
   if (!text)
      return false;
   EventDescriptor d;
   const char* key = text;
   if (const char* blank = std::strchr(text, ' '))
   {
      std::string mods(text, blank - text);
      size_t start = 0;
      // With start equal to the size, one last empty piece is examined; the step past the dash
      // then ends the loop. Empty or unknown words add no modifier and are not an error.
      while (start <= mods.size())
      {
         size_t dash = mods.find('-', start);
         if (dash == std::string::npos)
            dash = mods.size();
         const std::string piece = mods.substr(start, dash - start);
         // "cmd" and "alt" set the same mask, which lets the "cmd-opt" style prefixes of
         // getModifierString be read back.
         if (dStricmp(piece.c_str(), "shift") == 0)
            d.modifiers |= ModShift;
         else if (dStricmp(piece.c_str(), "ctrl") == 0)
            d.modifiers |= ModCtrl;
         else if (dStricmp(piece.c_str(), "alt") == 0 || dStricmp(piece.c_str(), "cmd") == 0)
            d.modifiers |= ModAlt;
         else if (dStricmp(piece.c_str(), "opt") == 0)
            d.modifiers |= ModOpt;
         start = dash + 1;
      }
      key = blank + 1;
   }

   if (!key[0])
      return false;
   if (const U32 ch = singleCharacter(key))
   {
      if (!isPrintable(ch))
         return false;
      // The platform's own mapping is preferred. A result below KEY_0 is taken as no usable code,
      // and letters and digits are then placed by arithmetic: both 'c' and 'C' become KEY_A + 2.
      // Other characters fail here without a search of the name tables.
      U32 code = Input::getKeyCode(U16(ch));
      if (code < KEY_0)
      {
         if (ch >= 'a' && ch <= 'z')
            code = KEY_A + (ch - 'a');
         else if (ch >= 'A' && ch <= 'Z')
            code = KEY_A + (ch - 'A');
         else if (ch >= '0' && ch <= '9')
            code = KEY_0 + (ch - '0');
         else
            return false;
      }
      d.objType = SI_KEY;
      d.action = code;
      *out = d;
      return true;
   }
   // A lone byte that is not a complete character cannot be a name either.
   if (!key[1])
      return false;

   // Both name tables end with an entry called "nomatch", which is the only thing that stops these
   // loops.
   for (const CharNameEntry* c = Input::getCharNameTable(); dStricmp(c->name, "nomatch") != 0; c++)
   {
      if (dStricmp(c->name, key) == 0)
      {
         const U32 code = Input::getKeyCode(c->ch);
         if (code >= KEY_0)
         {
            d.objType = SI_KEY;
            d.action = code;
            *out = d;
            return true;
         }
         // The name is known but its character has no usable key code, so the key name table still
         // gets its turn.
         break;
      }
   }
   for (const KeyNameEntry* k = Input::getKeyNameTable(); dStricmp(k->name, "nomatch") != 0; k++)
   {
      if (dStricmp(k->name, key) == 0)
      {
         // These entries bring their own objType, since the table also covers inputs other than
         // keys.
         d.objType = k->objType;
         d.action = k->code;
         *out = d;
         return true;
      }
   }
   return false;
}

// The inverse of parseDevice for mouse and joystick, with the instance number written even when it
// is 0. A keyboard is written without its number, which reads back as instance 0. An unknown type
// leaves the buffer untouched.
bool ActionMap::getDeviceName(U32 deviceType, U32 deviceInst, char* buffer, U32 size)
{
   switch (deviceType)
   {
   case KeyboardDeviceType:
      std::snprintf(buffer, size, "keyboard");
      return true;
   case MouseDeviceType:
      std::snprintf(buffer, size, "mouse%u", deviceInst);
      return true;
   case JoystickDeviceType:
      std::snprintf(buffer, size, "joystick%u", deviceInst);
      return true;
   default:
      Con::printError("ActionMap::getDeviceName: unknown device type specified, %d (inst: %d)", S32(deviceType), S32(deviceInst));
      return false;
   }
}

// Produces a key text for an action code, trying the unmodified character first, then the letter
// and digit ranges, then the key name table. The buffer is filled only when true is returned.
bool ActionMap::getKeyString(U32 action, char* buffer, U32 size)
{
   const U32 ch = Input::getAscii(action, 0);
   if (isPrintable(ch))
   {
      // A character with a table name is written by that name in preference to the character
      // itself.
      for (const CharNameEntry* c = Input::getCharNameTable(); dStricmp(c->name, "nomatch") != 0; c++)
      {
         if (c->ch == ch)
         {
            std::snprintf(buffer, size, "%s", c->name);
            return true;
         }
      }
      // The character itself, as UTF-8.
      if (ch < 0x80)
         std::snprintf(buffer, size, "%c", char(ch));
      else
         std::snprintf(buffer, size, "%c%c", char(0xC0 | (ch >> 6)), char(0x80 | (ch & 0x3F)));
      return true;
   }
   // Reached when the platform gives no printable character for the code; letters come out in
   // upper case, which parseEventDescriptor reads like lower case.
   if (action >= KEY_A && action <= KEY_Z)
   {
      std::snprintf(buffer, size, "%c", char('A' + action - KEY_A));
      return true;
   }
   if (action >= KEY_0 && action <= KEY_9)
   {
      std::snprintf(buffer, size, "%c", char('0' + action - KEY_0));
      return true;
   }
   for (const KeyNameEntry* k = Input::getKeyNameTable(); dStricmp(k->name, "nomatch") != 0; k++)
   {
      if (k->code == action)
      {
         std::snprintf(buffer, size, "%s", k->name);
         return true;
      }
   }
   Con::printError("ActionMap::getKeyString: no string for action %d", S32(action));
   return false;
}

// The cases are sums of the full masks: 3 shift, 12 ctrl, 48 alt and 192 opt, so 51 is shift-alt.
// Normalizing first is what makes a one-sided bit reach its case. The trailing blank is the
// separator parseEventDescriptor looks for, so a key text can be appended directly.
const char* ActionMap::getModifierString(U32 modifiers)
{
   switch (normalizeModifiers(modifiers))
   {
   case 3: return "shift ";
   case 12: return "ctrl ";
   case 15: return "shift-ctrl ";
   case 48: return "alt ";
   case 51: return "shift-alt ";
   case 60: return "ctrl-alt ";
   case 63: return "shift-ctrl-alt ";
   case 192: return "opt ";
   case 195: return "shift-opt ";
   case 204: return "ctrl-opt ";
   case 207: return "shift-ctrl-opt ";
   case 240: return "cmd-opt ";
   case 243: return "cmd-shift-opt ";
   case 252: return "cmd-ctrl-opt ";
   case 255: return "cmd-shift-ctrl-opt ";
   default: return "";
   }
}

// Gives the text form of an event, such as "shift-ctrl A", in the format parseEventDescriptor
// accepts. The result lives in a console return buffer, not in memory the caller frees; a null
// event or a key without a name gives an empty string.
const char* ActionMap::buildKeyTextWithModifiers(const InputEvent* event)
{
   char key[64];
   if (!event || !getKeyString(event->objInst, key, sizeof(key)))
      return "";
   const char* prefix = getModifierString(event->modifier);
   // The 1 is for the terminating zero.
   const U32 len = U32(std::strlen(prefix) + std::strlen(key) + 1);
   char* ret = Con::allocReturnBuffer(len);
   std::snprintf(ret, len, "%s%s", prefix, key);
   return ret;
}

//-----------------------------------------------------------------------------
// Binding
//-----------------------------------------------------------------------------

ActionMap::DeviceMap* ActionMap::findDeviceMap(U32 deviceType, U32 deviceInst)
{
   for (DeviceMap& m : mDeviceMaps)
      if (m.deviceType == deviceType && m.deviceInst == deviceInst)
         return &m;
   return nullptr;
}

// Finds the node to overwrite, or appends a blank one. A null object matches the first node for
// the key whatever its object, while a given object matches only its own node, so one key can hold
// several nodes. The returned pointer goes into a vector and is valid only until nodes or device
// maps are next added or removed.
ActionMap::Node* ActionMap::getOrCreateNode(U32 deviceType, U32 deviceInst, U32 modifiers, U32 action, SimObject* object)
{
   DeviceMap* map = findDeviceMap(deviceType, deviceInst);
   if (!map)
   {
      mDeviceMaps.push_back({deviceType, deviceInst, {}});
      map = &mDeviceMaps.back();
   }
   for (Node& n : map->nodes)
      if (n.modifiers == modifiers && n.action == action && (!object || n.object.getObject() == object))
         return &n;
   Node n;
   n.modifiers = modifiers;
   n.action = action;
   map->nodes.push_back(n);
   return &map->nodes.back();
}

// Handles bind and bindObj. Everything is parsed and checked before a node is fetched, so a failed
// bind leaves the existing bindings as they were.
bool ActionMap::processBind(S32 argc, const char** argv, SimObject* object)
{
   // argv: device, action, [flags, values...], command.
   U32 deviceType, deviceInst;
   if (!parseDevice(argv[0], &deviceType, &deviceInst))
   {
      Con::printMessage("processBind: unknown device: %s", argv[0]);
      return false;
   }
   EventDescriptor desc;
   if (!parseEventDescriptor(argv[1], &desc))
   {
      Con::printMessage("Could not create a description for binding: %s", argv[1]);
      return false;
   }

   U32 flags = 0;
   F32 dzBegin = 0, dzEnd = 0, scale = 1.0f;
   // Exactly three arguments means device, action and command with no flags text.
   if (argc != 3)
   {
      for (const char* f = argv[2]; *f; f++)
      {
         switch (*f)
         {
         case 'D': case 'd': flags |= HasDeadZone; break;
         case 'I': case 'i': flags |= Inverted; break;
         case 'R': case 'r': flags |= Ranged; break;
         case 'S': case 's': flags |= HasScale; break;
         default: break;
         }
      }
      // The letters may come in any order, but their values may not: dead zone first, then scale,
      // as bindingLine writes them. For "SD", "-0.1 0.1", 2, command, argc is 6; next goes 3, 4, 5
      // and must end on the command's index, 5.
      S32 next = 3;
      if ((flags & HasDeadZone) && next < argc)
      {
         float b = 0, e = 0;
         std::sscanf(argv[next++], "%g %g", &b, &e);
         dzBegin = b;
         dzEnd = e;
      }
      if ((flags & HasScale) && next < argc)
         scale = Con::textToF32(argv[next++]);
      // Too few or too many values for the given letters end up here, which keeps a value from
      // being taken for the command.
      if (next != argc - 1)
      {
         Con::printMessage("Improperly specified bind for key: %s", argv[2]);
         return false;
      }
   }

   // The node may be an old one, so each setting is written, including the command strings a
   // former bindCmd left behind.
   Node* node = getOrCreateNode(deviceType, deviceInst, desc.modifiers, desc.action, object);
   node->flags = flags;
   node->deadZoneBegin = dzBegin;
   node->deadZoneEnd = dzEnd;
   node->scaleFactor = scale;
   node->object = object;
   node->consoleFunction = StringTable->insert(argv[argc - 1]);
   node->makeCommand.clear();
   node->breakCommand.clear();
   return true;
}

// Binds script text instead of a function: flags becomes BindCmd alone, so range, scale and dead
// zone do not apply. Null commands are stored as empty strings, which the event handlers skip.
bool ActionMap::processBindCmd(const char* device, const char* action, const char* makeCmd, const char* breakCmd)
{
   U32 deviceType, deviceInst;
   if (!parseDevice(device, &deviceType, &deviceInst))
   {
      Con::printMessage("processBindCmd: unknown device: %s", device);
      return false;
   }
   EventDescriptor desc;
   if (!parseEventDescriptor(action, &desc))
   {
      Con::printMessage("Could not create a description for binding: %s", action);
      return false;
   }
   if (isMoveCode(desc.action))
   {
      Con::printError("ActionMap::processBindCmd - Cannot use 'bindCmd' with a move event type. Use 'bind' instead.");
      return false;
   }
   Node* node = getOrCreateNode(deviceType, deviceInst, desc.modifiers, desc.action, nullptr);
   node->flags = BindCmd;
   node->deadZoneBegin = node->deadZoneEnd = 0;
   node->scaleFactor = 1.0f;
   node->object = nullptr;
   node->consoleFunction = nullptr;
   node->makeCommand = makeCmd ? makeCmd : "";
   node->breakCommand = breakCmd ? breakCmd : "";
   return true;
}

// Removes each matching node, or with an object only the ones bound to it. True means the texts
// were understood, even if there was nothing to remove; false means one could not be parsed.
bool ActionMap::processUnbind(const char* device, const char* action, SimObject* object)
{
   U32 deviceType, deviceInst;
   EventDescriptor desc;
   if (!parseDevice(device, &deviceType, &deviceInst) || !parseEventDescriptor(action, &desc))
      return false;
   DeviceMap* map = findDeviceMap(deviceType, deviceInst);
   if (!map)
      return true;
   const U32 mods = normalizeModifiers(desc.modifiers);
   for (size_t i = 0; i < map->nodes.size();)
   {
      // After an erase the next node has moved into slot i, so the index advances only when a node
      // is kept.
      const Node& n = map->nodes[i];
      if (n.modifiers == mods && n.action == desc.action && (!object || n.object.getObject() == object))
         map->nodes.erase(map->nodes.begin() + i);
      else
         i++;
   }
   return true;
}

// Returns the first node whose modifiers and action both match, without the any-key and
// no-modifier matching that events get. The pointer refers into the map and does not survive a
// change to its bindings.
const ActionMap::Node* ActionMap::findBinding(const char* device, const char* action)
{
   U32 deviceType, deviceInst;
   EventDescriptor desc;
   if (!parseDevice(device, &deviceType, &deviceInst) || !parseEventDescriptor(action, &desc))
      return nullptr;
   DeviceMap* map = findDeviceMap(deviceType, deviceInst);
   if (!map)
      return nullptr;
   for (const Node& n : map->nodes)
      if (n.modifiers == desc.modifiers && n.action == desc.action)
         return &n;
   return nullptr;
}

//-----------------------------------------------------------------------------
// Saving
//-----------------------------------------------------------------------------

std::string ActionMap::bindingLine(const DeviceMap& map, const Node& node)
{
   char device[32], key[64];
   // An empty line marks a binding that has no text form; save leaves it out.
   if (!getDeviceName(map.deviceType, map.deviceInst, device, sizeof(device)) ||
       !getKeyString(node.action, key, sizeof(key)))
      return "";
   const char* name = getName() ? getName() : "";
   std::string line = name;
   line += (node.flags & BindCmd) ? ".bindCmd(" : ".bind(";
   line += device;
   line += ", \"";
   line += escaped((std::string(getModifierString(node.modifiers)) + key).c_str());
   line += "\"";
   // The order of the letters is free, but the dead zone value must precede the scale value
   // because processBind reads them that way. An example tail is "SD", "-0.1 0.1", 2.
   if (node.flags & (Ranged | HasScale | HasDeadZone | Inverted))
   {
      line += ", ";
      if (node.flags & HasScale) line += "S";
      if (node.flags & Ranged) line += "R";
      if (node.flags & HasDeadZone) line += "D";
      if (node.flags & Inverted) line += "I";
      char buf[64];
      if (node.flags & HasDeadZone)
      {
         std::snprintf(buf, sizeof(buf), ", \"%g %g\"", node.deadZoneBegin, node.deadZoneEnd);
         line += buf;
      }
      if (node.flags & HasScale)
      {
         std::snprintf(buf, sizeof(buf), ", %g", node.scaleFactor);
         line += buf;
      }
   }
   if (node.flags & BindCmd)
   {
      line += ", \"" + escaped(node.makeCommand.c_str()) + "\"";
      line += ", \"" + escaped(node.breakCommand.c_str()) + "\"";
   }
   else
      line += ", \"" + escaped(node.consoleFunction ? node.consoleFunction : "") + "\"";
   line += ");";
   return line;
}

// Writes the map as a script that deletes an object of the same name, creates it again and repeats
// its bindings. Without a file name the same lines go to the console. If the file cannot be
// opened, an error is printed and nothing is written.
void ActionMap::save(const char* fileName, bool append)
{
   FileStream file;
   const bool toFile = fileName && fileName[0];
   if (toFile)
   {
      char path[1024];
      bool opened = Con::expandScriptFilename(path, sizeof(path), fileName) && gResourceManager &&
                    gResourceManager->openForWriting(&file, path, append ? FileStream::WriteAppend : FileStream::Write);
      if (!opened)
      {
         Con::printError("Unable to open file '%s' for writing.", fileName);
         return;
      }
      // Appending starts at the current end of the file and leaves out the heading comment, which
      // is written for a fresh file only.
      if (append)
         file.setPosition(file.getStreamSize());
      else
         file.write(U32(std::strlen("// Orvane Input Map File\n")), "// Orvane Input Map File\n");
   }

   const char* name = getName() ? getName() : "";
   char head[1024];
   std::snprintf(head, sizeof(head), "if (isObject(%s)) %s.delete();\nnew ActionMap(%s);", name, name, name);
   if (toFile)
   {
      file.write(U32(std::strlen(head)), head);
      file.write(U32(1), "\n");
   }
   else
      Con::printMessage("%s", head);

   for (const DeviceMap& map : mDeviceMaps)
   {
      for (const Node& node : map.nodes)
      {
         const std::string line = bindingLine(map, node);
         if (line.empty())
            continue;
         if (toFile)
         {
            file.write(U32(line.size()), line.data());
            file.write(U32(1), "\n");
         }
         else
            Con::printMessage("%s", line.c_str());
      }
   }
}

//-----------------------------------------------------------------------------
// Events
//-----------------------------------------------------------------------------

const ActionMap::Node* ActionMap::findNode(U32 deviceType, U32 deviceInst, U32 modifiers, U32 action)
{
   DeviceMap* map = findDeviceMap(deviceType, deviceInst);
   if (!map)
      return nullptr;
   // Stored modifiers are full masks, so the event's bits are widened before comparing.
   const U32 mods = normalizeModifiers(modifiers);
   for (const Node& n : map->nodes)
   {
      // The first match in list order wins, so an any-key node placed before a specific key's node
      // takes that key. It still requires equal modifiers.
      if (n.action == KEY_ANYKEY)
      {
         if (action >= KEY_A && action <= 126 && n.modifiers == mods)
            return &n;
      }
      else if (n.modifiers == mods && n.action == action)
         return &n;
   }
   return nullptr;
}

// Returns true when the event was consumed, which stops dispatchToActiveMaps from offering it to
// lower maps. A binding with nothing to run still consumes its press.
bool ActionMap::processAction(const InputEvent* event)
{
   switch (event->action)
   {
   case SI_MAKE:
   {
      bool exact = true;
      const Node* found = findNode(event->deviceType, event->deviceInst, event->modifier, event->objInst);
      // A press with modifiers but no binding for them falls back to the binding without
      // modifiers.
      if (!found && event->modifier)
      {
         found = findNode(event->deviceType, event->deviceInst, 0, event->objInst);
         exact = false;
      }
      if (!found)
         return false;
      // The script may change this map: work on a copy.
      const Node node = *found;
      const F32 value = transform(event->fValue, node.flags, node.scaleFactor, node.deadZoneBegin, node.deadZoneEnd);
      if (exact)
      {
         // The entry carries all that processBreak needs, so rebinding the key or popping the map
         // while it is held does not change what the release does. The object is kept by id, since
         // it may be deleted before then.
         BreakEntry entry{event->deviceType, event->deviceInst, event->objInst,
                          node.consoleFunction, node.breakCommand, (node.flags & BindCmd) != 0,
                          node.flags, node.deadZoneBegin, node.deadZoneEnd, node.scaleFactor,
                          node.object.getObject() ? node.object->getId() : 0};
         bool refreshed = false;
         for (BreakEntry& e : gBreakTable)
         {
            if (e.deviceType == entry.deviceType && e.deviceInst == entry.deviceInst && e.objInst == entry.objInst)
            {
               e = entry;
               refreshed = true;
               break;
            }
         }
         // Recorded before any script below runs, so a script that inspects or clears the table
         // sees this press.
         if (!refreshed)
            gBreakTable.push_back(entry);
      }
      if (node.flags & BindCmd)
      {
         if (!node.makeCommand.empty())
            Con::evaluateScript(node.makeCommand.c_str(), false);
      }
      else if (node.consoleFunction && node.consoleFunction[0])
         callFunction(node.consoleFunction, node.object.getObject(), value);
      return true;
   }
   case SI_BREAK:
      return processBreak(event);
   case SI_MOVE:
      return processMove(event);
   default:
      return false;
   }
}

// Works from the shared table alone and does not consult this map's nodes, so the first map
// offered the release handles it, whichever map took the press. Modifiers are not compared:
// letting go of shift before the key makes no difference. False means no press was recorded.
bool ActionMap::processBreak(const InputEvent* event)
{
   for (size_t i = 0; i < gBreakTable.size(); i++)
   {
      BreakEntry& e = gBreakTable[i];
      if (e.deviceType != event->deviceType || e.deviceInst != event->deviceInst || e.objInst != event->objInst)
         continue;
      // Copied and erased before the script runs, because a script that changes the table would
      // invalidate the reference and the index.
      const BreakEntry entry = e;
      gBreakTable.erase(gBreakTable.begin() + i);
      // The release value takes the same path as the press value, so with Inverted alone a value
      // of 0 reaches the function as 1.
      const F32 value = transform(event->fValue, entry.flags, entry.scaleFactor, entry.deadZoneBegin, entry.deadZoneEnd);
      if (entry.hasCommand || !entry.consoleFunction || !entry.consoleFunction[0])
      {
         if (!entry.breakCommand.empty())
            Con::evaluateScript(entry.breakCommand.c_str(), false);
      }
      else if (entry.objectId)
      {
         // An object deleted since the press gets no call.
         if (SimObject* obj = Sim::findObject(entry.objectId))
            callFunction(entry.consoleFunction, obj, value);
      }
      else
         callFunction(entry.consoleFunction, nullptr, value);
      return true;
   }
   return false;
}

// Looks bindings up by objType, the axis, where a press uses objInst. No break entry is made, as a
// move has no release.
bool ActionMap::processMove(const InputEvent* event)
{
   const Node* found = findNode(event->deviceType, event->deviceInst, event->modifier, event->objType);
   if (!found && event->modifier)
      found = findNode(event->deviceType, event->deviceInst, 0, event->objType);
   if (!found)
      return false;
   const Node node = *found;
   // A binding without a function still consumes the move.
   if (!node.consoleFunction || !node.consoleFunction[0])
      return true;
   F32 value = event->fValue;
   // A move is inverted by changing its sign, unlike the 1 - value of a press, and Ranged has no
   // effect here.
   if (node.flags & Inverted)
      value = -value;
   if (node.flags & HasScale)
      value *= node.scaleFactor;
   // The mouse ignores dead zones. For other devices the test follows scaling: with scale 2 and a
   // zone of -0.2 to 0.2, an input of 0.1 becomes 0.2 and is zeroed, while 0.15 becomes 0.3 and
   // passes.
   if (event->deviceType != MouseDeviceType && (node.flags & HasDeadZone) &&
       value >= node.deadZoneBegin && value <= node.deadZoneEnd)
      value = 0.0f;
   callFunction(node.consoleFunction, node.object.getObject(), value);
   return true;
}

// Index 0 of the active set is the global map. It is offered events here and skipped by
// dispatchToActiveMaps.
bool ActionMap::dispatchToGlobalMap(const InputEvent* event)
{
   SimSet* set = Sim::getActiveActionMapSet();
   if (!set || set->empty())
      return false;
   ActionMap* map = dynamic_cast<ActionMap*>(set->at(0));
   return map && map->processAction(event);
}

bool ActionMap::dispatchToActiveMaps(const InputEvent* event)
{
   SimSet* set = Sim::getActiveActionMapSet();
   if (!set)
      return false;
   // The last map in the set has priority. With three maps, index 2 is tried, then 1, and index 0
   // is left to dispatchToGlobalMap.
   for (S32 i = set->size() - 1; i >= 1; i--)
   {
      if (i >= set->size())
         continue;
      ActionMap* map = dynamic_cast<ActionMap*>(set->at(i));
      if (map && map->processAction(event))
         return true;
   }
   return false;
}

// Refers to the live table, so its contents change with each recorded press and handled release.
const std::vector<ActionMap::BreakEntry>& ActionMap::getBreakTable()
{
   return gBreakTable;
}

// Forgets the held inputs: their later releases find no entry, so no function or break command
// runs for them.
void ActionMap::clearBreakTable()
{
   gBreakTable.clear();
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(ActionMap, bind, bool, 5, 10, "(device, action, [modifiers, mod...], command)")
{
   // The first two script arguments are the method name and the object, so processBind's own list
   // begins at argv[2].
   return object->processBind(argc - 2, argv + 2, nullptr);
}

ConsoleMethod(ActionMap, bindObj, bool, 6, 11, "(device, action, [modifiers, mod...], command, object)")
{
   SimObject* target = Sim::findObject(argv[argc - 1]);
   if (!target)
   {
      Con::printError("ActionMap::bindObj() - Cannot bind, specified object was not found!");
      return false;
   }
   // The object is the last argument; taking 3 off the count hides it, which leaves the command
   // last, as processBind expects.
   return object->processBind(argc - 3, argv + 2, target);
}

ConsoleMethod(ActionMap, bindCmd, bool, 6, 6, "(device, action, makeCmd, breakCmd)")
{
   return object->processBindCmd(argv[2], argv[3], argv[4], argv[5]);
}

ConsoleMethod(ActionMap, unbind, bool, 4, 4, "(device, action)")
{
   // Without an object, bindings made for specific objects are removed too.
   return object->processUnbind(argv[2], argv[3], nullptr);
}

ConsoleMethod(ActionMap, unbindObj, bool, 5, 5, "(device, action, object)")
{
   SimObject* target = Sim::findObject(argv[4]);
   if (!target)
   {
      Con::printError("ActionMap::unbindObj() - Cannot unbind, specified object was not found!");
      return false;
   }
   return object->processUnbind(argv[2], argv[3], target);
}

ConsoleMethod(ActionMap, save, void, 2, 4, "([fileName], [append])")
{
   const char* fileName = argc > 2 ? argv[2] : nullptr;
   const bool append = argc > 3 && Con::textToS32(argv[3]) != 0;
   object->save(fileName, append);
}

ConsoleMethod(ActionMap, push, void, 2, 2, "()")
{
   // Going to the end of the set gives this map first refusal among the active maps.
   if (SimSet* set = Sim::getActiveActionMapSet())
      set->pushObject(object);
}

ConsoleMethod(ActionMap, pop, void, 2, 2, "()")
{
   // Removes the map wherever it stands in the set. Break entries stay, so keys held at this
   // moment can still be released through the remaining maps.
   if (SimSet* set = Sim::getActiveActionMapSet())
      set->removeObject(object);
}

// Lists the bindings of a function, compared without case, as device and key separated by tabs;
// two bindings give four fields. Bindings made with bindCmd are left out, and no match gives an
// empty string.
ConsoleMethod(ActionMap, getBinding, const char*, 3, 3, "(command)")
{
   std::string out;
   for (const ActionMap::DeviceMap& map : object->getDeviceMaps())
   {
      for (const ActionMap::Node& n : map.nodes)
      {
         if ((n.flags & ActionMap::BindCmd) || !n.consoleFunction || dStricmp(n.consoleFunction, argv[2]) != 0)
            continue;
         char device[32], key[64];
         if (!ActionMap::getDeviceName(map.deviceType, map.deviceInst, device, sizeof(device)) ||
             !ActionMap::getKeyString(n.action, key, sizeof(key)))
            continue;
         if (!out.empty())
            out += "\t";
         out += std::string(device) + "\t" + ActionMap::getModifierString(n.modifiers) + key;
      }
   }
   char* ret = Con::allocReturnBuffer(U32(out.size() + 1));
   std::memcpy(ret, out.c_str(), out.size() + 1);
   return ret;
}

// Gives "make TAB break" for a bindCmd binding, with the tab present even if a command is empty,
// and the function name alone for a bind.
ConsoleMethod(ActionMap, getCommand, const char*, 4, 4, "(device, action)")
{
   const ActionMap::Node* n = object->findBinding(argv[2], argv[3]);
   if (!n)
      return "";
   std::string out;
   if (n->flags & ActionMap::BindCmd)
      out = n->makeCommand + "\t" + n->breakCommand;
   else
      out = n->consoleFunction ? n->consoleFunction : "";
   char* ret = Con::allocReturnBuffer(U32(out.size() + 1));
   std::memcpy(ret, out.c_str(), out.size() + 1);
   return ret;
}

ConsoleMethod(ActionMap, isInverted, bool, 4, 4, "(device, action)")
{
   const ActionMap::Node* n = object->findBinding(argv[2], argv[3]);
   if (!n)
   {
      notInMap(argv[2], argv[3]);
      return false;
   }
   return (n->flags & ActionMap::Inverted) != 0;
}

// 1 stands both for a binding without a scale and, after an error message, for one that is not in
// the map.
ConsoleMethod(ActionMap, getScale, F32, 4, 4, "(device, action)")
{
   const ActionMap::Node* n = object->findBinding(argv[2], argv[3]);
   if (!n)
   {
      notInMap(argv[2], argv[3]);
      return 1.0f;
   }
   return (n->flags & ActionMap::HasScale) ? n->scaleFactor : 1.0f;
}

// An empty string means there is no such binding, while "0 0" means the binding has no dead zone.
ConsoleMethod(ActionMap, getDeadZone, const char*, 4, 4, "(device, action)")
{
   const ActionMap::Node* n = object->findBinding(argv[2], argv[3]);
   if (!n)
   {
      notInMap(argv[2], argv[3]);
      return "";
   }
   if (!(n->flags & ActionMap::HasDeadZone))
      return "0 0";
   char* ret = Con::allocReturnBuffer(64);
   std::snprintf(ret, 64, "%g %g", n->deadZoneBegin, n->deadZoneEnd);
   return ret;
}
