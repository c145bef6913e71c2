// The quad batch: runs of quads with one texture and state drawn from client arrays.
#include "K2D/k2dQuadBatch.h"
#include "platform/platformGL.h"
#include "platform/profiler.h"
#include <vector>

namespace
{
   // The list is made on first use, so a batch added during static initialisation finds it ready.
   Vector<k2dQuadBatch *> &batchList()
   {
      static Vector<k2dQuadBatch *> list;
      return list;
   }
   bool gBatching = true;
   U32 gDrawCalls = 0;
   // Four corners of x, y, u and v.
   const U32 FloatsPerQuad = 16;
}

// Built once for the largest draw and shared by all batches. Quad 1 gives 4, 5, 6, 4, 6, 7; the
// last quad, 16382, ends with index 65531, which still fits a U16.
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

// Leaves the global list, so flushAll() cannot reach a destroyed batch. A batch that was not added
// is simply not found, and one match is enough because addToBatchList() refuses duplicates.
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

bool k2dQuadBatch::sameState(const State &a, const State &b)
{
   // The factors count only while blending is on, so two unblended quads with different factors
   // still share a run.
   return a.texture == b.texture && a.blending == b.blending &&
          (!a.blending || (a.srcBlend == b.srcBlend && a.dstBlend == b.dstBlend)) && a.colour == b.colour;
}

bool k2dQuadBatch::sameState(const Quad &a, const Quad &b)
{
   return sameState(State{a.texture, a.blending, a.srcBlend, a.dstBlend, a.colour},
                    State{b.texture, b.blending, b.srcBlend, b.dstBlend, b.colour});
}

F32 *k2dQuadBatch::reserveQuad(const State &state)
{
   // Just the last run is compared. States A, B, A make three runs, which keeps the draw order.
   if (mRuns.empty() || !sameState(mRuns.last().state, state))
      mRuns.push_back({state, mQuadCount, 0});
   mRuns.last().count++;
   // The array at least doubles when it is full: the third quad needs 48 floats and takes the size
   // from 32 to 64. The returned pointer is good until the next quad is reserved, as that may
   // resize the array.
   const U32 needed = (mQuadCount + 1) * FloatsPerQuad;
   if (needed > mVertices.size())
      mVertices.setSize(getMax(needed, mVertices.size() * 2));
   return mVertices.address() + FloatsPerQuad * mQuadCount++;
}

void k2dQuadBatch::add(const Quad &quad)
{
   F32 *v = reserveQuad(State{quad.texture, quad.blending, quad.srcBlend, quad.dstBlend, quad.colour});
   for (U32 c = 0; c < 4; c++)
   {
      v[0] = quad.corners[c].x;
      v[1] = quad.corners[c].y;
      v[2] = quad.frameCoords[c].x;
      v[3] = quad.frameCoords[c].y;
      v += 4;
   }
}

void k2dQuadBatch::addRect(const Point2F *corners, const State &state, F32 u0, F32 v0, F32 u1, F32 v1)
{
   F32 *v = reserveQuad(state);
   const F32 us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
   for (U32 c = 0; c < 4; c++)
   {
      v[0] = corners[c].x;
      v[1] = corners[c].y;
      v[2] = us[c];
      v[3] = vs[c];
      v += 4;
   }
}

// An empty batch returns before touching GL. Otherwise the state set here is put back at the end:
// arrays, texturing and blending off, modulate mode, white colour. Without reset the quads stay
// and are drawn again by the next flush.
void k2dQuadBatch::flush(bool reset)
{
   if (mQuadCount == 0)
      return;
   PROFILE_SCOPE(K2D_k2dQuadBatch_flush);
   const U16 *indices = getIndexTable();
   const F32 *vertices = mVertices.address();
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   // A white colour leaves the texels as they are, so batched runs of it take the texture
   // as it is instead of modulating (the same pixels, one multiply less a fragment for a
   // software rasteriser). Drawing quad by quad always modulates, so comparing the two
   // checks that.
   GLint envMode = 0;
   const U32 step = gBatching ? U32(MaxQuadsPerDraw) : 1u;
   const State *current = nullptr;
   for (const Run &run : mRuns)
   {
      // Only what differs from the run before is set again.
      const State &s = run.state;
      if (!current || s.texture != current->texture)
      {
         if (s.texture)
         {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, s.texture);
         }
         else
            glDisable(GL_TEXTURE_2D);
      }
      if (s.texture)
      {
         const GLint mode = gBatching && s.colour == ColorF(1, 1, 1, 1) ? GL_REPLACE : GL_MODULATE;
         if (mode != envMode)
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
         envMode = mode;
      }
      if (!current || s.blending != current->blending)
         (s.blending ? glEnable : glDisable)(GL_BLEND);
      // The factors are also sent when blending comes back on, because an unblended run does not
      // send its own.
      if (s.blending && (!current || !current->blending || s.srcBlend != current->srcBlend ||
                         s.dstBlend != current->dstBlend))
         glBlendFunc(GLenum(s.srcBlend), GLenum(s.dstBlend));
      if (!current || !(s.colour == current->colour))
         glColor4f(s.colour.red, s.colour.green, s.colour.blue, s.colour.alpha);
      current = &s;
      // A run of 40000 quads takes three calls, of 16383, 16383 and 7234 quads. With batching off
      // the step is one quad.
      for (U32 done = 0; done < run.count; done += step)
      {
         // The array pointers move to the first quad of this call, so the indices can start from 0
         // each time and one table serves any position.
         const F32 *v = vertices + FloatsPerQuad * (run.first + done);
         glVertexPointer(2, GL_FLOAT, 16, v);
         glTexCoordPointer(2, GL_FLOAT, 16, v + 2);
         glDrawElements(GL_TRIANGLES, GLsizei(getMin(step, run.count - done) * 6), GL_UNSIGNED_SHORT, indices);
         gDrawCalls++;
      }
   }
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisableClientState(GL_VERTEX_ARRAY);
   if (envMode == GL_REPLACE)
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
   glColor4f(1, 1, 1, 1);
   if (reset)
   {
      // The vertex array keeps its size for the next quads.
      mRuns.clear();
      mQuadCount = 0;
   }
}

void k2dQuadBatch::flushAll(bool reset, bool submit)
{
   Vector<k2dQuadBatch *> &list = batchList();
   // Called for its side effect: the first call creates the global batch and puts it on the list.
   getGlobalBatch();
   bool drew = false;
   for (U32 i = 0; i < list.size(); i++)
   {
      // Asked before the flush, since a reset sets the count to zero.
      drew = drew || list[i]->getQuadCount() > 0;
      list[i]->flush(reset);
   }
   if (submit && drew)
      glFlush();
}

void k2dQuadBatch::addToBatchList(k2dQuadBatch *batch)
{
   Vector<k2dQuadBatch *> &list = batchList();
   // A batch listed twice would be drawn twice by flushAll() when reset is false.
   for (k2dQuadBatch *b : list)
      if (b == batch)
         return;
   list.push_back(batch);
}

k2dQuadBatch &k2dQuadBatch::getGlobalBatch()
{
   // Made once and not deleted here, so its destructor does not walk the list at program exit.
   static k2dQuadBatch *batch = [] {
      k2dQuadBatch *b = new k2dQuadBatch;
      addToBatchList(b);
      return b;
   }();
   return *batch;
}
