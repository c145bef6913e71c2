/*
 * Turns presses and releases into clicks and keeps the pressed, hovered and on flags that the
 * derived classes draw from. A mouse or accelerator press sets mDepressed; the release clears it
 * and then calls onAction, which changes the state by button type and runs the script callbacks.
 * Radio buttons exclude each other through messages: the clicked one sends its group number and
 * receiveMessage updates the others. Callbacks may delete the control, so code that uses members
 * afterwards first checks a SimObjectPtr or the result of callbackIfDefined.
 */
#include "gui/buttons/guiButtonBaseCtrl.h"

#include "audio/audio.h"
#include "console/console.h"
#include "core/stringTable.h"
#include "platform/keyCodes.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(GuiButtonBaseCtrl);

#ifdef ORVANE_TEST_SEAMS
std::vector<AudioProfile*> GuiButtonBaseCtrl::smSoundLog;
#endif

// These are the names that the buttonType field accepts; the count given to the table below must
// match the number of entries.
static EnumTable::Enums gButtonTypeEnums[] = {
   { GuiButtonBaseCtrl::ButtonTypePush, "PushButton" },
   { GuiButtonBaseCtrl::ButtonTypeCheck, "ToggleButton" },
   { GuiButtonBaseCtrl::ButtonTypeRadio, "RadioButton" },
};
static EnumTable gButtonTypeTable(3, gButtonTypeEnums);

GuiButtonBaseCtrl::GuiButtonBaseCtrl()
   : mButtonText(StringTable->insert("Button", true)), mButtonTextID(StringTable->EmptyString()), mDepressed(false),
     mMouseOver(false), mStateOn(false), mButtonType(ButtonTypePush), mRadioGroup(-1), mUseMouseEvents(false)
{
   mActive = true;
}

void GuiButtonBaseCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("GuiButtonBaseCtrl");
   addField("text", TypeCaseString, Offset(mButtonText, GuiButtonBaseCtrl));
   addField("textID", TypeString, Offset(mButtonTextID, GuiButtonBaseCtrl));
   addField("groupNum", TypeS32, Offset(mRadioGroup, GuiButtonBaseCtrl));
   addField("buttonType", TypeEnum, Offset(mButtonType, GuiButtonBaseCtrl), 1, &gButtonTypeTable);
   addField("useMouseEvents", TypeBool, Offset(mUseMouseEvents, GuiButtonBaseCtrl));
   endGroup("GuiButtonBaseCtrl");
}

void GuiButtonBaseCtrl::playProfileSound(AudioProfile* sound)
{
   if (!sound)
      return;
#ifdef ORVANE_TEST_SEAMS
   // Logged before a source is requested, so the entry is there even when the audio layer returns
   // no handle.
   smSoundLog.push_back(sound);
#endif
   if (const AUDIOHANDLE handle = alxCreateSourceFromProfile(sound))
      alxPlayHandle(handle);
}

bool GuiButtonBaseCtrl::callbackIfDefined(const char* name)
{
   // A missing method counts as success: true means that the control still exists, not that a
   // script ran.
   if (!hasScriptMethod(name))
      return true;
   // The pointer turns null if the script deletes this object. After a false result the caller
   // must return without touching any member.
   SimObjectPtr<GuiButtonBaseCtrl> self(this);
   Con::executeMethodArgs(this, 1, name);
   return self.getObject() != nullptr;
}

void GuiButtonBaseCtrl::setText(const char* text)
{
   mButtonText = StringTable->insert(text ? text : "", true);
}

void GuiButtonBaseCtrl::setTextID(const char* name)
{
   if (!name || !name[0])
      return;
   const char* value = Con::getGlobalVariable(name);
   // -1 stands for "no id", so a variable that holds "-1" is treated like an empty one.
   const S32 id = value && value[0] ? dAtoi(value) : -1;
   if (id == -1)
      return;
   // The variable's name is kept even when the language table has no text for the id; the caption
   // then stays as it was and the next wake tries again.
   mButtonTextID = StringTable->insert(name);
   if (const UTF8* text = getLocalizedText(id))
      setText((const char*)text);
}

bool GuiButtonBaseCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // A null result leaves the state alone, while an empty string turns it off.
   if (const char* value = readVariable())
      mStateOn = value[0] && dAtob(value);
   // Looking the id up again at each wake lets the caption follow a variable that changed while
   // the control was asleep.
   if (mButtonTextID && mButtonTextID[0])
      setTextID(mButtonTextID);
   return true;
}

const char* GuiButtonBaseCtrl::getValueText()
{
   return mStateOn ? "1" : "0";
}

void GuiButtonBaseCtrl::setValueText(const char* value)
{
   // Null counts as off. The variable is then rewritten as "1" or "0", whatever spelling came in.
   mStateOn = value && dAtob(value);
   writeVariableString(mStateOn ? "1" : "0");
   markDirty();
}

void GuiButtonBaseCtrl::setStateOn(bool on)
{
   if (!mActive)
      return;
   // A push button has no lasting state, so its mStateOn is left unchanged. Unlike onAction, this
   // method runs no callback and does not write the variable.
   if (mButtonType == ButtonTypeCheck)
      mStateOn = on;
   else if (mButtonType == ButtonTypeRadio)
   {
      // The group is messaged before the own state is stored, so the requested value stands
      // whatever receiveMessage did. Passing false to a radio button therefore leaves its whole
      // group off.
      messageSiblings(mRadioGroup);
      mStateOn = on;
   }
   markDirty();
}

//-----------------------------------------------------------------------------
// The click
//-----------------------------------------------------------------------------

void GuiButtonBaseCtrl::onAction()
{
   if (!mActive)
      return;
   if (mButtonType == ButtonTypeCheck)
   {
      mStateOn = !mStateOn;
      writeVariableString(mStateOn ? "1" : "0");
   }
   else if (mButtonType == ButtonTypeRadio)
   {
      mStateOn = true;
      messageSiblings(mRadioGroup);
   }
   markDirty();

   // onClick runs first and can stop the rest: if it deletes or deactivates the button, neither
   // the command nor onAction runs.
   if (!callbackIfDefined("onClick") || !mActive)
      return;
   // A console command takes the place of the onAction script method; one click never runs both.
   if (mConsoleCommand && mConsoleCommand[0])
      evalCommand();
   else
      Con::executeMethodArgs(this, 1, "onAction");
}

void GuiButtonBaseCtrl::receiveMessage(GuiControl* sender, S32 message)
{
   Parent::receiveMessage(sender, message);
   // Push and toggle buttons ignore the message even if their group number matches. For example,
   // when radio B of group 2 is clicked while A is on, A receives 2 from a sender other than
   // itself and turns off.
   if (message == mRadioGroup && mButtonType == ButtonTypeRadio)
   {
      markDirty();
      mStateOn = sender == this;
   }
}

//-----------------------------------------------------------------------------
// Mouse
//-----------------------------------------------------------------------------

void GuiButtonBaseCtrl::onMouseDown(const GuiEvent&)
{
   if (mActive)
      pressByMouse();
}

// Has no active check of its own: onMouseDown makes that check, and GuiCheckBoxCtrl skips it to
// let inactive boxes be clicked.
void GuiButtonBaseCtrl::pressByMouse()
{
   if (mProfile && mProfile->mCanKeyFocus)
      takeKeyFocus();
   if (mProfile)
      playProfileSound(mProfile->mSoundButtonDown);
   // With the mouse captured, the release comes back to this button even if the pointer has moved
   // off it, and the enter and leave handlers can tell a drag from plain hovering.
   captureMouse();
   mDepressed = true;
   markDirty();
}

void GuiButtonBaseCtrl::onMouseEnter(const GuiEvent&)
{
   markDirty();
   // False means that the script deleted the control, so nothing below may run.
   if (mUseMouseEvents && !callbackIfDefined("onMouseEnter"))
      return;
   // Dragging back onto the button during a press shows it pressed again, without the hover sound.
   if (hasMouseCapture())
      mDepressed = true;
   else if (mActive && mProfile)
      playProfileSound(mProfile->mSoundButtonOver);
   mMouseOver = true;
}

void GuiButtonBaseCtrl::onMouseLeave(const GuiEvent&)
{
   markDirty();
   if (mUseMouseEvents && !callbackIfDefined("onMouseLeave"))
      return;
   // Dragging off lifts the button, so releasing outside makes no click: releaseByMouse finds
   // mDepressed false.
   if (hasMouseCapture())
      mDepressed = false;
   mMouseOver = false;
}

void GuiButtonBaseCtrl::onMouseUp(const GuiEvent&)
{
   if (mActive)
      releaseByMouse();
}

void GuiButtonBaseCtrl::releaseByMouse()
{
   // Capture is given up before onAction, so scripts started by the click do not run while this
   // button holds the mouse.
   releaseMouse();
   markDirty();
   // Cleared before the click, whose scripts may delete the control.
   const bool click = mDepressed;
   mDepressed = false;
   if (click)
      onAction();
}

void GuiButtonBaseCtrl::onRightMouseUp(const GuiEvent&)
{
   callbackIfDefined("onRightClick");
}

//-----------------------------------------------------------------------------
// Keys and accelerator
//-----------------------------------------------------------------------------

static bool isClickKey(const GuiEvent& event)
{
   // Any modifier rules the key out, so Shift+Return is not a click.
   return (event.keyCode == KEY_RETURN || event.keyCode == KEY_SPACE) && event.modifier == 0;
}

bool GuiButtonBaseCtrl::onKeyDown(const GuiEvent& event)
{
   // An inactive button reports the key as handled and does not pass it to the parent.
   if (!mActive)
      return true;
   if (isClickKey(event))
   {
      if (mProfile)
         playProfileSound(mProfile->mSoundButtonDown);
      return true;
   }
   return Parent::onKeyDown(event);
}

bool GuiButtonBaseCtrl::handleKeyRelease(const GuiEvent& event)
{
   if (!mActive)
      return true;
   if (isClickKey(event) && mDepressed)
   {
      mDepressed = false;
      onAction();
      return true;
   }
   return Parent::handleKeyRelease(event);
}

void GuiButtonBaseCtrl::onAcceleratorPress(U32)
{
   if (!mActive)
      return;
   // Only marks the button as pressed; the click itself waits for onAcceleratorRelease.
   mDepressed = true;
   if (mProfile && mProfile->mTabable)
      takeKeyFocus();
   markDirty();
}

void GuiButtonBaseCtrl::onAcceleratorRelease(U32)
{
   if (!mActive)
      return;
   if (mDepressed)
   {
      mDepressed = false;
      // onAction runs scripts that may delete this control, and the markDirty below would then
      // touch freed memory.
      SimObjectPtr<GuiButtonBaseCtrl> self(this);
      onAction();
      if (!self.getObject())
         return;
   }
   markDirty();
}

//-----------------------------------------------------------------------------
// Script methods
//-----------------------------------------------------------------------------

ConsoleMethod(GuiButtonBaseCtrl, performClick, void, 2, 2, "() - simulates a button click from script.")
{
   // Goes straight to onAction, so there is no press, sound or capture; the base version still
   // ignores the call while inactive.
   object->onAction();
}

ConsoleMethod(GuiButtonBaseCtrl, setText, void, 3, 3, "(string text) - Sets the text of the button to the string.")
{
   object->setText(argv[2]);
}

ConsoleMethod(GuiButtonBaseCtrl, setTextID, void, 3, 3,
              "(string id) - Sets the text of the button to the localized string.")
{
   object->setTextID(argv[2]);
}

ConsoleMethod(GuiButtonBaseCtrl, getText, const char*, 2, 2, "()")
{
   return object->getText();
}

ConsoleMethod(GuiButtonBaseCtrl, setStateOn, void, 3, 3,
              "(bool isStateOn) - sets the state on member and updates siblings of the same group.")
{
   object->setStateOn(dAtob(argv[2]));
}
