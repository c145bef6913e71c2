#pragma once
// ZipObject: a zip archive for scripts, its entries handed out as StreamObjects.
#include "console/simBase.h"
#include "core/streamObject.h"
#include "core/tVector.h"
#include "core/zip/zipArchive.h"

class ZipObject : public SimObject
{
   typedef SimObject Parent;

public:
   ZipObject() {}
   ~ZipObject() override;
   DECLARE_CONOBJECT(ZipObject);

   void onRemove() override;
   void onWatchedObjectDeleted(SimObject* object) override;

   bool openArchive(const char* fileName, Zip::ZipArchive::AccessMode mode);
   void closeArchive();
   /// A wrapper for an open entry stream (id 0 when the stream is null).
   StreamObject* createStreamObject(Stream* stream);
   Zip::ZipArchive* getArchive() { return mZipArchive; }

private:
   Zip::ZipArchive* mZipArchive = nullptr;
   Vector<StreamObject*> mStreamPool;
};
