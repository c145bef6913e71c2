#pragma once
// The resource manager: every file under the game's folders and in mounted archives,
// loaded and cached through create functions registered by extension.
#include "platform/types.h"

class Stream;
class ResourceObject;

/// Base of every loaded resource.
class ResourceInstance
{
public:
   ResourceObject* mSourceResource = nullptr;
   virtual ~ResourceInstance() {}
};

/// Makes a resource from a stream; null on failure.
typedef ResourceInstance* (*RESOURCE_CREATE_FN)(Stream& stream);

// stub: replaced when the resource manager is built
class ResourceManager
{
public:
   static void create();
   static void destroy();

   void registerExtension(const char* extension, RESOURCE_CREATE_FN createFunction);
   void addPath(const char* path, bool ignoreZips = false);
   void setWriteablePath(const char* path);
   /// Frees every unlocked resource.
   void purge();
   /// Prints "FILE ACCESS: %s/%s" for every stream opened while on.
   void setEchoFileLoads(bool on);
};

/// The one resource manager (null before start-up and after shut-down).
extern ResourceManager* gResourceManager;
