// Animated sprites: the animation field and methods, the start, end and frame-change
// callbacks, the tick, one batched quad and the "2DAS" stream block.
#include "K2D/k2dAnimatedSprite.h"
#include "K2D/k2dStaticSprite.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

// Connects an animation controller to the scene: script calls and the name field start animations,
// the scene tick advances them and raises script callbacks, and drawing submits the controller's
// current frame. The controller owns playback time and frame choice, while the sprite adds a flag
// that lets each finish be reported once. Starting through the sprite clears that flag and calls
// onAnimationStart; going to the controller directly, as stream loading does, skips both. The
// stream block holds the flag followed by the controller's own block.
IMPLEMENT_CONOBJECT(k2dAnimatedSprite);

// The end counts as reported from the outset because a new controller is already in the finished
// state; otherwise the first tick would call onAnimationEnd for an animation that was never
// played.
k2dAnimatedSprite::k2dAnimatedSprite()
   : mAnimationEndReported(true), mFrameChangeCallback(false), mAnimationNameField(StringTable->insert("")),
     mLastSerialiseId(1)
{
}

// Assigning the field starts the animation. Returning false tells the console not to store the
// text itself, so the field's own member stays unused.
bool k2dAnimatedSprite::setAnimationNameField(void *obj, const char *data)
{
   static_cast<k2dAnimatedSprite *>(obj)->playAnimation(data, false, -1, false);
   return false;
}

const char *k2dAnimatedSprite::getAnimationNameField(void *obj, const char *)
{
   return static_cast<k2dAnimatedSprite *>(obj)->mController.getCurrentAnimationName();
}

void k2dAnimatedSprite::initPersistFields()
{
   addProtectedField("animationName", TypeString, Offset(mAnimationNameField, k2dAnimatedSprite),
                     &setAnimationNameField, &getAnimationNameField);
   Parent::initPersistFields();
}

bool k2dAnimatedSprite::playAnimation(const char *name, bool autoRestore, S32 frameIndex, bool mergeTime)
{
   // Cleared so that the finish of the coming play is reported.
   mAnimationEndReported = false;
   if (!mController.playAnimation(name, autoRestore, frameIndex, mergeTime))
      return false;
   // Runs once the controller has switched, so the script already sees the new animation.
   if (hasScriptMethod("onAnimationStart"))
      Con::executeMethodArgs(this, 1, "onAnimationStart");
   return true;
}

// The finish test comes before the update, so an animation that runs out during one tick has its
// onAnimationEnd called on the next.
void k2dAnimatedSprite::integrateObject(F32 sceneTime, F32 elapsed, k2dDebugStats *stats)
{
   Parent::integrateObject(sceneTime, elapsed, stats);
   if (mController.isAnimationFinished())
   {
      if (!mAnimationEndReported)
      {
         // Set before the callback, because the script may start another animation from it. That
         // start clears the flag, and setting it afterwards would swallow the new animation's end.
         mAnimationEndReported = true;
         Con::executeMethodArgs(this, 1, "onAnimationEnd");
      }
      return;
   }
   // The update has to stay ahead of the callback tests: with the order reversed, the animation
   // would stand still whenever callbacks are off. The first frame raises no onFrameChange, since
   // starting an animation has already selected it.
   if (mController.isAnimationValid() && mController.updateAnimation(elapsed) && mFrameChangeCallback &&
       hasScriptMethod("onFrameChange"))
      Con::executeMethodArgs(this, 2, "onFrameChange", Con::formatIntArg(mController.getCurrentFrame()));
}

void k2dAnimatedSprite::renderObject(const RectF &viewPort, const RectF &viewIntersection)
{
   // Asks for an animation, not for a running one, so a finished sprite keeps showing its last
   // selected frame.
   if (mController.hasAnimation())
   {
      const F32 *uv = mController.getFrameTexCoords();
      k2dSubmitSpriteQuad(*this, mController.getFrameTexture().getGLName(), uv[0], uv[1], uv[2], uv[3]);
   }
   Parent::renderObject(viewPort, viewIntersection);
}

// The copy starts the source's animation afresh by its start rule, without the source's time,
// auto-restore or callback setting. A source of another class leaves the animation alone, and the
// result reports the base copy alone.
bool k2dAnimatedSprite::copy(k2dSceneObject *source, bool copyFields)
{
   const bool ok = Parent::copy(source, copyFields);
   if (k2dAnimatedSprite *from = dynamic_cast<k2dAnimatedSprite *>(source))
      playAnimation(from->mController.getCurrentAnimationName(), false, -1, false);
   return ok;
}

//-----------------------------------------------------------------------------
// Stream block
//-----------------------------------------------------------------------------

const k2dStreamVersionTable<k2dAnimatedSprite> &k2dAnimatedSprite::streamTable()
{
   static const k2dStreamVersionTable<k2dAnimatedSprite> table("k2dAnimatedSprite", k2dStream::headerId("2DAS"), 4,
                                                               {{4, false, readV4, writeV4}});
   return table;
}

// The flag is read first but stored last, so a failed controller load leaves it unchanged. A
// sprite saved as finished but not yet reported still calls onAnimationEnd on its first tick after
// loading.
bool k2dAnimatedSprite::readV4(k2dAnimatedSprite &sprite, Stream &stream)
{
   U8 reported = 0;
   if (!stream.read(&reported))
      return false;
   if (!sprite.mController.loadStream(stream))
      return false;
   sprite.mAnimationEndReported = reported != 0;
   return true;
}

bool k2dAnimatedSprite::writeV4(k2dAnimatedSprite &sprite, Stream &stream)
{
   if (!stream.write(U8(sprite.mAnimationEndReported ? 1 : 0)))
      return false;
   // The sprite's block already stands for this pass: the controller's block is always written.
   return k2dAnimationController::streamTable().saveNow(sprite.mController, stream);
}

bool k2dAnimatedSprite::loadStream(Stream &stream, k2dSceneGraph *graph, Vector<k2dSceneObject *> &loadedObjects,
                                   bool keepDrawOrder)
{
   // The base data precedes this class's block in the stream, so it must be read first, as
   // saveStream writes it.
   if (!Parent::loadStream(stream, graph, loadedObjects, keepDrawOrder))
      return false;
   return loadBlock(stream);
}

bool k2dAnimatedSprite::saveStream(Stream &stream, U32 serialiseId, U32 serialiseKey)
{
   if (!Parent::saveStream(stream, serialiseId, serialiseKey))
      return false;
   return saveBlock(stream, serialiseId);
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(k2dAnimatedSprite, playAnimation, bool, 3, 6,
              "(animationName, [autoRestore], [frameIndex], [mergeTime]) Starts an animation.")
{
   // A frame index of -1 leaves the choice to the animation's own start rule.
   return object->playAnimation(argv[2], argc > 3 ? dAtob(argv[3]) : false, argc > 4 ? Con::textToS32(argv[4]) : -1,
                                argc > 5 ? dAtob(argv[5]) : false);
}

ConsoleMethod(k2dAnimatedSprite, setAnimation, void, 3, 3, "(animationName) Starts an animation.")
{
   object->playAnimation(argv[2], false, -1, false);
}

ConsoleMethod(k2dAnimatedSprite, setAnimationFrame, void, 3, 3, "(frame) Jumps to a frame of the animation.")
{
   // Goes straight to the controller, so the jump itself calls neither onAnimationStart nor
   // onFrameChange.
   object->getController().setAnimationFrame(Con::textToS32(argv[2]));
}

ConsoleMethod(k2dAnimatedSprite, setFrameChangeCallback, void, 3, 3, "(enabled) Calls onFrameChange or not.")
{
   object->setFrameChangeCallback(dAtob(argv[2]));
}

// Also true before the first animation is played.
ConsoleMethod(k2dAnimatedSprite, getIsAnimationFinished, bool, 2, 2, "() True once the animation finished.")
{
   return object->getController().isAnimationFinished();
}

ConsoleMethod(k2dAnimatedSprite, getAnimationName, const char *, 2, 2, "() The current animation's name.")
{
   return object->getController().getCurrentAnimationName();
}

ConsoleMethod(k2dAnimatedSprite, getAnimation, const char *, 2, 2, "() The current animation's name.")
{
   return object->getController().getCurrentAnimationName();
}

ConsoleMethod(k2dAnimatedSprite, getAnimationFrame, S32, 2, 2, "() The index into the animation's frame list.")
{
   return object->getController().getCurrentFrame();
}

ConsoleMethod(k2dAnimatedSprite, getAnimationTime, F32, 2, 2, "() The animation time in seconds.")
{
   return object->getController().getAnimationTime();
}
