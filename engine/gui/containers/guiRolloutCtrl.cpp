/*
 * Switches a captioned panel between a header-only bar and a frame around its first child control.
 * computeHeights derives both target heights, which the other code then reads, so it has to run
 * before a resize or animation depends on them. The height changes at once through applyNewBounds,
 * or over several ticks: a header click or script call sets a target in animateTo, and processTick
 * moves the bounds towards it. While that runs, mIsExpanded keeps the old state, and drawing
 * chooses the frame and the child's visibility from it.
 */
#include "gui/containers/guiRolloutCtrl.h"

#include <cstdlib>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "math/mathTypes.h"
#include "platform/platformString.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/containers/guiStackCtrl.h"
#include "gui/core/guiDefaultControlRender.h"

IMPLEMENT_CONOBJECT(GuiRolloutCtrl);

/// Pieces of a rollout's bitmap: 0..2 the collapsed bar, 3..11 the expanded frame.
static const U32 RolloutPieces = 12;

GuiRolloutCtrl::GuiRolloutCtrl()
   : mCaption(StringTable->EmptyString()), mMargin(2, 2), mDefaultHeight(40), mClickCollapse(true),
     mIsExpanded(true), mIsAnimating(false), mCollapsing(false), mAnimateDestHeight(40), mAnimateStep(1),
     mHeader(0, 0, 200, 20), mExpanded(0, 0, 200, 60), mChildRect(0, 0, 200, 40), mHasTexture(false)
{
   mBounds.set(0, 0, 200, 20);
   mCanSave = false;
   mIsContainer = true;
}

// Collapsed is the opposite of mIsExpanded, the member its field offset names. Setting it
// therefore goes through the instant resizes, which change flag and height together.
static bool setCollapsedField(void* obj, const char* data)
{
   GuiRolloutCtrl* ctrl = static_cast<GuiRolloutCtrl*>(obj);
   if (dAtob(data))
      ctrl->instantCollapse();
   else
      ctrl->instantExpand();
   return false;
}

static const char* getCollapsedField(void* obj, const char*)
{
   return static_cast<GuiRolloutCtrl*>(obj)->isExpanded() ? "0" : "1";
}

void GuiRolloutCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("Caption", TypeCaseString, Offset(mCaption, GuiRolloutCtrl));
   addField("Margin", TypePoint2I, Offset(mMargin, GuiRolloutCtrl));
   addField("DefaultHeight", TypeS32, Offset(mDefaultHeight, GuiRolloutCtrl));
   addProtectedField("Collapsed", TypeBool, Offset(mIsExpanded, GuiRolloutCtrl), &setCollapsedField,
                     &getCollapsedField);
   addField("ClickCollapse", TypeBool, Offset(mClickCollapse, GuiRolloutCtrl));
}

bool GuiRolloutCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The split comes before computeHeights, which reads the profile's piece list.
   mHasTexture = mProfile && mProfile->splitBitmapArray() >= S32(RolloutPieces);
   computeHeights();
   return true;
}

bool GuiRolloutCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mHasTexture = mProfile && mProfile->splitBitmapArray() >= S32(RolloutPieces);
   // An expanded rollout without a child collapses here, as sizeToContents expands only around
   // content. A running animation is left alone because the resize would cancel it.
   if (mIsExpanded && !mIsAnimating)
      sizeToContents();
   return true;
}

// Adding a child control also opens a collapsed rollout, through sizeToContents.
void GuiRolloutCtrl::addObject(SimObject* obj)
{
   Parent::addObject(obj);
   sizeToContents();
}

void GuiRolloutCtrl::removeMember(SimObject* obj)
{
   Parent::removeMember(obj);
   computeHeights();
}

// Refreshes only the height to expand to; this override does not resize an open rollout.
void GuiRolloutCtrl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   computeHeights();
}

// Without bitmap pieces the header is 20 high. A child 100 high with a vertical margin of 2 then
// gives an expanded height of 20 + 100 + 4 = 124; with no child, the default 40 gives 60. The sums
// use S64 so that large sizes do not overflow before layoutPixel.
void GuiRolloutCtrl::computeHeights()
{
   const S32 width = mBounds.extent.x;
   S32 headerPart = 20;
   mHeader.set(0, 0, width, 20);
   const std::vector<RectI>* pieces = mProfile ? &mProfile->mBitmapArrayRects : nullptr;
   if (pieces && pieces->size() >= RolloutPieces)
   {
      mHeader.set(0, 0, width, (*pieces)[1].extent.y);
      headerPart = (*pieces)[3].extent.y + (*pieces)[9].extent.y;
   }
   GuiControl* child = firstChildControl(this);
   const S64 content = child ? S64(child->getExtent().y) + 2 * S64(mMargin.y) : S64(mDefaultHeight);
   mExpanded.set(0, 0, width, layoutPixel(S64(headerPart) + content));
}

void GuiRolloutCtrl::applyNewBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::applyNewBounds(newPosition, newExtent);
   computeHeights();
   if (GuiControl* child = firstChildControl(this))
   {
      // The child is fitted in width only and keeps its own height. At width 200, header 20 and
      // margins of 2, it sits at (2, 22) and is 196 wide.
      mChildRect.set(mMargin.x, layoutPixel(S64(mHeader.extent.y) + mMargin.y),
                     layoutPixel(S64(mBounds.extent.x) - 2 * S64(mMargin.x)), child->getExtent().y);
      child->applyNewBounds(mChildRect.point, mChildRect.extent);
   }
}

void GuiRolloutCtrl::sizeToContents()
{
   computeHeights();
   if (firstChildControl(this))
      instantExpand();
   else
      instantCollapse();
}

void GuiRolloutCtrl::instantExpand()
{
   mAnimateDestHeight = mExpanded.extent.y;
   mCollapsing = false;
   mIsExpanded = true;
   mIsAnimating = false;
   applyNewBounds(mBounds.point, Point2I(mBounds.extent.x, mExpanded.extent.y));
}

// Cancels a running animation without a script callback, as instantExpand does; only processTick
// calls those.
void GuiRolloutCtrl::instantCollapse()
{
   mAnimateDestHeight = mHeader.extent.y;
   mIsExpanded = false;
   mIsAnimating = false;
   applyNewBounds(mBounds.point, Point2I(mBounds.extent.x, mHeader.extent.y));
}

void GuiRolloutCtrl::animateTo(S32 height)
{
   if (mIsAnimating)
      return;
   if (mBounds.extent.y == height)
   {
      // Nothing to animate: the flag follows what is shown.
      mIsExpanded = height == mExpanded.extent.y;
      return;
   }
   mAnimateDestHeight = height;
   mCollapsing = height < mBounds.extent.y;
   // The step is fixed for the whole run. From 100 to 20 it is 40: the ticks give 60, then 20, and
   // the third finds the target reached and ends. A distance of 1 gives step 0, which processTick
   // raises to 1.
   mAnimateStep = S32(std::llabs(S64(mBounds.extent.y) - height) / 2);
   mIsAnimating = true;
}

void GuiRolloutCtrl::processTick()
{
   if (!mIsAnimating)
      return;
   const S64 step = mAnimateStep > 0 ? mAnimateStep : 1;
   // A reference into mBounds: ticks change the height directly, without applyNewBounds, so the
   // child is not laid out again on the way.
   S32& height = mBounds.extent.y;
   bool ended = false;
   if (mCollapsing)
   {
      if (height < mAnimateDestHeight || S64(height) - step < mAnimateDestHeight)
         height = mAnimateDestHeight;
      if (height == mAnimateDestHeight)
         ended = true;
      else
         height = S32(height - step);
   }
   else
   {
      if (height > mAnimateDestHeight || S64(height) + step > mAnimateDestHeight)
         height = mAnimateDestHeight;
      if (height == mAnimateDestHeight)
         ended = true;
      else
         height = S32(height + step);
   }

   // The script callback and the parent's layout can delete this control, so the pointer is
   // checked after each before members are touched again.
   SimObjectPtr<GuiRolloutCtrl> self(this);
   if (ended)
   {
      // Cleared before the callback, so that a script can start the next animation from it;
      // animateTo ignores calls while one runs.
      mIsAnimating = false;
      mIsExpanded = !mCollapsing;
      const char* callback = mCollapsing ? "onCollapsed" : "onExpanded";
      if (hasScriptMethod(callback))
         Con::executeMethodArgs(this, 1, callback);
      if (!self.getObject())
         return;
      computeHeights();
   }

   markDirty();
   if (GuiControl* parent = parentControl())
   {
      parent->childResized(this);
      if (!self.getObject())
         return;
      // mBounds is relative to the parent, which is the coordinate space scrollRectVisible expects
      // when that parent is the scrolled content.
      if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(parent->parentControl()))
         scroll->scrollRectVisible(mBounds.point.x, mBounds.point.y, mBounds.extent.x, mBounds.extent.y);
   }
}

void GuiRolloutCtrl::onMouseDown(const GuiEvent&)
{
   captureMouse();
}

void GuiRolloutCtrl::onMouseUp(const GuiEvent& event)
{
   const Point2I local = screenToLocal(event.mousePoint);
   // The capture test must precede releaseMouse: a release counts as a click only if this control
   // took the press.
   if (mClickCollapse && mHeader.pointInRect(local) && !mIsAnimating && hasMouseCapture())
      animateTo(mIsExpanded ? mHeader.extent.y : mExpanded.extent.y);
   if (hasMouseCapture())
      releaseMouse();
}

void GuiRolloutCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   if (!mProfile || !mProfile->mFont || !mHasTexture || mProfile->mBitmapArrayRects.size() < RolloutPieces)
      return;
   ColorF oldModulation;
   dgl::getModulationColor(&oldModulation);
   dgl::setModulationColor(ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   const RectI bounds(offset, mBounds.extent);
   if (mIsExpanded)
      guiDrawNinePatchFrom(bounds, 3, mProfile);
   else
      guiDrawThreePatchForState(bounds, 1, mProfile);
   drawAlignedText(offset + mHeader.point + mProfile->mTextOffset, mHeader.extent, mCaption);
   dgl::setModulationColor(oldModulation);

   // Done before the children are drawn, so the change shows in the same frame. An opening rollout
   // reveals its child only once the animation has ended.
   if (GuiControl* child = firstChildControl(this); child && child->isVisible() != mIsExpanded)
      child->setVisible(mIsExpanded);
   drawVisibleChildren(offset, updateRect);
}

ConsoleMethod(GuiRolloutCtrl, isExpanded, bool, 2, 2, "() Whether the rollout is expanded.")
{
   return object->isExpanded();
}

// Does nothing while an animation runs. At header height already, it only updates the flag.
ConsoleMethod(GuiRolloutCtrl, collapse, void, 2, 2, "() Animates the rollout to its header.")
{
   object->animateTo(object->getHeaderHeight());
}

ConsoleMethod(GuiRolloutCtrl, expand, void, 2, 2, "() Animates the rollout open to fit its content.")
{
   object->animateTo(object->getExpandedHeight());
}

ConsoleMethod(GuiRolloutCtrl, instantCollapse, void, 2, 2, "() Collapses the rollout at once.")
{
   object->instantCollapse();
}

ConsoleMethod(GuiRolloutCtrl, instantExpand, void, 2, 2, "() Expands the rollout at once.")
{
   object->instantExpand();
}

ConsoleMethod(GuiRolloutCtrl, sizeToContents, void, 2, 2, "() Fits the rollout to its content.")
{
   object->sizeToContents();
}
