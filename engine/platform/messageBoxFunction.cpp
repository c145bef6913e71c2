// The script function messageBox: a native modal box with a named button set and icon.
#include "console/console.h"
#include "platform/platformMessageBox.h"
#include "platform/platformString.h"
#include "platform/platformVideo.h"
#include "platform/platformWindow.h"

namespace
{
   struct NamedCode
   {
      const char* name;
      S32 code;
   };

   const NamedCode gButtonSets[] = {
      { "Ok", Platform::MBOk },
      { "OkCancel", Platform::MBOkCancel },
      { "RetryCancel", Platform::MBRetryCancel },
      { "SaveDontSave", Platform::MBSaveDontSave },
      { "SaveDontSaveCancel", Platform::MBSaveDontSaveCancel },
   };

   const NamedCode gIcons[] = {
      { "Warning", Platform::MIWarning },
      { "Information", Platform::MIInformation },
      { "Question", Platform::MIQuestion },
      { "Stop", Platform::MIStop },
   };

   /// The code of a name (without case); 1 for a missing or unknown name.
   template <size_t N> S32 lookupCode(const NamedCode (&table)[N], const char* name)
   {
      if (name)
         for (const NamedCode& entry : table)
            if (dStricmp(entry.name, name) == 0)
               return entry.code;
      return 1;
   }
}

ConsoleFunction(messageBox, S32, 3, 5, "(string title, string message [, buttons [, icon]]) Shows a modal message box; returns $MROk, $MRCancel, $MRRetry or $MRDontSave.")
{
   const S32 buttons = lookupCode(gButtonSets, argc > 3 ? argv[3] : nullptr);
   const S32 icon = lookupCode(gIcons, argc > 4 ? argv[4] : nullptr);
   Platform::setCursorReleased(true);
   Video::presentFrame();   // the game window shows its last frame behind the box
   const S32 result = Platform::messageBox(argv[1], argv[2], buttons, icon);
   Platform::setCursorReleased(false);
   return result;
}
