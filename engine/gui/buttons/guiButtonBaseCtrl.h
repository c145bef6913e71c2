#pragma once
// The behaviour every button shares: mouse, keys and an accelerator turn into one click,
// whose effect depends on the button type (push, toggle, radio); radio buttons of one
// group under one parent turn each other off. Buttons play their profile's sounds.
#include "gui/core/guiControl.h"

class AudioProfile;

class GuiButtonBaseCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum ButtonType { ButtonTypePush = 0, ButtonTypeCheck = 1, ButtonTypeRadio = 2 };

   GuiButtonBaseCtrl();
   DECLARE_CONOBJECT(GuiButtonBaseCtrl);
   static void initPersistFields();

   void setText(const char* text);
   /// Takes the caption from the language table by the string id that the global variable
   /// `name` holds; an empty or missing variable changes nothing.
   void setTextID(const char* name);
   const char* getText() const { return mButtonText; }
   /// Stores the toggle or radio state (radio buttons first turn off their group); only
   /// while active.
   void setStateOn(bool on);
   bool getStateOn() const { return mStateOn; }
   bool isPressed() const { return mDepressed; }
   bool isHovered() const { return mMouseOver; }
   S32 getButtonType() const { return mButtonType; }

   bool onWake() override;
   const char* getValueText() override;
   void setValueText(const char* value) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void onRightMouseUp(const GuiEvent& event) override;
   void onAcceleratorPress(U32 index) override;
   void onAcceleratorRelease(U32 index) override;
   bool onKeyDown(const GuiEvent& event) override;
   bool handleKeyRelease(const GuiEvent& event) override;
   void onAction() override;
   void receiveMessage(GuiControl* sender, S32 message) override;

   /// Plays a profile sound on a new source that nobody keeps (the audio core frees it
   /// when it ends); nothing when the profile names none.
   static void playProfileSound(AudioProfile* sound);
#ifdef ORVANE_TEST_SEAMS
   /// Test builds: every profile sound a button started, oldest first.
   static std::vector<AudioProfile*> smSoundLog;
#endif

protected:
   /// The left button's press and release, whatever the active state.
   void pressByMouse();
   void releaseByMouse();
   /// A script callback on this control, run only when its namespace defines it; false
   /// when the script deleted the control.
   bool callbackIfDefined(const char* name);

   StringTableEntry mButtonText;
   StringTableEntry mButtonTextID;
   bool mDepressed;
   bool mMouseOver;
   bool mStateOn;
   S32 mButtonType;
   S32 mRadioGroup;
   bool mUseMouseEvents;
};
