#pragma once
// Event records: every outside stimulus (input, mouse moves, datagrams, socket
// notifications, console lines, time and quit requests) reaches the engine as one of these
// fixed binary records. Each begins with a 16-bit type and a 16-bit total size (header
// included); the layouts below are also the journal's on-disk form, little-endian.
#include "platform/types.h"

enum EventType : U16
{
   InputEventType            = 0,
   MouseMoveEventType        = 1,
   PacketReceiveEventType    = 2,
   TimeEventType             = 3,
   QuitEventType             = 4,
   ConsoleEventType          = 5,
   ConnectedReceiveEventType = 6,
   ConnectedAcceptEventType  = 7,
   ConnectedNotifyEventType  = 8,
};

/// Largest datagram carried by a packet or socket record.
static const U32 MaxPacketDataSize = 1500;
/// Longest console line (characters, without the terminating NUL).
static const U32 MaxConsoleLineSize = 512;

/// Common header of every record.
struct Event
{
   U16 type;
   U16 size;   ///< total bytes of the record, header included
};

/// 16-byte network address, also the layout inside the packet and accept records.
struct NetAddressRecord
{
   U32 type;          ///< 0 IP, 1 IPX
   U8  netNum[4];     ///< IPv4 octets in dotted order (IPX: network number)
   U8  nodeNum[6];    ///< IPX node number
   U16 port;          ///< host byte order
};

/// Device types, actions and modifier bits of input records.
enum InputDeviceTypes : U16 { UnknownDeviceType = 0, MouseDeviceType = 1, KeyboardDeviceType = 2, JoystickDeviceType = 3 };
enum InputActionType : U8 { SI_MAKE = 1, SI_BREAK = 2, SI_MOVE = 3, SI_REPEAT = 4 };
enum InputModifiers : U8
{
   SI_LSHIFT = BIT(0), SI_RSHIFT = BIT(1), SI_SHIFT = SI_LSHIFT | SI_RSHIFT,
   SI_LCTRL = BIT(2), SI_RCTRL = BIT(3), SI_CTRL = SI_LCTRL | SI_RCTRL,
   SI_LALT = BIT(4), SI_RALT = BIT(5), SI_ALT = SI_LALT | SI_RALT,
};

struct InputEvent : public Event
{
   U32 deviceInst;    ///< device instance
   F32 fValue;        ///< value (1.0 make, 0.0 break, axis position ...)
   U16 deviceType;    ///< InputDeviceTypes
   U16 objType;       ///< object type (key, button, axis ...)
   U16 ascii;         ///< UTF-16 character, 0 when none
   U16 objInst;       ///< key code or button number
   U8  action;        ///< InputActionType
   U8  modifier;      ///< InputModifiers bits
   U8  pad[2];
   InputEvent() { type = InputEventType; size = sizeof(InputEvent); deviceInst = 0; fValue = 0; deviceType = 0; objType = 0; ascii = 0; objInst = 0; action = 0; modifier = 0; pad[0] = pad[1] = 0; }
};

struct MouseMoveEvent : public Event
{
   S32 xPos;          ///< window client coordinates
   S32 yPos;
   U8  modifier;
   U8  pad[3];
   MouseMoveEvent() { type = MouseMoveEventType; size = sizeof(MouseMoveEvent); xPos = yPos = 0; modifier = 0; pad[0] = pad[1] = pad[2] = 0; }
};

struct PacketEvent : public Event
{
   NetAddressRecord sourceAddress;
   U8 data[MaxPacketDataSize];
   /// The record's size is the header, the address and the bytes actually used.
   static U16 sizeFor(U32 dataSize) { return U16(20 + dataSize); }
   PacketEvent() { type = PacketReceiveEventType; size = sizeFor(0); }
};

struct TimeEvent : public Event
{
   U32 elapsedTime;   ///< real milliseconds since the previous time event
   TimeEvent() { type = TimeEventType; size = sizeof(TimeEvent); elapsedTime = 0; }
};

struct QuitEvent : public Event
{
   QuitEvent() { type = QuitEventType; size = sizeof(QuitEvent); }
};

struct ConsoleLineEvent : public Event
{
   char data[MaxConsoleLineSize];   ///< the line and its terminating NUL
   /// Size of a record carrying a line of n characters (n < 512) and its NUL.
   static U16 sizeFor(U32 n) { return U16(5 + n); }
   ConsoleLineEvent() { type = ConsoleEventType; size = sizeFor(0); data[0] = 0; }
};

struct SocketDataEvent : public Event
{
   U32 tag;                         ///< socket
   U8  data[MaxPacketDataSize];
   static U16 sizeFor(U32 dataSize) { return U16(8 + dataSize); }
   SocketDataEvent() { type = ConnectedReceiveEventType; size = sizeFor(0); tag = 0; }
};

struct SocketAcceptEvent : public Event
{
   U32 portTag;                     ///< listening socket
   U32 connectionTag;               ///< the new socket
   NetAddressRecord address;        ///< the peer
   SocketAcceptEvent() { type = ConnectedAcceptEventType; size = sizeof(SocketAcceptEvent); portTag = connectionTag = 0; address = {}; }
};

struct SocketStateEvent : public Event
{
   enum State { DNSResolved = 0, DNSFailed = 1, Connected = 2, ConnectFailed = 3, Disconnected = 4 };
   U32 state;
   U32 tag;                         ///< socket
   SocketStateEvent() { type = ConnectedNotifyEventType; size = sizeof(SocketStateEvent); state = 0; tag = 0; }
};

/// Largest record (a full datagram) and the journal's playback buffer.
static const U32 MaxEventSize = 20 + MaxPacketDataSize;
static const U32 JournalRecordBufferSize = 3076;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(Event) == 4);
static_assert(sizeof(NetAddressRecord) == 16);
static_assert(sizeof(InputEvent) == 24 && offsetof(InputEvent, fValue) == 8 && offsetof(InputEvent, objInst) == 18 && offsetof(InputEvent, modifier) == 21);
static_assert(sizeof(MouseMoveEvent) == 16 && offsetof(MouseMoveEvent, modifier) == 12);
static_assert(offsetof(PacketEvent, data) == 20 && sizeof(PacketEvent) == MaxEventSize);
static_assert(sizeof(TimeEvent) == 8 && sizeof(QuitEvent) == 4);
static_assert(offsetof(ConsoleLineEvent, data) == 4);
static_assert(offsetof(SocketDataEvent, data) == 8);
static_assert(sizeof(SocketAcceptEvent) == 28 && offsetof(SocketAcceptEvent, address) == 12);
static_assert(sizeof(SocketStateEvent) == 12);
#pragma GCC diagnostic pop
