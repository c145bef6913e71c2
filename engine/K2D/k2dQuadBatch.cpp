// The quad batch: the list the scene flushes after each layer.
#include "K2D/k2dQuadBatch.h"

static Vector<k2dQuadBatch *> &batchList()
{
   static Vector<k2dQuadBatch *> list;
   return list;
}

const U16 *k2dQuadBatch::getIndexTable()
{
   static U16 table[IndexedQuads * 6];
   static bool built = false;
   if (!built)
   {
      for (U32 k = 0; k < IndexedQuads; k++)
      {
         const U16 b = U16(k * 4);
         const U16 q[6] = {b, U16(b + 1), U16(b + 2), U16(b + 1), U16(b + 2), U16(b + 3)};
         for (U32 i = 0; i < 6; i++)
            table[k * 6 + i] = q[i];
      }
      built = true;
   }
   return table;
}

k2dQuadBatch::k2dQuadBatch() { getIndexTable(); }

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

void k2dQuadBatch::flush(bool reset)
{
   if (mQuads.empty())
      return;
   // stub: drawing the texture runs with GL client arrays arrives with the scene window's
   // rendering; nothing adds quads before then.
   if (reset)
      mQuads.clear();
}

void k2dQuadBatch::flushAll(bool reset)
{
   Vector<k2dQuadBatch *> &list = batchList();
   for (U32 i = 0; i < list.size(); i++)
      list[i]->flush(reset);
}

void k2dQuadBatch::addToBatchList(k2dQuadBatch *batch)
{
   batchList().push_back(batch);
}

k2dQuadBatch &k2dQuadBatch::getGlobalBatch()
{
   static k2dQuadBatch batch;
   return batch;
}
