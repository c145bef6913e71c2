/*
 * Holds one UTF-8 string and passes each change on to the control's size, its script variable and
 * the screen. setText is the common way in: the `text` field, the script methods, looked-up string
 * ids and the variable read before each frame all end there, and it is virtual, so a derived
 * control sees them too. Only onAdd fills the string directly. Without a profile setText does
 * nothing, so a profile must be in place before text can change.
 */
#include "gui/controls/guiTextCtrl.h"

#include <cstring>

#include "console/console.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(GuiTextCtrl);

GuiTextCtrl::GuiTextCtrl()
   : mInitialText(StringTable->EmptyString()), mTextID(StringTable->EmptyString()), mMaxStrLen(MaxTextBytes)
{
}

static bool setTextField(void* obj, const char* data)
{
   static_cast<GuiTextCtrl*>(obj)->setText(data);
   return true;
}

// Reads through the virtual getValueText, so a derived control with its own buffer answers with
// that buffer.
static const char* getTextField(void* obj, const char*)
{
   const char* text = static_cast<GuiTextCtrl*>(obj)->getValueText();
   return text ? text : "";
}

void GuiTextCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addProtectedField("text", TypeCaseString, Offset(mInitialText, GuiTextCtrl), &setTextField, &getTextField);
   addField("textID", TypeString, Offset(mTextID, GuiTextCtrl));
   addField("maxLength", TypeS32, Offset(mMaxStrLen, GuiTextCtrl));
}

// With "a€" (bytes 61 E2 82 AC) and maxBytes 3, index 3 and then 2 are continuation bytes, so the
// length drops to 1, where the lead byte E2 is left out too.
size_t GuiTextCtrl::cutUtf8Bytes(const char* text, size_t maxBytes)
{
   size_t len = std::strlen(text);
   if (len <= maxBytes)
      return len;
   len = maxBytes;
   // Back off continuation bytes, then the lead byte whose character does not fit.
   while (len > 0 && (U8(text[len]) & 0xC0) == 0x80)
      len--;
   return len;
}

// A zero or negative maxChars gives 0. The inner loop cannot run past the end, because the
// terminator is not a continuation byte.
size_t GuiTextCtrl::cutUtf8Chars(const char* text, S32 maxChars)
{
   size_t at = 0;
   for (S32 n = 0; n < maxChars && text[at]; n++)
   {
      at++;
      while ((U8(text[at]) & 0xC0) == 0x80)
         at++;
   }
   return at;
}

bool GuiTextCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   const char* initial = mInitialText ? mInitialText : "";
   // Assigned directly, as setText would drop the text without a profile and would write the
   // script variable.
   mText.assign(initial, cutUtf8Bytes(initial, MaxTextBytes));
   return true;
}

void GuiTextCtrl::afterInspectorApply()
{
   Parent::afterInspectorApply();
   // A text id wins over the `text` field.
   if (mTextID && mTextID[0])
      setTextIDFromVariable(mTextID);
   else
      setText(mInitialText);
}

void GuiTextCtrl::setText(const char* text)
{
   if (!mProfile)
      return;
   if (!text)
      text = "";
   mText.assign(text, cutUtf8Bytes(text, MaxTextBytes));
   GuiControlProfile* profile = mProfile;
   // The use is taken and given back through the local pointer, so both calls reach the same
   // profile even if mProfile changes in between.
   profile->addUse();
   if (profile->mFont)
   {
      autoSize();
      writeVariableString(mText.c_str());
      markDirty();
   }
   profile->releaseUse();
}

void GuiTextCtrl::setTextIDFromVariable(const char* variableName)
{
   if (!variableName || !variableName[0])
      return;
   const char* value = Con::getGlobalVariable(variableName);
   // An unset or empty variable counts as -1, which leaves the text and mTextID as they were.
   const S32 id = value && value[0] ? dAtoi(value) : -1;
   if (id == -1)
      return;
   mTextID = StringTable->insert(variableName);
   setTextID(id);
}

void GuiTextCtrl::setTextID(S32 id)
{
   if (const UTF8* text = getLocalizedText(id))
      setText((const char*)text);
}

void GuiTextCtrl::autoSize()
{
   GFont* font = mProfile ? (GFont*)mProfile->mFont : nullptr;
   if (!font || (!mProfile->mAutoSizeWidth && !mProfile->mAutoSizeHeight))
      return;
   Point2I extent = mBounds.extent;
   if (mProfile->mAutoSizeWidth)
      extent.x = S32(font->textWidth((const UTF8*)mText.c_str()));
   // A font 16 high gives a control 20 high.
   if (mProfile->mAutoSizeHeight)
      extent.y = S32(font->getHeight()) + 4;
   applyNewBounds(mBounds.point, extent);
}

bool GuiTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (mProfile)
      mFont = mProfile->mFont;
   // The id is looked up before the variable is read, so the variable's value wins when both are
   // set.
   if (mTextID && mTextID[0])
      setTextIDFromVariable(mTextID);
   if (const char* value = readVariable())
   {
      const std::string cut(value, cutUtf8Chars(value, mMaxStrLen));
      setValueText(cut.c_str());
   }
   autoSize();
   return true;
}

void GuiTextCtrl::onSleep()
{
   mFont = nullptr;
   Parent::onSleep();
}

void GuiTextCtrl::beforeRender()
{
   const char* value = readVariable();
   // An empty variable leaves the text alone, and the comparison keeps setText from running every
   // frame.
   if (value && value[0] && dStricmp(value, mText.c_str()) != 0)
      setText(value);
}

void GuiTextCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   if (mProfile)
   {
      dgl::setModulationColor(ColorF(mProfile->mFontColor));
      drawAlignedText(offset, mBounds.extent, mText.c_str());
   }
   drawVisibleChildren(offset, updateRect);
}

ConsoleMethod(GuiTextCtrl, setText, void, 3, 3, "(string text) Sets the text.")
{
   object->setText(argv[2]);
}

ConsoleMethod(GuiTextCtrl, setTextID, void, 3, 3, "(string varName) Sets the text from the string id the variable holds.")
{
   object->setTextIDFromVariable(argv[2]);
}
