// Random bytes as a ".dts" shape file; a shape that loads is walked through every lookup,
// every sequence's bit sets and its animated-texture set-up; then an instance animates every
// sequence at its start, middle and end, blends between two and fires their triggers.
#include <cstdint>

#include "quietEngine.h"
#include "shapeFuzz.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"

QUIET_FUZZ_INITIALIZE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   FuzzStream in(data, size);
   MemStream &stream = in.stream;
   TSShape *shape = TSShape::createFromStream(stream);
   if (!shape)
      return 0;
   for (U32 i = 0; i < shape->names.size(); i++)
   {
      (void)shape->lookupName(shape->nameAt(S32(i)));
      (void)shape->nodeByName(S32(i));
      (void)shape->detailByName(S32(i));
      (void)shape->sequenceByName(S32(i));
   }
   S32 sum = 0;
   for (const TSShape::Sequence &seq : shape->sequences)
      for (const TSBitSet *set : {&seq.rotationMatters, &seq.translationMatters, &seq.scaleMatters, &seq.decalMatters,
                                  &seq.iflMatters, &seq.visMatters, &seq.frameMatters, &seq.matFrameMatters})
         for (S32 i = set->firstSet(); i < TSBitSet::MaxBits; set->nextSet(i))
            sum += i + set->pastLastSet();
   for (TSMesh *mesh : shape->meshes)
      if (mesh)
         sum += mesh->countPolygons();
   shape->loadIflFrames(nullptr);
   sum += playShapeSequences(shape);
   delete shape;
   volatile S32 sink = 0;
   sink = sink + sum;
   return 0;
}
