#pragma once
// A batch of textured quads. Drawable scene objects submit quads (corners, texture, frame
// coordinates, blend state, colour) instead of drawing them; a flush draws every run of
// consecutive quads that share texture, blend state and colour with one call from client
// arrays (position and frame coordinate interleaved, 16 bytes a vertex, U16 indices, texture
// modulated by the colour). The scene flushes after each layer, and before any object draws
// directly, so the draw order is kept. Quads go straight into the vertex array as they are
// added; the runs are found as they come.
#include "core/color.h"
#include "core/tVector.h"
#include "math/mPoint.h"

class k2dQuadBatch
{
public:
   /// Quads one draw call can index with U16 indices (four vertices a quad).
   enum { MaxQuadsPerDraw = 16383 };
   /// A scene hands its batches to GL (flush and glFlush) once this many quads wait, so the
   /// rasteriser starts on them while the rest of the frame is prepared.
   enum { EarlyFlushQuads = 4096 };

   /// What a run of quads shares.
   struct State
   {
      U32 texture;             ///< GL texture name (0: untextured)
      bool blending;           ///< blending on with the two factors, else off
      S32 srcBlend, dstBlend;  ///< GL blend factors
      ColorF colour;           ///< the colour the texture is modulated by
   };

   struct Quad
   {
      Point2F corners[4];      ///< in draw order around the quad
      U32 texture;             ///< GL texture name (0: untextured)
      Point2F frameCoords[4];  ///< texture coordinates of the corners
      bool blending;           ///< blending on with the two factors, else off
      S32 srcBlend, dstBlend;  ///< GL blend factors
      ColorF colour;           ///< the colour the texture is modulated by
   };

   k2dQuadBatch();
   virtual ~k2dQuadBatch();

   void add(const Quad &quad);
   /// Adds a quad whose corners take the frame rectangle's corners (u0,v0) (u1,v0) (u1,v1)
   /// (u0,v1) in order.
   void addRect(const Point2F *corners, const State &state, F32 u0, F32 v0, F32 u1, F32 v1);
   /// Draws the quads run by run and, with reset, empties the batch.
   void flush(bool reset);
   /// Flushes every batch of the global list; with submit, GL starts on them at once.
   static void flushAll(bool reset, bool submit = false);
   /// Adds a batch to the global list (the global batch is on it from the start).
   static void addToBatchList(k2dQuadBatch *batch);
   /// The program's one batch.
   static k2dQuadBatch &getGlobalBatch();
   /// The shared index table: quad k uses 4k, 4k+1, 4k+2, 4k, 4k+2, 4k+3.
   static const U16 *getIndexTable();
   /// With batching off every quad is drawn with its own call (the same triangles).
   static void setBatching(bool on);
   static bool getBatching();
   /// Draw calls issued by flushes since the last reset.
   static U32 getDrawCalls();
   static void resetDrawCalls();
   /// True when two quads draw with the same texture, blend state and colour.
   static bool sameState(const Quad &a, const Quad &b);
   static bool sameState(const State &a, const State &b);

   U32 getQuadCount() const { return mQuadCount; }

private:
   struct Run
   {
      State state;
      U32 first, count;   ///< quads
   };
   /// The vertices of the next quad, in a run of the state (a new run when it differs).
   F32 *reserveQuad(const State &state);
   Vector<Run> mRuns;
   Vector<F32> mVertices;   ///< x, y, u, v for each corner of each quad
   U32 mQuadCount = 0;
};
