/*
 * Connects a TheoraTexture to the control's life cycle: waking starts the file, sleeping or
 * destruction stops it, and drawing shows the current frame. setFile clears mDone and stop sets
 * it, while drawControl sets it when a ready movie is found not playing. A script watching the
 * flag therefore learns of a natural end only once the control is drawn.
 */
#include "gui/game/guiTheoraCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiTheoraCtrl);

GuiTheoraCtrl::GuiTheoraCtrl()
   : mTheoraFile(StringTable->EmptyString()), mDone(false), mStopOnSleep(false), mBackgroundColor(0, 0, 0, 255)
{
}

GuiTheoraCtrl::~GuiTheoraCtrl()
{
   stop();
}

void GuiTheoraCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("Playback");
   addField("theoraFile", TypeFilename, Offset(mTheoraFile, GuiTheoraCtrl));
   addField("done", TypeBool, Offset(mDone, GuiTheoraCtrl));
   addField("stopOnSleep", TypeBool, Offset(mStopOnSleep, GuiTheoraCtrl));
   addField("backgroundColor", TypeColorI, Offset(mBackgroundColor, GuiTheoraCtrl));
   endGroup("Playback");
}

void GuiTheoraCtrl::setFile(const char* path)
{
   // Cleared before the name is tested, so an empty name resets the flag too and leaves the movie
   // untouched.
   mDone = false;
   if (path && path[0])
      mTheora.setFile(path, true);
}

void GuiTheoraCtrl::stop()
{
   mTheora.stop();
   mDone = true;
}

bool GuiTheoraCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // A movie that is already ready, for instance one started by script before the wake, is not
   // loaded again.
   if (!mTheora.isReady())
      setFile(mTheoraFile);
   return true;
}

void GuiTheoraCtrl::onSleep()
{
   Parent::onSleep();
   stop();
}

void GuiTheoraCtrl::afterInspectorApply()
{
   Parent::afterInspectorApply();
   // The order matters: stop sets mDone, and setFile then clears it for the newly applied file.
   stop();
   setFile(mTheoraFile);
}

void GuiTheoraCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   const RectI rect(offset, mBounds.extent);
   // The play thread writes the playing flag: it is read only through its atomic.
   if (mTheora.isReady() && mTheora.isPlaying())
   {
      TextureRef& frame = mTheora.getFrameTexture();
      dgl::resetModulationColor();
      dgl::drawTextureStretched(frame, rect);
   }
   else
   {
      // Ready but not playing counts as finished. With no ready movie the flag keeps its value and
      // only the background is painted.
      if (mTheora.isReady())
         mDone = true;
      dgl::fillRectOf(rect, mBackgroundColor);
   }
   drawVisibleChildren(offset, updateRect);
}

ConsoleMethod(GuiTheoraCtrl, setFile, void, 3, 3, "(string file) Plays the Ogg Theora file.")
{
   object->setFile(argv[2]);
}

ConsoleMethod(GuiTheoraCtrl, stop, void, 2, 2, "() Stops playback.")
{
   object->stop();
}

ConsoleMethod(GuiTheoraCtrl, getCurrentTime, F32, 2, 2, "() Seconds of playback.")
{
   return object->getCurrentTime();
}
