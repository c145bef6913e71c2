#pragma once
// A batch of textured quads drawn in texture runs. The scene flushes every batch after
// each layer it draws; no scene code fills one yet, so a flush finds nothing to draw.
#include "core/tVector.h"
#include "math/mPoint.h"

class SimObject;

class k2dQuadBatch
{
public:
   enum { MaxVertices = 4092, IndexedQuads = 228 };

   struct Quad
   {
      Point2F corners[4];
      SimObject *imageMap;
      U32 frame;
   };

   k2dQuadBatch();
   virtual ~k2dQuadBatch();

   /// Draws the quads (none are ever added yet) and, with reset, empties the batch.
   void flush(bool reset);
   /// Flushes every batch of the global list.
   static void flushAll(bool reset);
   /// Adds a batch to the global list (the static sprite type adds the program's batch).
   static void addToBatchList(k2dQuadBatch *batch);
   /// The program's one batch.
   static k2dQuadBatch &getGlobalBatch();
   /// The shared index table: quad k uses 4k, 4k+1, 4k+2, 4k+1, 4k+2, 4k+3.
   static const U16 *getIndexTable();

   U32 getQuadCount() const { return mQuads.size(); }

private:
   Vector<Quad> mQuads;
};
