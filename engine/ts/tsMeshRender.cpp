// Drawing meshes: vertex arrays straight from the shape's arrays, billboard facing, merge
// morphing between detail levels, the sorted meshes' cluster walk, and the material state
// (texturing, blending, depth writes, detail textures, fades) switched between primitives;
// shadow masks through the bit renderer.
#include "ts/tsMesh.h"

#include <cmath>

#include "core/bitRender.h"
#include "dgl/dgl.h"
#include "platform/platformGL.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeInstance.h"

namespace
{
typedef TSShapeInstance::RenderState RenderState;
RenderState& rs() { return TSShapeInstance::smRenderState; }

/// The merge buffers (positions and texture coordinates) and the normals saved while a
/// mesh draws with blended merge normals: scratch shared by every mesh.
struct MergeScratch
{
   // A mesh's saved range starts at its mergeBufferStart, so meshes with different starts can be
   // morphed at the same time. tverts is grown together with this array, which is why applyMerge
   // tests the size of verts alone.
   Vector<Point3F> verts;
   Vector<Point2F> tverts;
   // Filled from index 0 by each drawMesh call and copied back before that call returns, so it
   // holds the normals of one mesh at a time and needs no start offset.
   Vector<Point3F> norms;
};
MergeScratch gMerge;

// Looks at the TypeBits alone, so the whole matIndex word of a primitive can be passed. A type
// that is neither strip nor fan is drawn as separate triangles.
GLenum primitiveMode(U32 word)
{
   switch (word & TSMesh::TypeBits)
   {
   case TSMesh::Strip: return GL_TRIANGLE_STRIP;
   case TSMesh::Fan: return GL_TRIANGLE_FAN;
   default: return GL_TRIANGLES;
   }
}

// True for the two methods that add the detail texture while the base texture is drawn. With other
// methods the second unit's arrays, texture and matrix are left untouched.
bool usesDetailUnit()
{
   return rs().detailMethod == TSShapeInstance::DetailOnePass || rs().detailMethod == TSShapeInstance::DetailOnePassFade;
}

// Chooses the unit that binds, texture environments and the texture matrix act on. The material
// functions that switch away return to baseUnit, since later binds assume it; the loop in
// endMaterials finishes on unit 0 instead. Without multitexture there is one unit, and calling the
// extension function would be an error.
void activeUnit(S32 unit)
{
   if (dgl::canUseMultitexture())
      glActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
}

// The client side has its own current unit: glTexCoordPointer and the texture coordinate array
// switch follow this one, not the one activeUnit sets. Both have to be moved when a unit is set
// up.
void clientUnit(S32 unit)
{
   if (dgl::canUseMultitexture())
      glClientActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
}

void setColour()
{
   // The alpha is sent twice because unlit drawing takes it from the current colour, while lit
   // drawing takes it from the diffuse material. selectMaterial can switch lighting between
   // primitives, so both must agree.
   const F32 a = rs().colourAlpha;
   const GLfloat colour[4] = {1, 1, 1, a};
   glColor4f(1, 1, 1, a);
   glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
}

/// The colour alpha from its factors; the colour is set again when it moved by more than
/// 0.001.
void updateColourAlpha()
{
   RenderState& r = rs();
   const F32 alpha = r.fadeAlpha * r.reflectionFactor * r.translucencyFactor * r.alwaysAlphaValue;
   // Both differences are tested because the alpha may move either way. With fade 0.5,
   // translucency 0.8 and the other factors 1, the product is 0.4; if colourAlpha is already 0.4
   // no GL call is made.
   if (alpha - r.colourAlpha > 0.001f || r.colourAlpha - alpha > 0.001f)
   {
      r.colourAlpha = alpha;
      setColour();
   }
}

/// The texture matrix of the active unit scales by s (identity for 1).
void setTextureScale(F32 s)
{
   // The matrix mode is put back to modelview afterwards, because the billboard and scale code
   // calls glScalef without choosing a mode itself.
   glMatrixMode(GL_TEXTURE);
   glLoadIdentity();
   if (s != 1.0f)
      glScalef(s, s, s);
   glMatrixMode(GL_MODELVIEW);
}

/// Puts the detail scale of material index into the active unit's texture matrix when it
/// differs from the current one by more than 0.001.
void applyDetailScale(TSMaterialList* materials, U32 index)
{
   const F32 scale = materials ? materials->getDetailScale(index) : 1.0f;
   // detailScale remembers what the texture matrix holds, so equal scales in a row cost nothing.
   // The unit that carries the detail texture must be active here, or the scale would go to
   // another unit while the cache says it is in place.
   if (scale - rs().detailScale > 0.001f || rs().detailScale - scale > 0.001f)
   {
      setTextureScale(scale);
      rs().detailScale = scale;
   }
}

void bindTexture(TextureRef* texture)
{
   glBindTexture(GL_TEXTURE_2D, texture ? texture->getGLName() : 0);
}

GLint wrapMode(bool repeat)
{
   if (repeat)
      return GL_REPEAT;
   // Plain GL_CLAMP may mix the border colour into edge texels when filtering, so it is the
   // fallback for drivers that lack clamping to the edge.
   return dgl::clampToEdgeSupported() ? GL_CLAMP_TO_EDGE : GL_CLAMP;
}

/// The lighting unit of the faded one-pass method: the previous result alone for a
/// self-illuminating material, else modulated by the lit colour.
void setLightingUnit(bool selfIlluminating)
{
   activeUnit(rs().baseUnit + 1);
   // Changes just the colour combine of this unit; the sources set by beginMaterials stay. With
   // GL_REPLACE the first source, the previous unit's result, passes through and the lit colour
   // drops out.
   glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_EXT, selfIlluminating ? GL_REPLACE : GL_MODULATE);
   activeUnit(rs().baseUnit);
}

/// The vertex, normal and texture-coordinate arrays of one draw (texture coordinates also
/// on the detail unit for the one-pass methods), locked when compiled arrays exist.
void setArrays(const Point3F* verts, const Point3F* norms, const Point2F* tverts, S32 count)
{
   // The pointers already point at the chosen frame, so the indices of the primitives count from
   // that frame's first vertex.
   glVertexPointer(3, GL_FLOAT, 0, verts);
   glNormalPointer(GL_FLOAT, 0, norms);
   if (usesDetailUnit())
   {
      // The detail unit reads the same coordinates as the base unit. Its different tiling comes
      // from the texture matrix, which applyDetailScale sets.
      clientUnit(rs().detailUnit);
      glTexCoordPointer(2, GL_FLOAT, 0, tverts);
      clientUnit(rs().baseUnit);
   }
   glTexCoordPointer(2, GL_FLOAT, 0, tverts);
   // A lock tells the driver that these count vertices won't change, so each setArrays needs its
   // unlockArrays before the arrays are written again. drawMesh puts its normals back after
   // unlocking for this reason.
   if (dgl::canUseCompiledArrays())
      glLockArraysEXT(0, count);
}

void unlockArrays()
{
   if (dgl::canUseCompiledArrays())
      glUnlockArraysEXT();
}

/// The target of merge vertex k: a vertex below the merge range, or a saved merge vertex.
template <class T> const T& mergeTarget(const TSArray<T>& array, const Vector<T>& saved, S32 savedStart, S32 firstMerge,
                                       U16 target)
{
   // Merge vertices may be blended already, so a target among them is read from the saved copy.
   // With 100 vertices of which 20 merge, firstMerge is 80: target 12 reads array[12], while
   // target 85 reads saved[savedStart + 5].
   return target < firstMerge ? array[target] : saved[savedStart + (target - firstMerge)];
}
}

TSShapeInstance::RenderState TSShapeInstance::smRenderState;

//-----------------------------------------------------------------------------
// Material state
//-----------------------------------------------------------------------------

void TSMesh::beginMaterials()
{
   // Puts GL and the cached render state into one known starting point. selectMaterial sends
   // differences from this state, so it has to run before the first drawMesh, and endMaterials
   // must follow with detailMethod unchanged, because that decides which units are cleaned up.
   RenderState& r = rs();
   r.fadeAlpha = r.reflectionFactor = r.translucencyFactor = r.colourAlpha = 1.0f;
   r.detailScale = 1.0f;
   r.fading = false;

   // The detail unit multiplies the result so far by the detail texel and doubles it, so mid grey
   // changes nothing: 0.6 x 0.5 x 2 = 0.6. Alpha passes through from the previous unit, which
   // keeps the detail texture out of the blending.
   if (r.detailMethod == TSShapeInstance::DetailOnePass)
   {
      clientUnit(r.detailUnit);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      clientUnit(r.baseUnit);
      activeUnit(r.detailUnit);
      glEnable(GL_TEXTURE_2D);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_EXT);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_EXT, GL_MODULATE);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_EXT, GL_PREVIOUS_EXT);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_EXT, GL_SRC_COLOR);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_EXT, GL_TEXTURE);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_EXT, GL_SRC_COLOR);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_EXT, GL_REPLACE);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_EXT, GL_PREVIOUS_EXT);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_EXT, GL_SRC_ALPHA);
      glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_EXT, 2.0f);
      activeUnit(r.baseUnit);
   }
   else if (r.detailMethod == TSShapeInstance::DetailOnePassFade)
   {
      // Unit 0: the detail texel toward mid grey by the fade; unit 1: times the base texture,
      // doubled; unit 2: times the lit colour.
      clientUnit(r.detailUnit);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      clientUnit(r.baseUnit);
      activeUnit(r.detailUnit);
      glEnable(GL_TEXTURE_2D);
      // texel x fade + grey x (1 - fade): the constant's colour is the grey, its alpha the fade.
      const GLfloat constant[4] = {0.5f, 0.5f, 0.5f, r.detailFade};
      glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_EXT);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_EXT, GL_INTERPOLATE_EXT);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_EXT, GL_TEXTURE);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_EXT, GL_SRC_COLOR);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_EXT, GL_CONSTANT_EXT);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_EXT, GL_SRC_COLOR);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB_EXT, GL_CONSTANT_EXT);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB_EXT, GL_SRC_ALPHA);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_EXT, GL_REPLACE);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_EXT, GL_CONSTANT_EXT);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_EXT, GL_SRC_ALPHA);

      activeUnit(r.baseUnit);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_EXT);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_EXT, GL_MODULATE);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_EXT, GL_PREVIOUS_EXT);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_EXT, GL_SRC_COLOR);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_EXT, GL_TEXTURE);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_EXT, GL_SRC_COLOR);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_EXT, GL_REPLACE);
      // Alpha is taken afresh from the base texture, because the previous unit's alpha is the fade
      // constant and would otherwise end up in the translucency.
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_EXT, GL_TEXTURE);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_EXT, GL_SRC_ALPHA);
      // The doubling makes up for the mid grey that the detail fades toward. At fade 0.5 a texel
      // of 0.8 becomes 0.8 x 0.5 + 0.5 x 0.5 = 0.65, so the base colour is scaled by 1.3; at fade
      // 0 it is scaled by exactly 1.
      glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_EXT, 2.0f);

      activeUnit(r.baseUnit + 1);
      glEnable(GL_TEXTURE_2D);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_EXT);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_EXT, GL_MODULATE);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_EXT, GL_PREVIOUS_EXT);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_EXT, GL_SRC_COLOR);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_EXT, GL_PRIMARY_COLOR_EXT);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_EXT, GL_SRC_COLOR);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_EXT, GL_MODULATE);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_EXT, GL_PREVIOUS_EXT);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_EXT, GL_SRC_ALPHA);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA_EXT, GL_PRIMARY_COLOR_EXT);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA_EXT, GL_SRC_ALPHA);
      activeUnit(r.baseUnit);
   }

   // These two values describe the GL state set below: no texture, no blending, depth writes on,
   // normal blend function. If one of those calls changes, the flags must change with it, as
   // selectMaterial skips whatever it believes is already set.
   r.materialWord = NoMaterial;
   r.materialFlags = TSMaterialList::S_Wrap | TSMaterialList::T_Wrap;
   glEnable(GL_CULL_FACE);
   glFrontFace(GL_CW);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_NORMAL_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   // The faded method has just given the base unit a combine environment, which this call would
   // overwrite.
   if (r.detailMethod != TSShapeInstance::DetailOnePassFade)
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glDisable(GL_BLEND);
   glDepthMask(GL_TRUE);
   // Noted before any material can turn lighting off. selectMaterial and endMaterials use it so
   // that they never switch lighting on for a caller who draws without it.
   r.lightingWasOn = glIsEnabled(GL_LIGHTING) != 0;
   setColour();
   glDisable(GL_TEXTURE_2D);
}

// Switches GL from the cached material to the one in word. The texture, wrap modes, detail texture
// and reflection are set on each call, while blending, depth writes and lighting are touched only
// where the flags differ from the cached ones. Callers compare the word with materialWord first,
// so a run of primitives with one material gets here once.
void TSMesh::selectMaterial(U32 word, TSMaterialList* materials)
{
   RenderState& r = rs();
   // True when either the old or the new word has no material, which are the cases where texturing
   // has to be switched. If the new one has a material, the old one had none and texturing is
   // turned on.
   if ((word | r.materialWord) & NoMaterial)
   {
      if (word & NoMaterial)
      {
         glDisable(GL_TEXTURE_2D);
         glDisable(GL_BLEND);
         glDepthMask(GL_TRUE);
         // Clearing the bit records that blending was turned off here. Without it a translucent
         // material that follows might show no change in its flags and would be drawn opaque.
         r.materialFlags &= ~U32(TSMaterialList::Translucent);
         r.materialWord = word & ~TypeBits;
         return;
      }
      glEnable(GL_TEXTURE_2D);
   }

   const U32 index = word & MatIndexMask;
   U32 flags = materials ? materials->getFlags(index) : 0;
   // While a fade or forced alpha is on, opaque materials are blended as well; otherwise the alpha
   // from updateColourAlpha would have no visible effect.
   if (r.alwaysAlpha || r.fading)
      flags |= TSMaterialList::Translucent;
   // NeverEnvMap is left out because it has no GL state of its own: it only affects the reflection
   // factor, which is worked out again below on each call.
   const U32 changed = (r.materialFlags ^ flags) & ~U32(TSMaterialList::NeverEnvMap);
   r.materialFlags = flags;
   r.materialWord = word & ~TypeBits;
   // An index past the end of the list gives a null texture, which bindTexture turns into texture
   // 0.
   TextureRef* texture = materials && index < materials->size() ? &materials->getMaterial(index) : nullptr;
   bindTexture(texture);
   if (r.detailMethod == TSShapeInstance::DetailOnePassFade)
   {
      // The lighting unit needs a texture to take part.
      activeUnit(r.baseUnit + 1);
      bindTexture(texture);
      activeUnit(r.baseUnit);
   }

   if (changed)
   {
      if (flags & TSMaterialList::Translucent)
      {
         glEnable(GL_BLEND);
         // Blended surfaces are still tested against depth but do not write it, so a translucent
         // surface drawn later behind this one is not cut away.
         glDepthMask(GL_FALSE);
      }
      else
      {
         glDisable(GL_BLEND);
         glDepthMask(GL_TRUE);
      }
      // The blend function is kept apart from the blend switch: going from opaque to plain
      // translucent leaves it alone. If a material has both bits, Additive wins.
      if (changed & (TSMaterialList::Additive | TSMaterialList::Subtractive))
      {
         if (flags & TSMaterialList::Additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
         else if (flags & TSMaterialList::Subtractive)
            glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
         else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      }
      if (changed & TSMaterialList::SelfIlluminating)
      {
         const bool self = flags & TSMaterialList::SelfIlluminating;
         if (r.detailMethod == TSShapeInstance::DetailOnePassFade)
            setLightingUnit(self);
         if (self)
            glDisable(GL_LIGHTING);
         else if (r.lightingWasOn)
            glEnable(GL_LIGHTING);
      }
   }

   // Wrap modes belong to the bound texture object and not to the unit, so they are set after each
   // bind instead of under the flag comparison.
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapMode(flags & TSMaterialList::S_Wrap));
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapMode(flags & TSMaterialList::T_Wrap));

   if (usesDetailUnit())
   {
      activeUnit(r.detailUnit);
      TextureRef* detail = materials ? materials->getDetailMapTexture(index) : nullptr;
      if (detail && *detail)
      {
         glEnable(GL_TEXTURE_2D);
         bindTexture(detail);
         // Called while the detail unit is active, so the scale reaches its matrix and not that of
         // the base texture.
         applyDetailScale(materials, index);
      }
      else
         glDisable(GL_TEXTURE_2D);
      activeUnit(r.baseUnit);
   }

   // NeverEnvMap, or having no list, gives the neutral factor 1. The product must be updated here
   // because the reflection amount may differ from one material to the next.
   r.reflectionFactor = (flags & TSMaterialList::NeverEnvMap) || !materials ? 1.0f : materials->getReflectionAmount(index);
   updateColourAlpha();
}

void TSMesh::endMaterials()
{
   RenderState& r = rs();
   if (usesDetailUnit())
   {
      // Every unit used goes back to plain texturing, off, without its arrays.
      const S32 last = r.detailMethod == TSShapeInstance::DetailOnePassFade ? r.baseUnit + 1 : r.detailUnit;
      // Counts down so that unit 0 is active on both the server and the client side when the loop
      // ends. The calls after the loop rely on that.
      for (S32 unit = last; unit >= 0; unit--)
      {
         activeUnit(unit);
         if (unit == r.detailUnit && r.detailScale != 1.0f)
            setTextureScale(1.0f);
         if (unit == r.detailUnit && r.detailMethod == TSShapeInstance::DetailOnePassFade)
         {
            const GLfloat zero[4] = {0, 0, 0, 0};
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, zero);
         }
         glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_EXT, 1.0f);
         // Unit 0 returns to modulate, the state ordinary single-texture drawing expects. The
         // others get replace and are switched off.
         glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, unit == 0 ? GL_MODULATE : GL_REPLACE);
         glDisable(GL_TEXTURE_2D);
         clientUnit(unit);
         glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      }
      r.detailScale = 1.0f;
   }
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_NORMAL_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
   glDepthMask(GL_TRUE);
   glDisable(GL_CULL_FACE);
   if (r.lightingWasOn)
      glEnable(GL_LIGHTING);
}

// Sets the new alpha at once and marks the state as fading, which selectMaterial reads to treat
// the materials it selects as translucent.
void TSMesh::beginFade(F32 alpha)
{
   rs().fadeAlpha = alpha;
   updateColourAlpha();
   rs().fading = true;
}

void TSMesh::endFade()
{
   rs().fadeAlpha = 1.0f;
   updateColourAlpha();
   rs().fading = false;
}

// Prepares a second pass that draws the detail textures over surfaces already in the frame buffer.
// It uses a single unit and is paired with endDetailPass, which undoes these settings.
void TSMesh::beginDetailPass()
{
   RenderState& r = rs();
   r.detailScale = 1.0f;
   glEnable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glEnable(GL_CULL_FACE);
   glFrontFace(GL_CW);
   glDepthMask(GL_TRUE);
   // The result is source x destination added to destination x source, that is twice their
   // product. A source of 0.5 therefore leaves the frame buffer as it was.
   glBlendFunc(GL_DST_COLOR, GL_SRC_COLOR);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_NORMAL_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   // The blend environment gives a x (1 - texel) + b x texel, which equals 0.5 + fade x (texel -
   // 0.5). At fade 0.5, a is 0.25 and b is 0.75, so a texel of 0.8 gives 0.05 + 0.6 = 0.65; at
   // fade 0 the result is 0.5 for any texel.
   const F32 a = (1.0f - r.detailFade) * 0.5f, b = 1.0f - a;
   const GLfloat constant[4] = {b, b, b, 1};
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
   glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
   glColor4f(a, a, a, 1);
   r.lightingWasOn = glIsEnabled(GL_LIGHTING) != 0;
   // The detail colours must come from glColor4f alone, as the surfaces were lit when first drawn
   // and lighting would replace a.
   glDisable(GL_LIGHTING);
   r.materialWord = NoMaterial;
}

void TSMesh::endDetailPass()
{
   RenderState& r = rs();
   if (r.lightingWasOn)
      glEnable(GL_LIGHTING);
   // The detail texture shared the one texture matrix in this pass, so a leftover scale would also
   // stretch the ordinary textures drawn next.
   if (r.detailScale != 1.0f)
      setTextureScale(1.0f);
   r.detailScale = 1.0f;
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
   glDepthMask(GL_TRUE);
   glDisable(GL_CULL_FACE);
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_NORMAL_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glColor4f(1, 1, 1, 1);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

//-----------------------------------------------------------------------------
// Billboards and merges
//-----------------------------------------------------------------------------

static void applyRenderScale()
{
   // Loading a rebuilt matrix drops the scale that was part of the old one, so both billboard
   // functions finish by applying it again.
   if (rs().hasRenderScale)
      glScalef(rs().renderScale.x, rs().renderScale.y, rs().renderScale.z);
}

// Keeps only the translation of the modelview matrix. With the rotation set to identity the mesh's
// axes line up with those of the eye, whichever way the shape is turned.
void TSMesh::faceCamera()
{
   MatrixF m;
   dgl::getModelviewMatrix(&m);
   Point3F t;
   m.getColumn(3, &t);
   m.setIdentity();
   m.setColumn(3, t);
   dgl::loadMatrix(m);
   applyRenderScale();
}

// Keeps the mesh's own Z axis as seen from the eye and turns the mesh about it. X is built
// perpendicular to both that axis and the eye's Y axis, and Y completes the frame. With z = (0, 0,
// 1), x becomes (1, 0, 0) and y becomes (0, 1, 0).
void TSMesh::faceCameraAboutZ()
{
   MatrixF m;
   dgl::getModelviewMatrix(&m);
   Point3F z, x, y;
   m.getColumn(2, &z);
   // When z lies almost along the eye's Y axis, the x of this branch shrinks toward zero length
   // and can't be normalized. The other branch builds y first: z = (0, 1, 0) gives y = (0, 0, -1)
   // and then x = (1, 0, 0).
   if (z.y * z.y < 0.99f * 0.99f)
   {
      x.set(z.z, 0, -z.x);
      x.normalize();
      mCross(z, x, &y);
   }
   else
   {
      y.set(0, z.z, -z.y);
      y.normalize();
      mCross(y, z, &x);
   }
   m.setColumn(0, x);
   m.setColumn(1, y);
   m.setColumn(2, z);
   dgl::loadMatrix(m);
   applyRenderScale();
}

// Grows the buffers and never shrinks them, since they are shared by all meshes. It has to be
// called with a large enough count before applyMerge, which otherwise leaves the mesh unmorphed.
void TSMesh::sizeMergeBuffers(S32 count)
{
   if (count > S32(gMerge.verts.size()))
   {
      gMerge.verts.setSize(U32(count));
      gMerge.tverts.setSize(U32(count));
   }
}

// Moves the last numMerge vertices toward the vertices they merge into, writing straight into the
// mesh's arrays. At intraDetail 1 they stay in place and at 0 they sit on their targets; at 0.25 a
// vertex at x = 4 with its target at 0 is drawn at 1. Only the first frame's vertices are changed,
// and restoreMerge must follow with the same arrays.
void TSMesh::applyMerge()
{
   const S32 numMerge = mergeIndices.size();
   const S32 firstMerge = vertsPerFrame - numMerge;
   // restoreMerge repeats this test word for word. If they differed, it could copy back values
   // that were never saved.
   if (numMerge == 0 || getMeshType() == SkinMeshType || firstMerge < 0 || verts.size() < vertsPerFrame ||
       tverts.size() < vertsPerFrame || mergeBufferStart < 0 || mergeBufferStart + numMerge > S32(gMerge.verts.size()))
      return;
   const F32 intra = rs().intraDetail;
   for (S32 k = 0; k < numMerge; k++)
   {
      gMerge.verts[mergeBufferStart + k] = verts[firstMerge + k];
      gMerge.tverts[mergeBufferStart + k] = tverts[firstMerge + k];
   }
   // Runs after the whole range is saved, since a target may itself be a merge vertex with a
   // higher or lower index.
   for (S32 k = 0; k < numMerge; k++)
   {
      const U16 target = mergeIndices[k];
      if (target >= vertsPerFrame)
         continue;
      const Point3F& tp = mergeTarget(verts, gMerge.verts, mergeBufferStart, firstMerge, target);
      const Point2F& tt = mergeTarget(tverts, gMerge.tverts, mergeBufferStart, firstMerge, target);
      verts[firstMerge + k] = gMerge.verts[mergeBufferStart + k] * intra + tp * (1.0f - intra);
      tverts[firstMerge + k] = gMerge.tverts[mergeBufferStart + k] * intra + tt * (1.0f - intra);
   }
}

// Copies back the values applyMerge saved. The saved range must not have been reused in between,
// so meshes that are morphed at the same time need separate mergeBufferStart ranges.
void TSMesh::restoreMerge()
{
   const S32 numMerge = mergeIndices.size();
   const S32 firstMerge = vertsPerFrame - numMerge;
   if (numMerge == 0 || getMeshType() == SkinMeshType || firstMerge < 0 || verts.size() < vertsPerFrame ||
       tverts.size() < vertsPerFrame || mergeBufferStart < 0 || mergeBufferStart + numMerge > S32(gMerge.verts.size()))
      return;
   for (S32 k = 0; k < numMerge; k++)
   {
      verts[firstMerge + k] = gMerge.verts[mergeBufferStart + k];
      tverts[firstMerge + k] = gMerge.tverts[mergeBufferStart + k];
   }
}

//-----------------------------------------------------------------------------
// Drawing
//-----------------------------------------------------------------------------

void TSMesh::drawMesh(S32 frame, S32 matFrame, TSMaterialList* materials)
{
   if (vertsPerFrame <= 0)
      return;
   // Frames outside the arrays (no such animation frame) draw the first.
   if (frame < 0 || S64(vertsPerFrame) * (frame + 1) > verts.size() || S64(vertsPerFrame) * (frame + 1) > norms.size())
      frame = 0;
   if (matFrame < 0 || S64(vertsPerFrame) * (matFrame + 1) > tverts.size())
      matFrame = 0;
   // Frame 0 itself may be incomplete, and falling back to it would not help, so such a mesh is
   // not drawn.
   if (vertsPerFrame > verts.size() || vertsPerFrame > norms.size() || vertsPerFrame > tverts.size())
      return;
   const S32 first = vertsPerFrame * frame;

   if (meshType & Billboard)
   {
      if (meshType & BillboardZAxis)
         faceCameraAboutZ();
      else
         faceCamera();
   }

   // Merge normals: each toward its target's by 1 - intra, the originals kept aside.
   const S32 numMerge = mergeIndices.size();
   const S32 firstMerge = vertsPerFrame - numMerge;
   // GL reads the normals straight from the mesh, so blending has to be done in place and undone
   // after drawing. Positions and texture coordinates are left to applyMerge.
   const bool mergeNormals = numMerge > 0 && firstMerge >= 0;
   if (mergeNormals)
   {
      const F32 intra = rs().intraDetail;
      gMerge.norms.setSize(U32(numMerge));
      // All the originals are saved before the first is blended, because a target inside the merge
      // range must supply its unblended normal.
      for (S32 k = 0; k < numMerge; k++)
         gMerge.norms[k] = norms[first + firstMerge + k];
      for (S32 k = 0; k < numMerge; k++)
      {
         const U16 target = mergeIndices[k];
         if (target >= vertsPerFrame)
            continue;
         const Point3F& tn = target < firstMerge ? norms[first + target] : gMerge.norms[target - firstMerge];
         norms[first + firstMerge + k] = gMerge.norms[k] * intra + tn * (1.0f - intra);
      }
   }

   setArrays(&verts[first], &norms[first], &tverts[vertsPerFrame * matFrame], vertsPerFrame);
   for (const Primitive& p : primitives)
   {
      // The primitive type is masked out of the comparison, so going from a strip to a fan of the
      // same material causes no state change. The cached word carries over from mesh to mesh.
      if ((p.matIndex & ~TypeBits) != rs().materialWord)
         selectMaterial(p.matIndex, materials);
      glDrawElements(primitiveMode(p.matIndex), p.numElements, GL_UNSIGNED_SHORT, &indices[p.start]);
   }
   unlockArrays();

   if (mergeNormals)
      for (S32 k = 0; k < numMerge; k++)
         norms[first + firstMerge + k] = gMerge.norms[k];
}

void TSMesh::drawDetailPass(S32 frame, S32 matFrame, TSMaterialList* materials)
{
   if (vertsPerFrame <= 0 || !materials)
      return;
   if (frame < 0 || S64(vertsPerFrame) * (frame + 1) > verts.size() || S64(vertsPerFrame) * (frame + 1) > norms.size())
      frame = 0;
   if (matFrame < 0 || S64(vertsPerFrame) * (matFrame + 1) > tverts.size())
      matFrame = 0;
   if (vertsPerFrame > verts.size() || vertsPerFrame > norms.size() || vertsPerFrame > tverts.size())
      return;
   const S32 first = vertsPerFrame * frame;
   setArrays(&verts[first], &norms[first], &tverts[vertsPerFrame * matFrame], vertsPerFrame);
   bool hasDetail = false;
   for (const Primitive& p : primitives)
   {
      if ((p.matIndex & ~TypeBits) != rs().materialWord)
      {
         // Only the cached word is updated here. selectMaterial would bind the base texture and
         // change the colour and blending that beginDetailPass set up.
         rs().materialWord = p.matIndex & ~TypeBits;
         const U32 index = p.matIndex & MatIndexMask;
         TextureRef* detail = (p.matIndex & NoMaterial) ? nullptr : materials->getDetailMapTexture(index);
         hasDetail = detail && *detail;
         if (hasDetail)
         {
            bindTexture(detail);
            applyDetailScale(materials, index);
         }
      }
      if (hasDetail)
         glDrawElements(primitiveMode(p.matIndex), p.numElements, GL_UNSIGNED_SHORT, &indices[p.start]);
   }
   unlockArrays();
}

void TSSkinMesh::drawMesh(S32 frame, S32 matFrame, TSMaterialList* materials)
{
   // The vertices must be posed before the base class hands their addresses to GL. When no node
   // transforms are set, the count passed is 0 too.
   updateSkin(rs().nodeTransforms, rs().nodeTransforms ? rs().numNodes : 0);
   TSMesh::drawMesh(frame, matFrame, materials);
}

void TSSortedMesh::drawMesh(S32 frame, S32 matFrame, TSMaterialList* materials)
{
   // An unknown frame becomes 0 first, and the emptiness test after it makes sure that entry 0
   // exists.
   if (frame < 0 || frame >= numVerts.size() || frame >= startCluster.size())
      frame = 0;
   if (numVerts.empty() || startCluster.empty())
      return;
   // A material frame of 0 or one out of range means the texture coordinates follow the geometry
   // frame: frame 2 with matFrame 0 uses firstTVerts[2].
   const S32 tframe = matFrame > 0 && matFrame < firstTVerts.size() ? matFrame : frame;
   const S32 firstVert = firstVerts[frame], count = numVerts[frame];
   // The reader checked the frame's vertices; normals may be fewer.
   if (count <= 0 || S64(firstVert) + count > norms.size() || S64(firstTVerts[tframe]) + count > tverts.size())
      return;

   if (meshType & Billboard)
   {
      if (meshType & BillboardZAxis)
         faceCameraAboutZ();
      else
         faceCamera();
   }

   // The viewer in mesh space.
   MatrixF view;
   // Read after the billboard step, which may just have replaced the matrix. The translation
   // column of the inverse is the eye's position in mesh coordinates, the space in which the
   // cluster planes are given.
   dgl::getModelviewMatrix(&view);
   view.inverse();
   Point3F camera;
   view.getColumn(3, &camera);

   setArrays(&verts[firstVert], &norms[firstVert], &tverts[firstTVerts[tframe]], count);
   // Needed before the first primitive too: if its material is already selected, selectMaterial
   // isn't called and depth writes may still be off.
   if (alwaysWriteDepth)
      glDepthMask(GL_TRUE);
   S32 c = startCluster[frame];
   // Each cluster names the one to draw next, and a negative or out-of-range index ends the walk.
   // The step limit stops links that form a ring; a walk that visits each cluster once fits within
   // it.
   for (S32 steps = 0; c >= 0 && c < clusters.size() && steps < clusters.size(); steps++)
   {
      const Cluster& cluster = clusters[c];
      for (S32 p = cluster.startPrimitive; p < cluster.endPrimitive && p < primitives.size(); p++)
      {
         const Primitive& prim = primitives[p];
         if ((prim.matIndex & ~TypeBits) != rs().materialWord)
         {
            selectMaterial(prim.matIndex, materials);
            if (alwaysWriteDepth)
               glDepthMask(GL_TRUE);
         }
         glDrawElements(primitiveMode(prim.matIndex), prim.numElements, GL_UNSIGNED_SHORT, &indices[prim.start]);
      }
      // Two different links mean the order depends on the viewer's side of the plane. With normal
      // (0, 0, 1) and k = 2, a camera at z = 1 goes on to backCluster and one at z = 5 to
      // frontCluster. Equal links need no test.
      if (cluster.frontCluster != cluster.backCluster && mDot(cluster.normal, camera) <= cluster.k)
         c = cluster.backCluster;
      else
         c = cluster.frontCluster;
   }
   unlockArrays();
   // Puts depth writes back to what the cached flags say. The next mesh may have the same flags,
   // in which case selectMaterial would not touch them.
   if ((rs().materialFlags & TSMaterialList::Translucent) && alwaysWriteDepth)
      glDepthMask(GL_FALSE);
}

//-----------------------------------------------------------------------------
// Shadow masks
//-----------------------------------------------------------------------------

void TSMesh::rasterizeShadow(S32 frame, const MatrixF& transform, S32 dim, U32* bits, TSMaterialList* materials)
{
   if (vertsPerFrame <= 0 || primitives.empty() || dim <= 0 || !bits)
      return;
   // The first primitive stands for the whole mesh: its material decides whether a shadow is
   // drawn, and its type decides how all the primitives are read below.
   const U32 word = primitives[0].matIndex;
   if (!(word & NoMaterial) && materials && (materials->getFlags(word & MatIndexMask) & TSMaterialList::Translucent))
      return;
   if (frame < 0 || S64(vertsPerFrame) * (frame + 1) > verts.size())
      frame = 0;
   if (vertsPerFrame > verts.size())
      return;
   static Vector<Point2I> points;
   points.setSize(U32(vertsPerFrame));
   const Point3F* v = &verts[vertsPerFrame * frame];
   auto clampToMask = [dim](F32 c) {
      // Compared as floats first: far points (or NaN) never reach the integer conversion.
      return !(c > 0.0f) ? 0 : c >= F32(dim - 1) ? dim - 1 : S32(c);
   };
   for (S32 i = 0; i < vertsPerFrame; i++)
   {
      // transform is expected to map mesh space to mask pixels in x and y; z is ignored.
      Point3F p;
      transform.mulPoint(v[i], &p);
      points[i].set(clampToMask(p.x), clampToMask(p.y));
   }
   // Strips and separate triangles have a rasterizer each. A mesh whose first primitive is a fan
   // adds nothing to the mask.
   const U32 kind = word & TypeBits;
   if (kind == Strip)
      BitRender::renderStrips(reinterpret_cast<const U8*>(primitives.address()), primitives.size(), sizeof(Primitive),
                              indices.address(), indices.size(), points.address(), vertsPerFrame, dim, bits);
   else if (kind == Triangles)
      BitRender::renderTriangleLists(reinterpret_cast<const U8*>(primitives.address()), primitives.size(),
                                     sizeof(Primitive), indices.address(), indices.size(), points.address(),
                                     vertsPerFrame, dim, bits);
}

void TSSkinMesh::rasterizeShadow(S32 frame, const MatrixF& transform, S32 dim, U32* bits, TSMaterialList* materials)
{
   updateSkin(rs().nodeTransforms, rs().nodeTransforms ? rs().numNodes : 0);
   TSMesh::rasterizeShadow(frame, transform, dim, bits, materials);
}

//-----------------------------------------------------------------------------
// Bounds
//-----------------------------------------------------------------------------

namespace
{
// Finds the box of the transformed points, then a sphere about the middle of that box. The sphere
// encloses the points but need not be the smallest. No points gives a zero box, centre and radius.
// center and radius may be null.
void measurePoints(const MatrixF& transform, const Point3F* points, S32 count, Box3F& box, Point3F* center, F32* radius)
{
   if (count <= 0)
   {
      box.minExtents.set(0, 0, 0);
      box.maxExtents.set(0, 0, 0);
      if (center)
         center->set(0, 0, 0);
      if (radius)
         *radius = 0;
      return;
   }
   Point3F p;
   transform.mulPoint(points[0], &p);
   box.minExtents = box.maxExtents = p;
   for (S32 i = 1; i < count; i++)
   {
      transform.mulPoint(points[i], &p);
      box.minExtents.setMin(p);
      box.maxExtents.setMax(p);
   }
   Point3F c = (box.minExtents + box.maxExtents) * 0.5f;
   F32 r2 = 0;
   // A second pass is needed because the middle is known only once the box is complete. For (0, 0,
   // 0), (4, 0, 0) and (0, 4, 0) it is (2, 2, 0), and the radius is the square root of 8, about
   // 2.83.
   for (S32 i = 0; i < count; i++)
   {
      transform.mulPoint(points[i], &p);
      const F32 d2 = (p - c).lenSquared();
      if (d2 > r2)
         r2 = d2;
   }
   if (center)
      *center = c;
   if (radius)
      *radius = std::sqrt(r2);
}
}

void TSMesh::measureBounds(const MatrixF& transform, Box3F& box, S32 frame, Point3F* center, F32* radius)
{
   // A negative frame measures the vertices of all frames together. A frame past the end passes a
   // count of 0 and so yields the zero box, unlike drawing, which falls back to frame 0.
   if (frame < 0 || vertsPerFrame <= 0 || S64(vertsPerFrame) * (frame + 1) > verts.size())
      measurePoints(transform, verts.address(), frame < 0 ? verts.size() : 0, box, center, radius);
   else
      measurePoints(transform, verts.address() + vertsPerFrame * frame, vertsPerFrame, box, center, radius);
}

void TSSkinMesh::measureBounds(const MatrixF& transform, Box3F& box, S32, Point3F* center, F32* radius)
{
   // The frame is ignored and initialVerts is measured, so the result does not depend on the
   // current node transforms.
   measurePoints(transform, initialVerts.address(), initialVerts.size(), box, center, radius);
}
