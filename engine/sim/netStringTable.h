#pragma once
// The network string table.
#include "platform/types.h"

// stub: replaced when networking is built
class NetStringTable
{
public:
   static void createGlobal();
   static void destroyGlobal();
};
