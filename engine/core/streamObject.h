#pragma once
// Script handles on streams: StreamObject stands for any engine stream (the engine makes
// them for zip entries; scripts cannot create one), FileStreamObject owns a file stream
// opened by path and mode.
#include "console/simBase.h"
#include "core/fileStream.h"

class StreamObject : public SimObject
{
   typedef SimObject Parent;

public:
   StreamObject() : mStream(nullptr) {}
   explicit StreamObject(Stream* stream) : mStream(stream) {}
   DECLARE_CONOBJECT(StreamObject);

   bool onAdd() override;

   Stream* getStream() const { return mStream; }
   void setStream(Stream* stream) { mStream = stream; }

protected:
   Stream* mStream;
};

class FileStreamObject : public StreamObject
{
   typedef StreamObject Parent;

public:
   FileStreamObject() {}
   ~FileStreamObject() override;
   DECLARE_CONOBJECT(FileStreamObject);

   bool onAdd() override;
   /// Opens the file (a write mode only where the resource manager allows writing).
   bool open(const char* fileName, FileStream::AccessMode mode);
   void close();

private:
   FileStream mFileStream;
};
