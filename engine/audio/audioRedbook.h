#pragma once
// CD audio devices.
#include "platform/types.h"

// stub: replaced when audio is built
namespace RedBook
{
   /// Closes the open CD device and deletes every installed one.
   void destroy();
}
