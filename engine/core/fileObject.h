#pragma once
// FileObject: scripts read whole files line by line and write lines, writes kept inside
// the folders the resource manager allows.
#include "console/simBase.h"
#include "core/fileStream.h"

#include <vector>

class FileObject : public SimObject
{
   typedef SimObject Parent;

public:
   FileObject();
   ~FileObject() override;
   DECLARE_CONOBJECT(FileObject);

   bool readMemory(const char* fileName);
   bool openForRead(const char* fileName);
   /// Takes the whole stream as the text that readLine walks (openForRead's second half).
   bool readStream(Stream* stream, const char* name = "<stream>");
   bool openForWrite(const char* fileName, bool append = false);
   const U8* readLine();
   /// A copy of the next line, at most 511 characters, without moving.
   void peekLine(char* line, U32 size);
   bool isEOF() const { return mCurPos == mBufferSize; }
   void writeLine(const U8* line);
   void writeObject(SimObject* object, const U8* prepend = nullptr);
   void close();

private:
   std::vector<char> mFileBuffer;   ///< the whole file and a NUL; empty when none is open
   U32 mBufferSize;
   U32 mCurPos;
   FileStream mStream;
};
