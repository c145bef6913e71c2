#pragma once
// Scene and copy files: a growable memory stream that the blocks are written into, and the
// file commit that puts the bytes in place only when the whole write succeeded (a temporary
// file beside the target, renamed over it).
#include "core/stream.h"
#include "math/mPoint.h"

#include <cmath>

class SimObject;

#include <string>
#include <vector>

/// A stream over a byte vector that grows as it is written; reads stop at its end.
class k2dMemoryStream : public Stream
{
public:
   k2dMemoryStream() { setStatus(Ok); }
   k2dMemoryStream(const void *data, U32 size)
      : mBytes(static_cast<const U8 *>(data), static_cast<const U8 *>(data) + size)
   {
      setStatus(Ok);
   }
   bool readBytes(U32 size, void *dst) override;
   bool writeBytes(U32 size, const void *src) override;
   bool supports(U32) const override { return true; }
   U32 getPosition() const override { return mPosition; }
   bool setPosition(U32 pos) override;
   U32 getStreamSize() override { return U32(mBytes.size()); }
   const std::vector<U8> &getBytes() const { return mBytes; }

private:
   std::vector<U8> mBytes;
   U32 mPosition = 0;
};

namespace k2dStream
{
/// Reads plain values in order; the first failure sticks, and a non-finite float is noted.
struct FieldReader
{
   Stream &s;
   bool ok = true;
   bool finite = true;
   void f(F32 &v)
   {
      ok = ok && s.read(&v);
      if (ok && !std::isfinite(v))
         finite = false;
   }
   void p(Point2F &v) { f(v.x); f(v.y); }
   void b(bool &v) { ok = ok && s.read(&v); }
   void u(U32 &v) { ok = ok && s.read(&v); }
   void skipF()
   {
      F32 ignored = 0;
      f(ignored);
   }
};

/// A file name expanded like a script file name (the name itself when it does not expand).
std::string expandScriptName(const char *fileName);
/// The place on disk a file name may be written to ("" when it may not be written).
std::string writeTarget(const char *fileName);
/// Writes the bytes to a temporary file beside target and renames it over target; the
/// old file stays untouched on any failure. fileName (as given) is registered with the
/// resource manager afterwards so that it can be opened again.
bool commitFile(const char *fileName, const std::string &target, const std::vector<U8> &bytes);
/// Sets (or, for "", removes) a dynamic field whatever the object's field-access flags.
void setDynamicField(SimObject *object, const char *name, const char *value);
/// A dynamic field's value ("" when absent).
const char *getDynamicField(SimObject *object, const char *name);
} // namespace k2dStream
