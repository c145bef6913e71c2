#include "gui/containers/guiAutoScrollCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "gui/containers/guiStackCtrl.h"

IMPLEMENT_CONOBJECT(GuiAutoScrollCtrl);

GuiAutoScrollCtrl::GuiAutoScrollCtrl()
   : mStartDelay(3.0f), mResetDelay(5.0f), mChildBorder(10), mScrollSpeed(1.0f), mTickCallback(false),
     mScrolling(false), mElapsed(0.0f), mChildY(0.0f)
{
   mIsContainer = true;
}

void GuiAutoScrollCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("startDelay", TypeF32, Offset(mStartDelay, GuiAutoScrollCtrl));
   addField("resetDelay", TypeF32, Offset(mResetDelay, GuiAutoScrollCtrl));
   addField("childBorder", TypeS32, Offset(mChildBorder, GuiAutoScrollCtrl));
   addField("scrollSpeed", TypeF32, Offset(mScrollSpeed, GuiAutoScrollCtrl));
   addField("tickCallback", TypeBool, Offset(mTickCallback, GuiAutoScrollCtrl));
}

void GuiAutoScrollCtrl::restartChild(GuiControl* child)
{
   // A child that reports every new bounds as a resize (a stack does) calls back here while
   // it takes them: that call has nothing more to do.
   if (mRestarting)
      return;
   mRestarting = true;
   const S32 border = layoutPixel(mChildBorder);
   child->applyNewBounds(Point2I(border, border),
                         Point2I(layoutPixel(S64(mBounds.extent.x) - 2 * S64(border)), child->getExtent().y));
   mRestarting = false;
   mChildExtent = child->getExtent();
   mChildY = F32(child->getPosition().y);
   mScrolling = S64(mBounds.extent.y) < S64(child->getExtent().y) + child->getPosition().y;
   mElapsed = 0.0f;
}

void GuiAutoScrollCtrl::applyNewBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::applyNewBounds(newPosition, newExtent);
   for (SimObject* obj : snapshot())
      if (GuiControl* child = dynamic_cast<GuiControl*>(obj))
         restartChild(child);
}

void GuiAutoScrollCtrl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   // Only a new size starts the scroll again; a child that also reports being moved (a stack
   // does) is moved here every tick.
   if (child->getExtent() != mChildExtent)
      restartChild(child);
}

void GuiAutoScrollCtrl::onChildRemoved(GuiControl*)
{
   mScrolling = false;
}

void GuiAutoScrollCtrl::onChildAdded(GuiControl* child)
{
   restartChild(child);
}

void GuiAutoScrollCtrl::processTick()
{
   if (mTickCallback && hasScriptMethod("onTick"))
      Con::executeMethodArgs(this, 1, "onTick");
}

void GuiAutoScrollCtrl::elapseTime(F32 timeDelta)
{
   if (!mScrolling)
      return;
   if (mElapsed + timeDelta < mStartDelay)
   {
      mElapsed += timeDelta;
      return;
   }
   GuiControl* child = size() ? dynamic_cast<GuiControl*>(at(0)) : nullptr;
   if (!child)
      return;
   const S64 bottom = S64(child->getPosition().y) + child->getExtent().y;
   if (bottom < S64(mBounds.extent.y) - mChildBorder)
   {
      mElapsed += timeDelta;
      if (mElapsed > mStartDelay + mResetDelay)
         restartChild(child);
      return;
   }
   mChildY -= timeDelta * mScrollSpeed;
   const F32 limit = 1.0e9f;
   // A speed of NaN or a huge one must not turn into an undefined conversion.
   const F32 y = mChildY >= -limit && mChildY <= limit ? mChildY : mChildY > 0.0f ? limit : -limit;
   child->moveTo(Point2I(child->getPosition().x, S32(y)));
}
