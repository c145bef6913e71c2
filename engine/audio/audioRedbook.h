#pragma once
// CD audio devices.
#include "platform/types.h"

// stub: replaced when audio is built
namespace RedBook
{
   /// Installs one CD device per CD drive (none on this platform yet).
   void detectCdDrives();
   /// A notification of the open CD device (flags, device id) reached the window.
   void handleMciNotify(U32 flags, U32 deviceId);
   /// Closes the open CD device and deletes every installed one.
   void destroy();
}
