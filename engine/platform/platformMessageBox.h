#pragma once
// Native message boxes. With a display the box is an SDL message box; with none the title
// and text go to standard error and the default button answers.
#include "platform/types.h"

namespace Platform
{
   enum MessageBoxButtons
   {
      MBOk                 = 0,
      MBOkCancel           = 1,
      MBRetryCancel        = 2,
      MBSaveDontSave       = 3,
      MBSaveDontSaveCancel = 4,
   };
   enum MessageBoxIcon
   {
      MIWarning     = 0,
      MIInformation = 1,
      MIQuestion    = 2,
      MIStop        = 3,
   };
   enum MessageBoxResult
   {
      MRNone     = 0,
      MROk       = 1, // OK and Yes ("Save")
      MRCancel   = 2,
      MRRetry    = 3,
      MRDontSave = 4, // No
   };

   /// Shows a modal box and returns the answer. Without a display the answer is the default
   /// button: OK, Retry or Save.
   S32 messageBox(const char *title, const char *message, S32 buttons, S32 icon);
   /// An information box with OK.
   void showInfoBox(const char *title, const char *text);
   /// True for OK.
   bool askOkCancel(const char *title, const char *text);
   /// True for Retry.
   bool askRetryCancel(const char *title, const char *text);

#ifdef ORVANE_TEST_SEAMS
   /// Test seam: every box is answered with this result without being shown (MRNone: the
   /// default button). Each box is still written to standard error. The environment
   /// variable ORVANE_MESSAGEBOX_ANSWER ("ok", "cancel", "retry", "dontsave") sets it too;
   /// its value "show" shows every box for real (so a test can answer it with X input).
   void setMessageBoxAnswer(S32 result);
   /// Test seam: the number of boxes answered so far, and the last title and text.
   U32 getMessageBoxCount();
   const char *getLastMessageBoxTitle();
   const char *getLastMessageBoxText();
#endif
}
