#include "core/resManager.h"

ResourceManager* gResourceManager = nullptr;
// stub: replaced when the resource manager is built
void ResourceManager::create() { if (!gResourceManager) gResourceManager = new ResourceManager; }
void ResourceManager::destroy() { delete gResourceManager; gResourceManager = nullptr; }
void ResourceManager::registerExtension(const char*, RESOURCE_CREATE_FN) {}
void ResourceManager::addPath(const char*, bool) {}
void ResourceManager::setWriteablePath(const char*) {}
void ResourceManager::purge() {}
void ResourceManager::setEchoFileLoads(bool) {}
