#pragma once
// The label: one line of text in its profile's font, aligned by the profile. It can follow
// a script variable every frame, take its text from the language table and size itself
// to its text.
#include <string>

#include "gui/core/guiControl.h"

class GuiTextCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   /// Longest label text in bytes; longer texts are cut at a character boundary.
   static const U32 MaxTextBytes = 1024;

   GuiTextCtrl();
   DECLARE_CONOBJECT(GuiTextCtrl);
   static void initPersistFields();

   bool onAdd() override;
   void afterInspectorApply() override;
   void drawControl(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void beforeRender() override;
   const char* getValueText() override { return mText.c_str(); }
   void setValueText(const char* value) override { setText(value); }

   virtual void setText(const char* text);
   /// The string id held by the global variable of that name (nothing when it is empty or -1).
   virtual void setTextIDFromVariable(const char* variableName);
   virtual void setTextID(S32 id);

   /// The text of the label (not the editor's buffer).
   const char* getLabelText() const { return mText.c_str(); }

   /// The longest prefix of text that is at most maxBytes long and ends on a character.
   static size_t cutUtf8Bytes(const char* text, size_t maxBytes);
   /// The byte length of the first maxChars characters of text.
   static size_t cutUtf8Chars(const char* text, S32 maxChars);

   StringTableEntry mInitialText;  ///< the `text` field as written
   StringTableEntry mTextID;
   S32 mMaxStrLen;

protected:
   void autoSize();

   std::string mText;
   Resource<GFont> mFont;
};
