/*
 * Draws a box piece with a caption beside it and adds an optional third, inactive state to the
 * toggle. With mUseInactiveState off, clicks take the base class path unchanged. With it on, the
 * mouse handlers skip the active check and onAction moves the state itself, while getValueText and
 * setStateOnText use negative numbers for inactive. The radio control shares all of this and
 * differs only in its button type.
 */
#include "gui/buttons/guiCheckBoxCtrl.h"

#include "console/console.h"
#include "dgl/dgl.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(GuiCheckBoxCtrl);
IMPLEMENT_CONOBJECT(GuiRadioCtrl);

GuiCheckBoxCtrl::GuiCheckBoxCtrl() : mUseInactiveState(false)
{
   mBounds.extent.set(140, 30);
   mButtonType = ButtonTypeCheck;
}

GuiRadioCtrl::GuiRadioCtrl()
{
   // Runs after the GuiCheckBoxCtrl constructor and so overrides the toggle type set there.
   mButtonType = ButtonTypeRadio;
}

void GuiCheckBoxCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("useInactiveState", TypeBool, Offset(mUseInactiveState, GuiCheckBoxCtrl));
}

bool GuiCheckBoxCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Done for its effect on the profile: drawControl takes the box from mBitmapArrayRects.
   if (mProfile)
      mProfile->splitBitmapArray();
   return true;
}

void GuiCheckBoxCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   if (mProfile)
   {
      const ColorI& color = mMouseOver ? mProfile->mFontColorHL : mProfile->mFontColor;
      const std::vector<RectI>& pieces = mProfile->mBitmapArrayRects;
      S32 textX = 0;
      // With fewer than four pieces or no texture there is no box, and the caption starts at the
      // left edge.
      if (pieces.size() >= 4 && mProfile->mTextureHandle)
      {
         // Off is piece 0 and on is piece 1; a press adds 2, so a held box that is on shows piece
         // 3. Inactive is fixed at piece 2.
         const size_t index = !mActive ? 2 : (mStateOn ? 1 : 0) + (mDepressed ? 2 : 0);
         // Centres the box vertically: a 16 pixel piece in a 30 pixel control starts 7 pixels
         // down.
         const Point2I at(offset.x, offset.y + (mBounds.extent.y - pieces[0].extent.y) / 2);
         dgl::resetModulationColor();
         dgl::drawTextureRegionAt(mProfile->mTextureHandle, at, pieces[index]);
         textX = pieces[0].extent.x + 2;
      }
      if (mButtonText && mButtonText[0])
      {
         dgl::setModulationColor(ColorF(color));
         // The caption's width is the control's width less its height: 110 pixels for a 140 x 30
         // control.
         drawAlignedText(Point2I(offset.x + textX, offset.y),
                         Point2I(mBounds.extent.x - mBounds.extent.y, mBounds.extent.y), mButtonText);
      }
   }
   drawVisibleChildren(offset, updateRect);
}

const char* GuiCheckBoxCtrl::getValueText()
{
   // Tells inactive apart from off, which the base class would both report as "0".
   if (mUseInactiveState && !mActive)
      return "-1";
   return Parent::getValueText();
}

void GuiCheckBoxCtrl::onMouseDown(const GuiEvent& event)
{
   // The base handler ignores inactive controls, which would leave an inactive box impossible to
   // click back on.
   if (mUseInactiveState)
      pressByMouse();
   else
      Parent::onMouseDown(event);
}

void GuiCheckBoxCtrl::onMouseUp(const GuiEvent& event)
{
   if (mUseInactiveState)
      releaseByMouse();
   else
      Parent::onMouseUp(event);
}

void GuiCheckBoxCtrl::onAction()
{
   if (!mUseInactiveState)
   {
      Parent::onAction();
      return;
   }
   SimObjectPtr<GuiCheckBoxCtrl> self(this);
   if (mButtonType == ButtonTypeCheck)
   {
      // off -> inactive -> on -> off; the active flag is set directly.
      if (!mActive)
      {
         mActive = true;
         mStateOn = true;
      }
      else if (mStateOn)
         mStateOn = false;
      else
         mActive = false;
      // Off and inactive both write "0"; only getValueText tells them apart.
      writeVariableString(mStateOn ? "1" : "0");
      if (mConsoleCommand && mConsoleCommand[0])
         Con::evaluateScript(mConsoleCommand, false);
      // The command may have deleted the box, so members are off limits until this check passes.
      if (!self.getObject())
         return;
   }
   markDirty();
   // Comes last, after the command, so its result can be ignored: nothing here uses the control
   // afterwards.
   callbackIfDefined("onClick");
}

void GuiCheckBoxCtrl::setStateOnText(const char* text)
{
   S32 n;
   // The words match in any letter case; other text is read as a number.
   if (dStricmp(text, "true") == 0)
      n = 1;
   else if (dStricmp(text, "false") == 0)
      n = 0;
   else
      n = dAtoi(text);
   if (!mUseInactiveState)
   {
      setStateOn(n != 0);
      return;
   }
   // Must come before setStateOn, which does nothing on an inactive control. So "1" wakes an
   // inactive box and turns it on, while "-1" makes it inactive and leaves the stored on flag as
   // it was.
   applyActiveState(n >= 0);
   setStateOn(n > 0);
}

ConsoleMethod(GuiCheckBoxCtrl, setStateOn, void, 3, 3,
              "(bool isStateOn) - sets the state on member and updates siblings of the same group.")
{
   object->setStateOnText(argv[2]);
}
