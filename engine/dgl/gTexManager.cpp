#include "dgl/gTexManager.h"

// stub: replaced when the texture manager is built
void TextureManager::create() {}
void TextureManager::preDestroy() {}
void TextureManager::destroy() {}
void TextureManager::flush() {}
void TextureManager::resurrect() {}
