/*
 * Gathers a scene graph's figures in one plain struct that can be zeroed in a single call, with
 * construction and reset both passing through the same private constructor.
 */
#pragma once
// Per-tick statistics of one scene graph.
#include "platform/types.h"

struct k2dDebugStats
{
   U32 objectsPotentialRender;
   U32 objectsActualRendered;
   F32 objectsHitPercRendered;
   U32 objectsLayerSorted;
   U32 objectPotentialCollisions;
   U32 objectActualCollisions;
   F32 objectHitPercCollisions;
   U32 objectContacts;
   U32 particlesFree;
   U32 particlesUsed;
   U32 particlePoolCapacity;
   U32 objectBinRelocations;
   U32 objectBinSearches;
   U32 objectBinCollisionSearches;

   k2dDebugStats() { reset(); }
   /// Zeroes every counter.
   void reset() { *this = k2dDebugStats(Zeroed()); }

private:
   // The tag picks the constructor that does the zeroing. reset() must use it, since the default
   // constructor calls reset() and would otherwise recurse without end.
   struct Zeroed {};
   explicit k2dDebugStats(Zeroed)
      : objectsPotentialRender(0), objectsActualRendered(0), objectsHitPercRendered(0), objectsLayerSorted(0),
        objectPotentialCollisions(0), objectActualCollisions(0), objectHitPercCollisions(0), objectContacts(0),
        particlesFree(0), particlesUsed(0), particlePoolCapacity(0), objectBinRelocations(0), objectBinSearches(0),
        objectBinCollisionSearches(0) {}
};
