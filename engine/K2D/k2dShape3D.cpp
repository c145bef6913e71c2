// 3D shape scene objects: loading the shape, sequences and triggers, detail levels, the
// shape's own rotation, spin, offset and scale, drawing into the object's rectangle, skins
// and texture lists, the property copy and the "2DS3" stream block.
#include "K2D/k2dShape3D.h"

#include "K2D/k2dQuadBatch.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneWindow.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/pathExpand.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "math/mMathFn.h"
#include "math/mathTypes.h"
#include "platform/platformGL.h"
#include "platform/platformString.h"
#include "platform/platformWindow.h"
#include "platform/profiler.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

#include <cmath>
#include <cstdio>

// Shows an animated 3D shape as a 2D scene object. setShape() creates the instance and its thread;
// the animation, trigger, detail and skin methods need them and refuse with a message otherwise.
// Setters only store values or start sequences, integrateObject() then advances the thread and the
// spin on each tick, and renderObject() applies the stored detail, orientation, scale and offset.
// The instance and thread are owned here, go together in releaseShape(), and may disappear during
// a script callback. Copies and streams carry the file name and settings and load the shape again.
IMPLEMENT_CONOBJECT(k2dShape3D);

namespace
{
const F32 kRadToDeg = F32(180.0 / M_PI);
const F32 kDegToRad = F32(M_PI / 180.0);

k2dShape3D *shapeOf(void *obj) { return static_cast<k2dShape3D *>(obj); }

Point3F readPoint(const char *text)
{
   // Starts at zero because sscanf leaves unmatched components alone: "1 2" gives (1, 2, 0), and
   // an empty text gives (0, 0, 0).
   Point3F p(0, 0, 0);
   std::sscanf(text, "%f %f %f", &p.x, &p.y, &p.z);
   return p;
}

/// Script order (x, y, z) as stored (x, z, y), and back.
Point3F swapYZ(const Point3F &p) { return Point3F(p.x, p.z, p.y); }
}

k2dShape3D::k2dShape3D()
   : mShapeFile(StringTable->insert("")), mAnimation(StringTable->insert("")), mRotationAngles(0, 0, 0),
     mAngularVelocity(0, 0, 0), mOffset(0, 0, 0), mScale(1, 1, 1)
{
   // The identity orientation matches the zero mRotationAngles set above.
   mRotation.identity();
}

k2dShape3D::~k2dShape3D()
{
   // Does nothing if onRemove() has already run, since releaseShape() leaves both pointers null.
   releaseShape();
}

void k2dShape3D::onRemove()
{
   releaseShape();
   Parent::onRemove();
}

void k2dShape3D::releaseShape()
{
   // The thread is deleted through its instance, so this has to come before the instance itself is
   // deleted.
   if (mShapeInstance && mThread)
      mShapeInstance->deleteThread(mThread);
   mThread = nullptr;
   delete mShapeInstance;
   mShapeInstance = nullptr;
}

//-----------------------------------------------------------------------------
// Fields
//-----------------------------------------------------------------------------

bool k2dShape3D::setShapeField(void *obj, const char *data)
{
   // Returns false even on success: setShape() has already stored the expanded path in the member.
   shapeOf(obj)->setShape(data);
   return false;
}

bool k2dShape3D::setAnimationField(void *obj, const char *data)
{
   // The name is looked up in the loaded shape, so the shape has to be set first; otherwise the
   // call is refused and mAnimation keeps its value.
   shapeOf(obj)->playAnimation(data, 0, 0);
   return false;
}

bool k2dShape3D::setDetailLevelField(void *obj, const char *data)
{
   // Also puts the intra-detail to 1, so an intraDetailLevel value has to be set after this one to
   // last.
   shapeOf(obj)->setDetailLevel(Con::textToS32(data), 1.0f);
   return false;
}

bool k2dShape3D::setIntraDetailLevelField(void *obj, const char *data)
{
   // Passes the current detail back in, so it is checked again against the loaded shape's detail
   // count.
   shapeOf(obj)->setDetailLevel(shapeOf(obj)->mDetailLevel, Con::textToF32(data));
   return false;
}

bool k2dShape3D::setAngularVelocityField(void *obj, const char *data)
{
   // The text is taken in stored order and in radians, with no swap or conversion. Going through
   // the setter keeps mSpinning in step with the velocity.
   shapeOf(obj)->setAngularVelocity(readPoint(data));
   return false;
}

bool k2dShape3D::setOffsetField(void *obj, const char *data)
{
   shapeOf(obj)->setOffset(readPoint(data));
   return false;
}

bool k2dShape3D::setRotationField(void *obj, const char *data)
{
   // Stored order and radians here too; the setter rebuilds mRotation, which is what gets drawn.
   shapeOf(obj)->setRotationAngles(readPoint(data));
   return false;
}

bool k2dShape3D::setScaleField(void *obj, const char *data)
{
   // A refused scale leaves the previous one in place.
   shapeOf(obj)->setScale(readPoint(data));
   return false;
}

void k2dShape3D::initPersistFields()
{
   Parent::initPersistFields();
   // The shape is registered ahead of the animation and detail fields, whose setters refuse
   // without a loaded shape.
   addProtectedField("shape", TypeFilename, Offset(mShapeFile, k2dShape3D), &setShapeField);
   addProtectedField("animation", TypeString, Offset(mAnimation, k2dShape3D), &setAnimationField);
   addProtectedField("detailLevel", TypeS32, Offset(mDetailLevel, k2dShape3D), &setDetailLevelField);
   addProtectedField("intraDetailLevel", TypeF32, Offset(mIntraDetailLevel, k2dShape3D), &setIntraDetailLevelField);
   addProtectedField("shapeAngularVelocity", TypePoint3F, Offset(mAngularVelocity, k2dShape3D), &setAngularVelocityField);
   addProtectedField("shapeOffset", TypePoint3F, Offset(mOffset, k2dShape3D), &setOffsetField);
   addProtectedField("shapeRotation", TypePoint3F, Offset(mRotationAngles, k2dShape3D), &setRotationField);
   addProtectedField("shapeScale", TypePoint3F, Offset(mScale, k2dShape3D), &setScaleField);
   // These defaults equal the constructor's initial values, so a change to one has to be made in
   // the other.
   registerFieldDefault("shape", "");
   registerFieldDefault("animation", "");
   registerFieldDefault("detailLevel", "0");
   registerFieldDefault("intraDetailLevel", "0");
   registerFieldDefault("shapeAngularVelocity", "0 0 0");
   registerFieldDefault("shapeOffset", "0 0 0");
   registerFieldDefault("shapeRotation", "0 0 0");
   registerFieldDefault("shapeScale", "1 1 1");
}

//-----------------------------------------------------------------------------
// Shape, sequences and details
//-----------------------------------------------------------------------------

bool k2dShape3D::setShape(const char *file)
{
   // A null or empty name is turned away before anything is released, so the current shape stays.
   if (!file || !*file)
   {
      Con::printWarning("k2dShape3D::setShape() - Invalid Shape filename specified!");
      return false;
   }
   // From here on the old instance and thread are gone, so a failed load leaves the object with no
   // shape to draw or animate.
   releaseShape();
   char path[1024];
   Con::expandScriptFilename(path, sizeof(path), file);
   Resource<TSShape> shape = gResourceManager->load(path);
   if (!static_cast<TSShape *>(shape))
   {
      Con::printWarning("k2dShape3D::setShape() - Could not load shape '%s'.", path);
      return false;
   }
   // The expanded path is what is kept, so copies, streams and the skin folder work from it and
   // not from the text the caller gave.
   mShapeFile = StringTable->insert(path);
   mShapeInstance = new TSShapeInstance(shape, true);
   mShapeInstance->setCurrentDetail(0, 1.0f);
   mThread = mShapeInstance->createThread();
   // ~0u has all 32 bits set, so no trigger starts out as fired.
   mShapeInstance->setTriggerState(~0u, false);
   return true;
}

bool k2dShape3D::startSequence(S32 seq, F32 start, F32 transition)
{
   // The callers have already checked the instance, the thread and the range of seq; nothing here
   // checks them again.
   const TSShape::Sequence &sequence = mShapeInstance->getShape()->sequences[seq];
   // The end of a cyclic sequence is also its beginning, so the start is held just below 1. A
   // start of 1.0 becomes 0.9999 on a cyclic sequence but stays 1.0 on any other; -0.5 becomes 0
   // on both.
   if (start > 0.9999f && sequence.isCyclic())
   {
      Con::printMessage("k2dShape3D::playAnimation() - Cannot set start-time to >1 on cyclic animations!");
      start = 0.9999f;
   }
   else if (start < 0.0f)
   {
      Con::printMessage("k2dShape3D::playAnimation() - Cannot set start-time to <0!");
      start = 0.0f;
   }
   // Clears triggers left by the previous sequence so they are not reported as belonging to the
   // new one.
   mShapeInstance->setTriggerState(~0u, false);
   // A zero or negative transition switches at once; a positive one cross-fades from the current
   // pose.
   if (transition <= 0.0f)
      mShapeInstance->playSequence(mThread, seq, start);
   else
      mShapeInstance->blendToSequence(mThread, seq, start, transition, true);
   return true;
}

bool k2dShape3D::playAnimation(const char *name, F32 start, F32 transition)
{
   if (!mShapeInstance)
   {
      Con::printMessage("k2dShape3D::playAnimation() - Cannot play animation without valid shape!");
      return false;
   }
   if (!mThread)
   {
      Con::printMessage("k2dShape3D::playAnimation() - Cannot play animation; shape has no animations!");
      return false;
   }
   TSShape *shape = mShapeInstance->getShape();
   S32 seq = -1;
   // The seq < 0 test stops the search at the first match, so of two sequences with the same name
   // the lower index plays. Case is ignored, and a null name matches nothing and ends in the
   // warning below.
   for (S32 i = 0; i < S32(shape->sequences.size()) && seq < 0; i++)
   {
      const char *seqName = shape->nameAt(shape->sequences[i].nameIndex);
      if (seqName && name && !dStricmp(seqName, name))
         seq = i;
   }
   if (seq < 0)
   {
      Con::printWarning("k2dShape3D::playAnimationName() - Attempt to play invalid sequence name '%s'.", name ? name : "");
      return false;
   }
   startSequence(seq, start, transition);
   // Recorded only after the sequence was found, so mAnimation always holds a name that was
   // played, or the empty string from the constructor.
   mAnimation = StringTable->insert(name);
   return true;
}

bool k2dShape3D::playAnimationSequence(S32 index, F32 start, F32 transition)
{
   if (!mShapeInstance)
   {
      Con::printMessage("k2dShape3D::playAnimationSequence() - Cannot play animation sequence without valid shape!");
      return false;
   }
   if (!mThread)
   {
      Con::printMessage("k2dShape3D::playAnimationSequence() - Cannot play animation; shape has no animations!");
      return false;
   }
   const S32 count = S32(mShapeInstance->getShape()->sequences.size());
   // Checked here because startSequence() indexes the sequence list directly.
   if (index < 0 || index >= count)
   {
      Con::printWarning("k2dShape3D::playAnimationSequence() - Attempt to play animation sequence %d; object only has %d animation sequences!",
                        index, count);
      return false;
   }
   // mAnimation is left alone, so getAnimation() and copyStateTo() still see the last sequence
   // played by name.
   return startSequence(index, start, transition);
}

bool k2dShape3D::setTimeScale(F32 scale)
{
   if (!mShapeInstance)
   {
      Con::printMessage("k2dShape3D::setTimeScale() - Cannot set time-scale without valid shape!");
      return false;
   }
   if (!mThread)
   {
      Con::printMessage("k2dShape3D::setTimeScale() - Cannot set time-scale; shape has no animations!");
      return false;
   }
   // The scale is held by the thread and not by a member here, so it has to be set again after
   // setShape() creates a new thread.
   mThread->setTimeScale(scale);
   return true;
}

bool k2dShape3D::setDetailLevel(S32 detail, F32 intra)
{
   if (!mShapeInstance)
   {
      Con::printMessage("k2dShape3D::setDetailLevel() - Cannot set current detail-level without valid shape!");
      return false;
   }
   const S32 count = mShapeInstance->getNumDetails();
   // With 3 details, 0 to 2 are accepted; with none, every value is refused.
   if (detail < 0 || detail >= count)
   {
      Con::printMessage("k2dShape3D::setDetailLevel() - Cannot set detail (%d); valid detail levels are 0 to %d!", detail,
                        count - 1);
      return false;
   }
   // The negated form also refuses NaN, for which both comparisons are false. Exactly 0 and
   // exactly 1 are allowed.
   if (!(intra >= 0.0f && intra <= 1.0f))
   {
      Con::printMessage("k2dShape3D::setDetailLevel() - Cannot set intra-detail (%f); must be in the range 0.0 to 1.0!",
                        double(intra));
      return false;
   }
   // Only stored here. renderObject() passes both values to the instance, so
   // getCurrentDetailLevel() shows the change after the next draw.
   mDetailLevel = detail;
   mIntraDetailLevel = intra;
   return true;
}

bool k2dShape3D::setTriggerActive(bool on)
{
   if (!mShapeInstance)
   {
      Con::printMessage("k2dShape3D::setTriggerActive() - Cannot set trigger status without valid shape!");
      return false;
   }
   mTriggerCallbacks = on;
   // Drops triggers that fired before the switch, so turning callbacks on does not report old
   // ones.
   mShapeInstance->setTriggerState(~0u, false);
   return true;
}

S32 k2dShape3D::getDetailLevelCount() const
{
   if (!mShapeInstance)
   {
      Con::printMessage("k2dShape3D::getDetailLevelCount() - Cannot retrieve detail-level count without valid shape!");
      return 0;
   }
   return mShapeInstance->getNumDetails();
}

S32 k2dShape3D::getCurrentDetailLevel() const
{
   if (!mShapeInstance)
   {
      Con::printMessage("k2dShape3D::getDetailLevel() - Cannot retrieve detail-level without valid shape!");
      return 0;
   }
   // Reads the instance, not mDetailLevel. The two can differ between a setDetailLevel() call and
   // the next draw.
   return mShapeInstance->getCurrentDetail();
}

F32 k2dShape3D::getCurrentIntraDetailLevel() const
{
   if (!mShapeInstance)
   {
      Con::printMessage("k2dShape3D::getDetailIntraLevel() - Cannot retrieve detail intra-level without valid shape!");
      return 0;
   }
   return mShapeInstance->getCurrentIntraDetail();
}

//-----------------------------------------------------------------------------
// Orientation, spin, offset, scale
//-----------------------------------------------------------------------------

void k2dShape3D::setRotationAngles(const Point3F &angles)
{
   // Replaces the whole orientation, including any spin built up so far. The spin later changes
   // mRotation only, so mRotationAngles keeps the angles last set.
   mRotationAngles = angles;
   mRotation.setEuler(angles.x, angles.y, angles.z);
}

void k2dShape3D::setAngularVelocity(const Point3F &velocity)
{
   mAngularVelocity = velocity;
   // Each axis is tested alone and squared, so it must exceed 0.01 radians per second in either
   // direction. One degree per second is 0.01745, squared 0.0003, and spins; half a degree is
   // 0.00873, squared 0.000076, and does not. The velocity is stored in both cases.
   mSpinning = velocity.x * velocity.x > 0.0001f || velocity.y * velocity.y > 0.0001f ||
               velocity.z * velocity.z > 0.0001f;
}

bool k2dShape3D::setScale(const Point3F &scale)
{
   // Written so that NaN is refused as well.
   if (!(scale.x > 0.0f && scale.y > 0.0f && scale.z > 0.0f))
   {
      Con::printWarning("k2dShape3D::setShapeScale() - Scale components cannot be negative!");
      return false;
   }
   mScale = scale;
   return true;
}

//-----------------------------------------------------------------------------
// Skins and textures
//-----------------------------------------------------------------------------

static std::string folderOf(const char *file)
{
   // "data/shapes/car.dts" gives "data/shapes". A null file or a path without '/' gives an empty
   // string.
   std::string path = file ? file : "";
   const size_t slash = path.rfind('/');
   return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool k2dShape3D::setSkin(const char *skinSet, const char *skinName)
{
   if (!mShapeInstance)
   {
      Con::printWarning("k2dShape3D::setSkin() - Cannot set skin without a shape! SkinSet:%s/SkinName:%s", skinSet,
                        skinName);
      return false;
   }
   const std::string folder = folderOf(mShapeFile) + "/" + skinSet;
   // Gives this instance its own material list before entries are replaced, since the shape comes
   // from the resource manager and other instances may use it too.
   mShapeInstance->cloneMaterialList();
   TSMaterialList *list = mShapeInstance->getMaterialList();
   // A shape without materials counts as success, as there is nothing to change.
   if (!list)
      return true;
   for (U32 i = 0; i < list->size(); i++)
   {
      const char *name = list->getMaterialName(i);
      if (!name)
         continue;
      const char *dot = std::strrchr(name, '.');
      // The text from the last dot on is kept and selects the image for that material. For a shape
      // in "data/shapes", set "red" and skin "base", the material "car.body" gets
      // "data/shapes/red/red.base.body"; a material named "car" gets "data/shapes/red/red".
      const std::string path = dot ? folder + "/" + skinSet + "." + skinName + dot : folder + "/" + skinSet;
      list->getMaterial(i) = TextureRef(path.c_str(), 4, false);
   }
   // True means the list was walked; it does not tell whether the images were found.
   return true;
}

std::string k2dShape3D::getTextureFileList()
{
   if (!mShapeInstance)
   {
      Con::printWarning("k2dShape3D::getTextureFileList() - Cannot get a texture list from an invalid shape");
      return std::string();
   }
   mShapeInstance->cloneMaterialList();
   std::string list;
   // Puts the tab before each item except the first, so the list has no leading or trailing
   // separator.
   auto add = [&list](const std::string &item) {
      if (!list.empty())
         list += '\t';
      list += item;
   };
   if (TSMaterialList *materials = mShapeInstance->getMaterialList())
      for (U32 i = 0; i < materials->size(); i++)
      {
         // Asks the texture now in use and not the material's name, so after setSkin() the list
         // reflects the skin.
         const char *name = materials->getMaterial(i).getName();
         if (!name)
            continue;
         // The order matters: the search stops at the first file that exists, so with both a .jpg
         // and a .png only the .jpg is listed. A texture with none of these is left out.
         static const char *const kExtensions[] = {".jpg", ".png", ".gif", ".bmp", ".bm8"};
         for (const char *ext : kExtensions)
         {
            const std::string file = std::string(name) + ext;
            if (gResourceManager->find(file.c_str()))
            {
               add(file);
               break;
            }
         }
      }
   const TSShape *shape = mShapeInstance->getShape();
   // These names are added as the shape holds them, below the shape's folder and without checking
   // that the file exists.
   for (const TSShape::IflMaterial &ifl : shape->iflMaterials)
      if (const char *name = shape->nameAt(ifl.nameIndex))
         add(folderOf(mShapeFile) + "/" + name);
   return list;
}

//-----------------------------------------------------------------------------
// Tick and drawing
//-----------------------------------------------------------------------------

void k2dShape3D::integrateObject(F32 sceneTime, F32 elapsed, k2dDebugStats *stats)
{
   Parent::integrateObject(sceneTime, elapsed, stats);
   PROFILE_SCOPE(K2D_k2dShape3D_integrateObject);
   // Holds the scene object's own 2D rotation at zero after the base has moved it; the shape turns
   // through mRotation instead.
   setRotation(0.0f);
   if (mShapeInstance && mThread)
   {
      // Time has to advance before the triggers are read, so that those passed during this tick
      // are reported in it.
      mThread->advanceByTime(elapsed);
      mShapeInstance->animate();
      if (mTriggerCallbacks)
      {
         // Taken before the callbacks, because the object cannot be asked for its id once a script
         // has deleted it.
         const SimObjectId id = getId();
         // Triggers are numbered from 1 to 32, and scripts receive that same number.
         for (U32 n = 1; n <= 32; n++)
         {
            // A callback may delete the object or its shape.
            if (!mShapeInstance || !mShapeInstance->getTriggerState(n, true))
               continue;
            Con::executeMethodArgs(this, 2, "onAnimationTrigger", Con::formatIntArg(S32(n)));
            // Compares only the pointer, without touching members. If the object is gone, return
            // at once: the loop and the spin below would use freed memory.
            if (Sim::findObjectById(id) != this)
               return;
         }
      }
   }
   // The instance is tested again because a callback may have released it.
   if (mShapeInstance && mSpinning)
   {
      // Radians turned in this tick: 90 degrees per second is 1.5708, and an elapsed time of 0.032
      // gives a step of 0.0503.
      const Point3F step = mAngularVelocity * elapsed;
      QuatF spin;
      spin.setEuler(step.x, step.y, step.z);
      mRotation.mul(spin);
      // Rounding errors add up over repeated products; without this the quaternion would drift
      // from unit length and no longer give a pure rotation.
      mRotation.normalize();
   }
}

void k2dShape3D::renderObject(const RectF &viewPort, const RectF &viewIntersection)
{
   const char *device = Con::getGlobalVariable("$pref::Video::displayDevice");
   // Without a shape, without a loaded OpenGL binding, or with D3D as the display device, only the
   // base drawing is done.
   if (!mShapeInstance || !GLBinding::isLoaded() || (device && !dStricmp(device, "D3D")))
   {
      Parent::renderObject(viewPort, viewIntersection);
      return;
   }
   PROFILE_SCOPE(K2D_k2dShape3D_renderObject);
   // Batched quads belong to the scene's projection.
   k2dQuadBatch::flushAll(true);
   // Saved before it is changed below; the base drawing at the end needs it back.
   const RectI oldViewport = dgl::getViewport();

   // If the rendering window is of another type the cast gives null, and the shape is drawn in the
   // current viewport without a scissor.
   k2dSceneWindow *window = getSceneGraph() ? dynamic_cast<k2dSceneWindow *>(getSceneGraph()->getRenderingWindow()) : nullptr;
   bool scissored = false;
   if (window)
   {
      const RectF &clip = getWorldClipRectangle();
      const Point2F a = window->worldToWindow(clip.point);
      const Point2F b = window->worldToWindow(clip.point + clip.extent);
      // Takes the minimum and maximum of two opposite corners, so the rectangle comes out with a
      // positive size even if the mapping flips an axis.
      const Point2I sa = window->localToScreen(Point2I(S32(std::floor(getMin(a.x, b.x))), S32(std::floor(getMin(a.y, b.y)))));
      const Point2I sb = window->localToScreen(Point2I(S32(std::floor(getMax(a.x, b.x))), S32(std::floor(getMax(a.y, b.y)))));
      RectI r(sa, sb - sa);
      // The viewport keeps the full rectangle even where it leaves the window, so a partly visible
      // shape is cut off and not squeezed. The scissor does the cutting: x from -50 to 150 in an
      // 800 wide view keeps that viewport but is scissored to 0 to 150.
      dgl::setViewport(r);
      RectI s = r;
      if (s.intersectWith(oldViewport))
      {
         S32 width = 0, height = 0;
         Platform::getWindowExtent(&width, &height);
         glEnable(GL_SCISSOR_TEST);
         // OpenGL counts from the bottom of the window, the rectangle from the top. With a height
         // of 600, a y of 100 and an extent of 200, the lower edge is 600 - 100 - 200 = 300.
         glScissor(s.point.x, height - s.point.y - s.extent.y, s.extent.x, s.extent.y);
         scissored = true;
      }
   }

   // Depth in the rectangle reset to the middle, colours untouched.
   glMatrixMode(GL_PROJECTION);
   // Both matrices are pushed here and popped after the shape is drawn; an exit in between would
   // leave the scene's stacks unbalanced.
   glPushMatrix();
   glLoadIdentity();
   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   glLoadIdentity();
   // OpenGL writes no depth while the test is disabled, so it is enabled with GL_ALWAYS, which
   // lets the quad overwrite whatever depth is there.
   glEnable(GL_DEPTH_TEST);
   glDepthFunc(GL_ALWAYS);
   glDepthMask(GL_TRUE);
   glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
   glColor4f(0, 0, 0, 1);
   // With identity matrices these corners span the whole viewport, and z = 0 lands halfway through
   // the depth range.
   glBegin(GL_TRIANGLE_FAN);
   glVertex3f(-1, -1, 0);
   glVertex3f(-1, 1, 0);
   glVertex3f(1, 1, 0);
   glVertex3f(1, -1, 0);
   glEnd();
   glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

   const TSShape *shape = mShapeInstance->getShape();
   const F32 w = (shape->bounds.maxExtents.x - shape->bounds.minExtents.x) * 0.5f;
   const F32 h = (shape->bounds.maxExtents.y - shape->bounds.minExtents.y) * 0.5f;
   // The largest scale component, so the depth range below still holds the shape when it is
   // stretched along one axis.
   const F32 s = getMax(mScale.x, getMax(mScale.y, mScale.z));
   const F32 r = shape->radius;
   // The box takes its width and height from the unscaled bounds, so a larger mScale draws the
   // shape larger in the same rectangle. In depth, -r*s to 10*r*s puts a centred shape into the
   // first 2/11 of the range, in front of the middle value written above.
   dgl::setFrustum(-w, w, -h, h, -r * s, 10.0f * r * s, true);

   // OpenGL applies the last transform first: vertices are moved so the centre lies at the origin,
   // then scaled, then rotated. Changing this order would make the shape swing around another
   // point. The offset is part of the move, so it is scaled and rotated too.
   MatrixF rotation;
   mRotation.setMatrix(&rotation);
   dgl::multMatrix(rotation);
   glScalef(mScale.x, mScale.y, mScale.z);
   const Point2F &size = mPhysics.getSize();
   // The offset is taken relative to the object's size, so 5 in an object 10 wide gives 0.5. A
   // zero size gives no offset instead of a division by zero.
   const F32 ox = size.x != 0.0f ? mOffset.x / size.x : 0.0f;
   const F32 oz = size.y != 0.0f ? mOffset.z / size.y : 0.0f;
   glTranslatef(-shape->center.x - ox, -shape->center.y - mOffset.y, -shape->center.z - oz);

   glEnable(GL_DEPTH_TEST);
   // From here nearer surfaces win again; with GL_ALWAYS still set, the last triangle drawn would
   // show.
   glDepthFunc(GL_LEQUAL);
   mShapeInstance->setCurrentDetail(mDetailLevel, mIntraDetailLevel);
   mShapeInstance->setAlphaAlways(getBlendAlpha());
   mShapeInstance->render();

   // Puts back the state the shape's drawing may have changed, before the base and later scene
   // objects draw.
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glMatrixMode(GL_MODELVIEW);
   glPopMatrix();
   glMatrixMode(GL_PROJECTION);
   glPopMatrix();
   glMatrixMode(GL_MODELVIEW);
   glDisable(GL_DEPTH_TEST);
   dgl::setViewport(oldViewport);
   // Turned off only if it was turned on above, so a scissor set by the caller is not touched when
   // there was no window.
   if (scissored)
      glDisable(GL_SCISSOR_TEST);
   glColor4f(1, 1, 1, 1);
   Parent::renderObject(viewPort, viewIntersection);
}

//-----------------------------------------------------------------------------
// Copies and the stream block
//-----------------------------------------------------------------------------

void k2dShape3D::copyStateTo(SimObject *otherObject)
{
   Parent::copyStateTo(otherObject);
   k2dShape3D *other = dynamic_cast<k2dShape3D *>(otherObject);
   // Copying onto itself stops here, since setShape() would release the very shape being copied.
   if (!other || other == this)
      return;
   // An empty name is skipped because setShape() would only warn; the other object then keeps the
   // shape it has.
   if (*mShapeFile)
      other->setShape(mShapeFile);
   // Assigned directly because setDetailLevel() refuses when the other object has no shape.
   other->mDetailLevel = mDetailLevel;
   other->setAngularVelocity(mAngularVelocity);
   other->mOffset = mOffset;
   // Rebuilds the orientation from the angles, so the copy starts without the spin this object has
   // built up.
   other->setRotationAngles(mRotationAngles);
   other->mScale = mScale;
   // Comes after setShape(), since the name is looked up in the loaded shape. The sequence starts
   // from its beginning.
   if (*mAnimation)
      other->playAnimation(mAnimation, 0, 0);
}

const k2dStreamVersionTable<k2dShape3D> &k2dShape3D::streamTable()
{
   // Built once, on first use. A changed layout needs a new row with its own reader and writer, so
   // blocks already saved as version 1 can still be read.
   static const k2dStreamVersionTable<k2dShape3D> table("k2dShape3D", k2dStream::headerId("2DS3"), 1,
                                                        {{1, false, readV1, writeV1}});
   return table;
}

static bool readPoint3(Stream &stream, Point3F &p)
{
   // Stops at the first failed read, leaving the later components unset, so the caller must not
   // use the point after a false.
   return stream.read(&p.x) && stream.read(&p.y) && stream.read(&p.z);
}

static bool writePoint3(Stream &stream, const Point3F &p)
{
   return stream.write(p.x) && stream.write(p.y) && stream.write(p.z);
}

bool k2dShape3D::readV1(k2dShape3D &shape, Stream &stream)
{
   char file[256];
   U8 triggers = 0;
   S32 detail = 0;
   F32 intra = 0;
   QuatF rot;
   Point3F velocity, offset, scale;
   // Everything is read into locals first, so a truncated block returns false with the shape
   // unchanged. The order must match writeV1() exactly.
   if (!k2dStream::readString(stream, file) || !stream.read(&triggers) || !stream.read(&detail) ||
       !stream.read(&intra) || !stream.read(&rot.x) || !stream.read(&rot.y) || !stream.read(&rot.z) ||
       !stream.read(&rot.w) || !readPoint3(stream, velocity) || !readPoint3(stream, offset) ||
       !readPoint3(stream, scale))
      return false;
   // A copy of an object that showed no shape loads none (and no warning about it).
   if (file[0])
      shape.setShape(file);
   // Set directly, because setTriggerActive() and setDetailLevel() refuse when the block named no
   // shape.
   shape.mTriggerCallbacks = triggers != 0;
   shape.mDetailLevel = detail;
   shape.mIntraDetailLevel = intra;
   // writeV1() stores each component multiplied by kRadToDeg, so the identity's w of 1 is in the
   // block as 57.2958 and comes back to 1 here. The two factors must stay paired.
   shape.mRotation.set(rot.x * kDegToRad, rot.y * kDegToRad, rot.z * kDegToRad, rot.w * kDegToRad);
   // The block holds vectors in script order and degrees. The setter is used so that mSpinning is
   // worked out again.
   shape.setAngularVelocity(swapYZ(velocity) * kDegToRad);
   shape.mOffset = swapYZ(offset);
   // A scale with a component that is not positive is refused with a warning; the old scale stays
   // and the read still succeeds.
   shape.setScale(swapYZ(scale));
   return true;
}

bool k2dShape3D::writeV1(k2dShape3D &shape, Stream &stream)
{
   const QuatF &q = shape.mRotation;
   // Writes in the order readV1() expects and stops at the first failure. A stored spin of (0, 0,
   // 1.5708) goes out as (0, 90, 0).
   return k2dStream::writeString(stream, shape.mShapeFile) && stream.write(U8(shape.mTriggerCallbacks ? 1 : 0)) &&
          stream.write(shape.mDetailLevel) && stream.write(shape.mIntraDetailLevel) && stream.write(q.x * kRadToDeg) &&
          stream.write(q.y * kRadToDeg) && stream.write(q.z * kRadToDeg) && stream.write(q.w * kRadToDeg) &&
          writePoint3(stream, swapYZ(shape.mAngularVelocity) * kRadToDeg) && writePoint3(stream, swapYZ(shape.mOffset)) &&
          writePoint3(stream, swapYZ(shape.mScale));
}

bool k2dShape3D::loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loadedObjects,
                            bool keepDrawOrder)
{
   // The base's block comes first in the stream, as in saveStream(); swapping the two would make
   // each read the other's data.
   if (!Parent::loadStream(stream, graph, loadedObjects, keepDrawOrder))
      return false;
   return loadBlock(stream);
}

bool k2dShape3D::saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey)
{
   if (!Parent::saveStream(stream, serialiseId, serialiseKey))
      return false;
   return saveBlock(stream, serialiseId);
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

namespace
{
/// The vector of a setter's arguments: one text of three numbers, or three numbers (and,
/// when allowed, one text of one number, which fills all three). script is the vector as
/// given; single tells whether it came as one text. False for any other form.
bool vectorArgs(S32 argc, const char **argv, bool allowOne, Point3F &script, bool &single)
{
   // argv[0] and argv[1] are the method name and the object, so 3 means one argument and 5 means
   // three. Two arguments pass the console's 3 to 5 limit and are refused at the end.
   single = argc == 3;
   if (argc == 3)
   {
      // The count is checked first because readPoint() would quietly fill missing numbers with 0.
      const U32 n = countElements(argv[2]);
      if (n == 3)
      {
         script = readPoint(argv[2]);
         return true;
      }
      if (n == 1 && allowOne)
      {
         const F32 v = Con::textToF32(argv[2]);
         script.set(v, v, v);
         return true;
      }
      return false;
   }
   if (argc == 5)
   {
      script.set(Con::textToF32(argv[2]), Con::textToF32(argv[3]), Con::textToF32(argv[4]));
      return true;
   }
   return false;
}

const char *formatPoint(const Point3F &p)
{
   // The text is returned to the console, so it goes into a console return buffer and not into a
   // local array.
   char *buffer = Con::allocReturnBuffer(96);
   dSprintf(buffer, 96, "%f %f %f", double(p.x), double(p.y), double(p.z));
   return buffer;
}
}

ConsoleMethod(k2dShape3D, setShape, bool, 3, 3, "(shapeFile) Loads a \".dts\" shape.")
{
   return object->setShape(argv[2]);
}

ConsoleMethod(k2dShape3D, setSkin, bool, 4, 4, "(skinSet, skinName) Shows one skin image on every named material.")
{
   return object->setSkin(argv[2], argv[3]);
}

ConsoleMethod(k2dShape3D, getTextureFileList, const char *, 2, 2, "() The shape's texture files, tab separated.")
{
   const std::string list = object->getTextureFileList();
   // One more than the length, for the terminating zero that memcpy takes along.
   char *buffer = Con::allocReturnBuffer(U32(list.size() + 1));
   std::memcpy(buffer, list.c_str(), list.size() + 1);
   return buffer;
}

ConsoleMethod(k2dShape3D, playAnimation, bool, 3, 5, "(name, [startTime], [transitionTime]) Plays a sequence by name.")
{
   return object->playAnimation(argv[2], argc > 3 ? Con::textToF32(argv[3]) : 0.0f, argc > 4 ? Con::textToF32(argv[4]) : 0.0f);
}

ConsoleMethod(k2dShape3D, playAnimationSequence, bool, 3, 5,
              "(index, [startTime], [transitionTime]) Plays a sequence by index.")
{
   return object->playAnimationSequence(Con::textToS32(argv[2]), argc > 3 ? Con::textToF32(argv[3]) : 0.0f,
                                        argc > 4 ? Con::textToF32(argv[4]) : 0.0f);
}

ConsoleMethod(k2dShape3D, setTimeScale, bool, 3, 3, "(scale) The animation's time scale.")
{
   return object->setTimeScale(Con::textToF32(argv[2]));
}

ConsoleMethod(k2dShape3D, setShapeRotation, bool, 3, 5, "(\"x y z\" | x, y, z) The shape's rotation in degrees.")
{
   Point3F v;
   bool single;
   if (!vectorArgs(argc, argv, false, v, single))
   {
      Con::printWarning("k2dShape3D::setShapeRotation() - Invalid number of parameters!");
      return false;
   }
   // "0 0 90" becomes (0, 90, 0) and then (0, 1.5708, 0). getShapeRotation() returns that stored
   // form, not the text given here.
   object->setRotationAngles(swapYZ(v) * kDegToRad);
   return true;
}

ConsoleMethod(k2dShape3D, setShapeAngularVelocity, bool, 3, 5, "(\"x y z\" | x, y, z) The spin in degrees per second.")
{
   Point3F v;
   bool single;
   if (!vectorArgs(argc, argv, false, v, single))
   {
      Con::printWarning("k2dShape3D::setShapeAngularVelocity() - Invalid number of parameters!");
      return false;
   }
   object->setAngularVelocity(swapYZ(v) * kDegToRad);
   return true;
}

ConsoleMethod(k2dShape3D, setShapeOffset, bool, 3, 5, "(\"x y z\" | x, y, z) Moves the shape inside the object.")
{
   Point3F v;
   bool single;
   if (!vectorArgs(argc, argv, false, v, single))
   {
      Con::printWarning("k2dShape3D::setShapeOffset() - Invalid number of parameters!");
      return false;
   }
   // A length, so it is swapped but not converted: "1 2 3" is stored as (1, 3, 2).
   object->setOffset(swapYZ(v));
   return true;
}

ConsoleMethod(k2dShape3D, setShapeScale, bool, 3, 5, "(\"x y z\" | scale | x, y, z) Scales the shape.")
{
   Point3F v;
   bool single;
   if (!vectorArgs(argc, argv, true, v, single))
   {
      Con::printWarning("k2dShape3D::setShapeScale() - Invalid number of parameters!");
      return false;
   }
   // Only the one-text form is swapped: "1 2 3" is stored as (1, 3, 2), while 1, 2, 3 as separate
   // arguments is stored as (1, 2, 3). A single number is the same either way.
   return object->setScale(single ? swapYZ(v) : v);
}

ConsoleMethod(k2dShape3D, setTriggerActive, bool, 3, 3, "(bool) Whether animation triggers call onAnimationTrigger.")
{
   return object->setTriggerActive(dAtob(argv[2]));
}

ConsoleMethod(k2dShape3D, setDetailLevel, bool, 3, 4, "(detail, [intraDetail]) The detail level drawn.")
{
   // An omitted intra-detail is 0 here, whereas setting the detailLevel field uses 1.
   return object->setDetailLevel(Con::textToS32(argv[2]), argc > 3 ? Con::textToF32(argv[3]) : 0.0f);
}

ConsoleMethod(k2dShape3D, getDetailLevelCount, S32, 2, 2, "() The shape's detail count.")
{
   return object->getDetailLevelCount();
}

ConsoleMethod(k2dShape3D, getCurrentDetailLevel, S32, 2, 2, "() The instance's current detail.")
{
   return object->getCurrentDetailLevel();
}

ConsoleMethod(k2dShape3D, getCurrentIntraDetailLevel, F32, 2, 2, "() The instance's intra-detail.")
{
   return object->getCurrentIntraDetailLevel();
}

ConsoleMethod(k2dShape3D, getShapeAngularVelocity, const char *, 2, 2, "() The spin, radians per second.")
{
   // Returned in stored order, so the y and z given to setShapeAngularVelocity() appear exchanged.
   return formatPoint(object->getAngularVelocity());
}

ConsoleMethod(k2dShape3D, getShapeAngularRotation, const char *, 2, 2, "() The rotation as \"axisX axisY axisZ angle\".")
{
   // Built from the current orientation, so it includes the spin, unlike getShapeRotation(), which
   // returns the angles last set.
   const AngAxisF aa(object->getRotation());
   char *buffer = Con::allocReturnBuffer(128);
   dSprintf(buffer, 128, "%f %f %f %f", double(aa.axis.x), double(aa.axis.y), double(aa.axis.z), double(aa.angle));
   return buffer;
}

ConsoleMethod(k2dShape3D, getShapeRotation, const char *, 2, 2, "() The rotation angles, radians.")
{
   return formatPoint(object->getRotationAngles());
}

ConsoleMethod(k2dShape3D, getShapeOffset, const char *, 2, 2, "() The offset.")
{
   return formatPoint(object->getOffset());
}

ConsoleMethod(k2dShape3D, getShapeScale, const char *, 2, 2, "() The scale.")
{
   // In stored order: a scale set as the text "1 2 3" reads back as 1, 3, 2.
   return formatPoint(object->getScale());
}
