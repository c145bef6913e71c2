#pragma once
// A shape's material list: the names and textures of the engine's material list plus, per
// material, flags, reflectance/bump/detail map links, a detail-texture scale and a reflection
// amount. Read at the end of a ".dts" file; animated-texture frames are appended to it.
#include "core/tVector.h"
#include "dgl/materialList.h"

class TSMaterialList : public MaterialList
{
   typedef MaterialList Parent;

public:
   enum
   {
      S_Wrap = 0x1,
      T_Wrap = 0x2,
      Translucent = 0x4,
      Additive = 0x8,
      Subtractive = 0x10,
      SelfIlluminating = 0x20,
      NeverEnvMap = 0x40,
      NoMipMap = 0x80,
      MipMap_ZeroBorder = 0x100,
      IflMaterial = 0x8000000,
      IflFrame = 0x10000000,
      DetailMapOnly = 0x20000000,
      BumpMapOnly = 0x40000000,
      ReflectanceMapOnly = 0x80000000,
      AuxiliaryMap = DetailMapOnly | BumpMapOnly | ReflectanceMapOnly,
   };

   TSMaterialList() {}
   TSMaterialList(const TSMaterialList& other);
   ~TSMaterialList() override;

   /// The names (binary or text form), then the per-material arrays present at the shape
   /// file's version (TSShape::smReadVersion). True when the stream is still good.
   bool read(Stream& stream);
   /// Chooses the texture type from the material's flags (0x80: 0, else 0x100: 11, else 4).
   void loadMaterial(U32 index, const char* path = nullptr) override;
   void clear() override;

   /// Appends a material; a reflectance map of -1 becomes the new material's own index.
   U32 addMaterial(const char* name, U32 flags, S32 reflectanceMap, S32 bumpMap, S32 detailMap,
                   F32 detailScale = 1.0f, F32 reflectionAmount = 1.0f);
   /// Material slot shows the texture and name of material frame (animated textures).
   void useFrameTexture(U32 slot, U32 frame);

   U32 getFlags(U32 index) const { return index < mFlags.size() ? mFlags[index] : 0; }
   void setFlags(U32 index, U32 flags) { if (index < mFlags.size()) mFlags[index] = flags; }
   S32 getReflectanceMap(U32 index) const { return index < mReflectanceMaps.size() ? mReflectanceMaps[index] : -1; }
   S32 getBumpMap(U32 index) const { return index < mBumpMaps.size() ? mBumpMaps[index] : -1; }
   S32 getDetailMap(U32 index) const { return index < mDetailMaps.size() ? mDetailMaps[index] : -1; }
   F32 getDetailScale(U32 index) const { return index < mDetailScales.size() ? mDetailScales[index] : 1.0f; }
   F32 getReflectionAmount(U32 index) const { return index < mReflectionAmounts.size() ? mReflectionAmounts[index] : 1.0f; }
   /// The linked material's texture, or null when there is no link.
   TextureRef* getReflectanceMapTexture(U32 index) { return linked(getReflectanceMap(index)); }
   TextureRef* getBumpMapTexture(U32 index) { return linked(getBumpMap(index)); }
   TextureRef* getDetailMapTexture(U32 index) { return linked(getDetailMap(index)); }

private:
   TextureRef* linked(S32 index) { return index >= 0 && U32(index) < size() ? &getMaterial(U32(index)) : nullptr; }

   Vector<U32> mFlags;
   Vector<S32> mReflectanceMaps;
   Vector<S32> mBumpMaps;
   Vector<S32> mDetailMaps;
   Vector<F32> mDetailScales;
   Vector<F32> mReflectionAmounts;
};
