#pragma once
// CD audio (red book tracks). RedBook keeps the installed CD devices, the current one and the
// last error text; a device plays tracks and sets the CD volume. Linux offers no CD player
// service to drive, so no device is installed here and every script function reports that;
// a platform device can be added by deriving from RedBookDevice and installing it.
#include <string>

#include "platform/types.h"

class RedBookDevice
{
public:
   RedBookDevice() {}
   virtual ~RedBookDevice() {}

   virtual bool open() = 0;
   virtual bool close() = 0;
   /// Plays one track (0-based) to its end.
   virtual bool play(U32 track) = 0;
   virtual bool stop() = 0;
   virtual bool getTrackCount(U32* numTracks) = 0;
   virtual bool getVolume(F32* volume) = 0;
   virtual bool setVolume(F32 volume) = 0;
   /// True when a finished-play notification with this device id belongs to this device.
   virtual bool ownsNotifyId(U32 /*deviceId*/) const { return false; }

   bool mAcquired = false;
   std::string mDeviceName;  ///< the drive's root
};

namespace RedBook
{
enum { MaxErrorLength = 1023 };
enum CallbackType { PlayFinished = 0 };
enum { NotifySuccessful = 1 };

/// Installs one device per CD drive: none on Linux.
void detectCdDrives();
/// A play notification (flags, device id) from the platform: a successful one of the current
/// device calls the script function RedBookCallback("PlayFinished").
void handleMciNotify(U32 flags, U32 deviceId);
/// Closes the current device, deletes every installed one and empties the list.
void destroy();

/// Takes ownership of the device.
void installDevice(RedBookDevice* device);
U32 getDeviceCount();
/// "" with "Invalid device index" for an index past the list.
const char* getDeviceName(U32 index);
RedBookDevice* getCurrentDevice();

bool open(RedBookDevice* device);
/// The first device whose name matches without case.
bool open(const char* deviceName);
bool close();
bool play(U32 track);
bool stop();
bool getTrackCount(U32* numTracks);
bool getVolume(F32* volume);
bool setVolume(F32 volume);

void handleCallback(U32 type);

/// Copies the text; none or one longer than 1023 characters records "Invalid error string
/// passed" instead.
void setLastError(const char* text);
const char* getLastError();
}
