// Random bytes as a ".dts" shape file; a shape that loads is walked through every lookup,
// every sequence's bit sets and its animated-texture set-up; then an instance animates every
// sequence at its start, middle and end, blends between two and fires their triggers, and
// draws every detail on the GL binding's stubs (with and without multitexturing) and fills
// every mesh's shadow mask.
#include <cstdint>
#include <vector>

#include "platform/platformGL.h"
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
   {
      TSShapeInstance inst(shape, false);
      const GLCapabilities saved = gGLState;
      for (bool multitexture : {false, true})
      {
         gGLState.multitexture = gGLState.textureEnvCombine = multitexture;
         gGLState.maxTextureUnits = multitexture ? 4 : 1;
         for (S32 d = 0; d < S32(shape->details.size()); d++)
            for (F32 intra : {0.0f, 0.3f, 1.0f})
            {
               inst.setCurrentDetail(d, intra);
               inst.render();
            }
      }
      gGLState = saved;
      // Shadow masks of every mesh: vertices scaled into a 64 x 64 mask.
      std::vector<U32> mask(64 * 64 / 32, 0);
      MatrixF toMask(true);
      toMask.scale(Point3F(16.0f, 16.0f, 16.0f));
      toMask.setPosition(Point3F(32.0f, 32.0f, 0.0f));
      for (TSMesh *mesh : shape->meshes)
         if (mesh && mesh->getMeshType() != TSMesh::DecalMeshType)
            mesh->rasterizeShadow(0, toMask, 64, mask.data(), shape->materialList);
   }
   delete shape;
   volatile S32 sink = 0;
   sink = sink + sum;
   return 0;
}
