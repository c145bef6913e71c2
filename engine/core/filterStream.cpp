// Filter streams forward to the stream they wrap.
#include "core/filterStream.h"

bool FilterStream::readBytes(U32 size, void* dst)
{
   Stream* s = getStream();
   // With no inner stream attached, the read fails and reports Closed.
   if (!s) { m_streamStatus = Closed; return false; }
   bool r = s->readBytes(size, dst);
   // Mirrors the inner status even after a failed read, so callers can see EOS on this stream.
   m_streamStatus = s->getStatus();
   return r;
}

// Refuses without touching the inner stream or the status; a subclass that writes must override
// this.
bool FilterStream::writeBytes(U32, const void*)
{
   return false;
}

bool FilterStream::supports(U32 bits) const
{
   Stream* s = const_cast<FilterStream*>(this)->getStream();
   return s ? s->supports(bits) : false;
}

U32 FilterStream::getPosition() const
{
   Stream* s = const_cast<FilterStream*>(this)->getStream();
   return s ? s->getPosition() : 0;
}

bool FilterStream::setPosition(U32 pos)
{
   Stream* s = getStream();
   return s ? s->setPosition(pos) : false;
}

U32 FilterStream::getStreamSize()
{
   Stream* s = getStream();
   return s ? s->getStreamSize() : 0;
}
