// The quad batch: runs of quads with one texture and state drawn from client arrays.
#include "K2D/k2dQuadBatch.h"
#include "platform/platformGL.h"
#include "platform/profiler.h"
#include <vector>

namespace
{
   Vector<k2dQuadBatch *> &batchList()
   {
      static Vector<k2dQuadBatch *> list;
      return list;
   }
   bool gBatching = true;
   U32 gDrawCalls = 0;
}

const U16 *k2dQuadBatch::getIndexTable()
{
   static std::vector<U16> table;
   if (table.empty())
   {
      table.reserve(MaxQuadsPerDraw * 6);
      for (U32 k = 0; k < MaxQuadsPerDraw; k++)
      {
         const U16 b = U16(k * 4);
         const U16 q[6] = {b, U16(b + 1), U16(b + 2), b, U16(b + 2), U16(b + 3)};
         for (U32 i = 0; i < 6; i++)
            table.push_back(q[i]);
      }
   }
   return table.data();
}

k2dQuadBatch::k2dQuadBatch() {}

k2dQuadBatch::~k2dQuadBatch()
{
   Vector<k2dQuadBatch *> &list = batchList();
   for (U32 i = 0; i < list.size(); i++)
      if (list[i] == this)
      {
         list.erase(i);
         break;
      }
}

void k2dQuadBatch::setBatching(bool on) { gBatching = on; }
bool k2dQuadBatch::getBatching() { return gBatching; }
U32 k2dQuadBatch::getDrawCalls() { return gDrawCalls; }
void k2dQuadBatch::resetDrawCalls() { gDrawCalls = 0; }

bool k2dQuadBatch::sameState(const Quad &a, const Quad &b)
{
   return a.texture == b.texture && a.blending == b.blending &&
          (!a.blending || (a.srcBlend == b.srcBlend && a.dstBlend == b.dstBlend)) && a.colour == b.colour;
}

void k2dQuadBatch::drawRun(const Quad *quads, U32 count)
{
   const Quad &q0 = quads[0];
   if (q0.texture)
   {
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, q0.texture);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   }
   else
      glDisable(GL_TEXTURE_2D);
   if (q0.blending)
   {
      glEnable(GL_BLEND);
      glBlendFunc(GLenum(q0.srcBlend), GLenum(q0.dstBlend));
   }
   else
      glDisable(GL_BLEND);
   glColor4f(q0.colour.red, q0.colour.green, q0.colour.blue, q0.colour.alpha);

   // Position and frame coordinate interleaved: x, y, u, v (16 bytes a vertex).
   mVertices.setSize(count * 16);
   F32 *v = mVertices.address();
   for (U32 i = 0; i < count; i++)
      for (U32 c = 0; c < 4; c++)
      {
         *v++ = quads[i].corners[c].x;
         *v++ = quads[i].corners[c].y;
         *v++ = quads[i].frameCoords[c].x;
         *v++ = quads[i].frameCoords[c].y;
      }
   glEnableClientState(GL_VERTEX_ARRAY);
   glVertexPointer(2, GL_FLOAT, 16, mVertices.address());
   if (q0.texture)
   {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(2, GL_FLOAT, 16, mVertices.address() + 2);
   }
   glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT, getIndexTable());
   gDrawCalls++;
   if (q0.texture)
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisableClientState(GL_VERTEX_ARRAY);
}

void k2dQuadBatch::flush(bool reset)
{
   if (mQuads.empty())
      return;
   PROFILE_SCOPE(K2D_k2dQuadBatch_flush);
   const U32 n = mQuads.size();
   U32 start = 0;
   while (start < n)
   {
      U32 end = start + 1;
      if (gBatching)
         while (end < n && end - start < MaxQuadsPerDraw && sameState(mQuads[start], mQuads[end]))
            end++;
      drawRun(&mQuads[start], end - start);
      start = end;
   }
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
   glColor4f(1, 1, 1, 1);
   if (reset)
      mQuads.clear();
}

void k2dQuadBatch::flushAll(bool reset)
{
   Vector<k2dQuadBatch *> &list = batchList();
   getGlobalBatch();
   for (U32 i = 0; i < list.size(); i++)
      list[i]->flush(reset);
}

void k2dQuadBatch::addToBatchList(k2dQuadBatch *batch)
{
   Vector<k2dQuadBatch *> &list = batchList();
   for (k2dQuadBatch *b : list)
      if (b == batch)
         return;
   list.push_back(batch);
}

k2dQuadBatch &k2dQuadBatch::getGlobalBatch()
{
   static k2dQuadBatch *batch = [] {
      k2dQuadBatch *b = new k2dQuadBatch;
      addToBatchList(b);
      return b;
   }();
   return *batch;
}
