/*
 * Reports the application's version number, version text and compile time.
 */
#include "game/demoGame.h"

S32 getAppVersionNumber()
{
   return 1430;
}

const char* getAppVersionString()
{
   return "Orvane Engine 1.4.3 (1430)";
}

const char* getCompileTimeText()
{
   return __DATE__ " at " __TIME__;
}
