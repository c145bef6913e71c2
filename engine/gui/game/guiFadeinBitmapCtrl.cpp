/*
 * Draws the parent's bitmap and lays a black rectangle over it whose alpha follows the time since
 * the control woke. onWake records the start tick, beforeRender asks for a redraw each time it is
 * called, and drawControl turns the elapsed time into an alpha through overlayAlpha. That same
 * call sets the done flag, so the flag changes only while the control is being drawn. Input does
 * not alter the sequence here; it is passed on to the script.
 */
#include "gui/game/guiFadeinBitmapCtrl.h"

#include <cstdlib>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "platform/platformString.h"
#include "platform/tickCountSeam.h"

IMPLEMENT_CONOBJECT(GuiFadeinBitmapCtrl);

GuiFadeinBitmapCtrl::GuiFadeinBitmapCtrl()
   : mFadeinTime(1000), mWaitTime(2000), mFadeoutTime(1000), mDone(false), mStartTime(0)
{
}

void GuiFadeinBitmapCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("fadeinTime", TypeS32, Offset(mFadeinTime, GuiFadeinBitmapCtrl));
   addField("waitTime", TypeS32, Offset(mWaitTime, GuiFadeinBitmapCtrl));
   addField("fadeoutTime", TypeS32, Offset(mFadeoutTime, GuiFadeinBitmapCtrl));
   addField("done", TypeBool, Offset(mDone, GuiFadeinBitmapCtrl));
}

bool GuiFadeinBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Waking again restarts the whole sequence and clears done.
   mStartTime = Platform::getTickCount();
   mDone = false;
   return true;
}

void GuiFadeinBitmapCtrl::beforeRender()
{
   // The alpha changes with time alone, with no field being set, so the redraw has to be requested
   // here.
   markDirty();
}

void GuiFadeinBitmapCtrl::onMouseDown(const GuiEvent&)
{
   Con::executeMethodArgs(this, 1, "click");
}

bool GuiFadeinBitmapCtrl::onKeyDown(const GuiEvent&)
{
   Con::executeMethodArgs(this, 1, "click");
   return true;
}

// With the default times, 250 ms gives 191, 1000 to 2999 ms gives 0, 3500 ms gives 127, and from
// 4000 ms on the result is 255 with mDone set. A phase of zero length is never entered, so neither
// division can be by zero.
U8 GuiFadeinBitmapCtrl::overlayAlpha(U32 elapsed)
{
   // Negative times count as 0; the sums are taken wide so large times cannot overflow.
   const F64 e = elapsed;
   const F64 fadein = mFadeinTime > 0 ? mFadeinTime : 0;
   const F64 wait = mWaitTime > 0 ? mWaitTime : 0;
   const F64 fadeout = mFadeoutTime > 0 ? mFadeoutTime : 0;
   if (e < fadein)
      return U8(255.0 - e / fadein * 255.0);
   if (e < fadein + wait)
      return 0;
   if (e < fadein + wait + fadeout)
      return U8((e - wait - fadein) * 255.0 / fadeout);
   mDone = true;
   // Without a fade-out the image stays visible at the end instead of jumping to black.
   return fadeout > 0 ? 255 : 0;
}

void GuiFadeinBitmapCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   Parent::drawControl(offset, updateRect);
   // Unsigned subtraction stays right when the tick count wraps: a start of 0xFFFFFF00 and a
   // current tick of 0x100 give 512.
   const U8 alpha = overlayAlpha(Platform::getTickCount() - mStartTime);
   dgl::fillRect(offset, offset + mBounds.extent, ColorI(0, 0, 0, alpha));
}

#ifdef ORVANE_TEST_SEAMS
ConsoleFunction(testSeamSetTickCount, void, 2, 2,
                "(ms) Test builds: pins the platform tick count at ms (taken mod 2^32); negative lets it run.")
{
   const F64 ms = Platform::strtod(argv[1]);
   if (ms < 0)
      Platform::pinTickCount(false, 0);
   else
      Platform::pinTickCount(true, U32(U64(ms < 1.8e19 ? ms : 0.0) & 0xFFFFFFFFu));
}
#endif
