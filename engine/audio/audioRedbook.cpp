/*
 * Routes CD requests from script to one current device out of a list of installed ones. A device
 * enters through installDevice, becomes current through open and stays so until close or the next
 * open; play, stop, track count and volume go to it and return false with an error text when there
 * is none. Finished tracks travel the other way, from handleMciNotify through handleCallback to a
 * script function. The console functions at the end only convert arguments and results.
 */
#include "audio/audioRedbook.h"

#include <cstring>
#include <vector>

#include "console/console.h"
#include "platform/platformString.h"

namespace
{
// Owns its devices until destroy. Each one must be installed just once, since destroy deletes
// every entry.
std::vector<RedBookDevice*> sDevices;
// Borrowed, not owned; null while no device is open.
RedBookDevice* sCurrent = nullptr;
std::string sLastError;

const char* const NoDeviceOpen = "No device is currently open";
}

namespace RedBook
{
void detectCdDrives()
{
   // Linux has no CD player service for this layer to drive: no device is installed and the
   // script functions answer "Failed to find device" / "No device is currently open".
}

void handleMciNotify(U32 flags, U32 deviceId)
{
   // A device must override ownsNotifyId to get its callback, because the base class claims no id.
   if (flags == NotifySuccessful && sCurrent && sCurrent->ownsNotifyId(deviceId))
      handleCallback(PlayFinished);
}

void destroy()
{
   // Must come before the deletes, since it calls into the device that sCurrent points to.
   close();
   for (RedBookDevice* device : sDevices)
      delete device;
   sDevices.clear();
   sCurrent = nullptr;
}

void installDevice(RedBookDevice* device)
{
   if (device)
      sDevices.push_back(device);
}

U32 getDeviceCount()
{
   return U32(sDevices.size());
}

const char* getDeviceName(U32 index)
{
   // The index is unsigned, so -1 from a script arrives as a huge number and fails here too.
   if (index >= sDevices.size())
   {
      setLastError("Invalid device index");
      return "";
   }
   return sDevices[index]->mDeviceName.c_str();
}

RedBookDevice* getCurrentDevice()
{
   return sCurrent;
}

bool open(RedBookDevice* device)
{
   if (!device)
   {
      setLastError("Invalid device passed");
      return false;
   }
   // The old device is let go before the new one opens. With none open this records an error text
   // even if the open then succeeds, so the last error means something only after a failure.
   close();
   sCurrent = device;
   return sCurrent->open();
}

bool open(const char* deviceName)
{
   if (!deviceName)
   {
      setLastError("Invalid device name");
      return false;
   }
   for (RedBookDevice* device : sDevices)
      if (!dStricmp(device->mDeviceName.c_str(), deviceName))
         return open(device);
   setLastError("Failed to find device");
   return false;
}

bool close()
{
   if (!sCurrent)
   {
      setLastError(NoDeviceOpen);
      return false;
   }
   const bool ok = sCurrent->close();
   // Cleared even when the device reports a failed close.
   sCurrent = nullptr;
   return ok;
}

/// The current device, or none with the error recorded.
static RedBookDevice* current()
{
   if (!sCurrent)
      setLastError(NoDeviceOpen);
   return sCurrent;
}

bool play(U32 track)
{
   RedBookDevice* d = current();
   // A missing device gives false here, with the error already recorded by current(); the
   // functions below follow the same pattern.
   return d && d->play(track);
}

bool stop()
{
   RedBookDevice* d = current();
   return d && d->stop();
}

bool getTrackCount(U32* numTracks)
{
   RedBookDevice* d = current();
   return d && d->getTrackCount(numTracks);
}

bool getVolume(F32* volume)
{
   RedBookDevice* d = current();
   return d && d->getVolume(volume);
}

bool setVolume(F32 volume)
{
   RedBookDevice* d = current();
   return d && d->setVolume(volume);
}

void handleCallback(U32 type)
{
   // The 2 counts the function name as well as its one argument.
   if (type == PlayFinished)
      Con::executeFunctionArgs(2, "RedBookCallback", "PlayFinished");
}

void setLastError(const char* text)
{
   // Null is tested first because strlen must not see it. 1023 characters still pass, 1024 do not.
   if (!text || std::strlen(text) > MaxErrorLength)
      sLastError = "Invalid error string passed";
   else
      sLastError = text;
}

const char* getLastError()
{
   return sLastError.c_str();
}
}

ConsoleFunctionGroupBegin(Redbook, "CD audio functions.");

ConsoleFunction(redbookOpen, bool, 1, 2, "([device name]) Opens a CD device, the first one by default.")
{
   // With no device installed, getDeviceName records "Invalid device index", then the search by
   // name fails and replaces it with "Failed to find device".
   if (argc == 1)
      return RedBook::open(RedBook::getDeviceName(0));
   return RedBook::open(argv[1]);
}

ConsoleFunction(redbookClose, bool, 1, 1, "() Closes the current CD device.")
{
   return RedBook::close();
}

ConsoleFunction(redbookPlay, bool, 2, 2, "(track) Plays a track (0 is the first).")
{
   return RedBook::play(U32(dAtoi(argv[1])));
}

ConsoleFunction(redbookStop, bool, 1, 1, "() Stops the CD.")
{
   return RedBook::stop();
}

ConsoleFunction(redbookGetTrackCount, S32, 1, 1, "() Tracks on the CD, 0 on failure.")
{
   U32 count = 0;
   if (!RedBook::getTrackCount(&count))
      return 0;
   return S32(count);
}

ConsoleFunction(redbookGetVolume, F32, 1, 1, "() The CD volume (0..1), 0 on failure.")
{
   F32 volume = 0.0f;
   if (!RedBook::getVolume(&volume))
      return 0.0f;
   return volume;
}

ConsoleFunction(redbookSetVolume, bool, 2, 2, "(volume) Sets the CD volume (0..1).")
{
   return RedBook::setVolume(F32(dAtof(argv[1])));
}

ConsoleFunction(redbookGetDeviceCount, S32, 1, 1, "() The number of CD devices.")
{
   return S32(RedBook::getDeviceCount());
}

ConsoleFunction(redbookGetDeviceName, const char*, 2, 2, "(index) The name of a CD device.")
{
   return RedBook::getDeviceName(U32(dAtoi(argv[1])));
}

ConsoleFunction(redbookGetLastError, const char*, 1, 1, "() The last CD audio error.")
{
   return RedBook::getLastError();
}

ConsoleFunctionGroupEnd(Redbook);
