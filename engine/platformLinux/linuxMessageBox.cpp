// Message boxes: SDL message boxes when a display exists; otherwise the box is written to
// standard error and answered with its default button.
#include "platform/platformMessageBox.h"
#include "platform/platformWindow.h"
#include "platformLinux/linuxSDL.h"
#include "platformLinux/linuxWindow.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <mutex>

namespace
{
   // Shows a message box and returns the id of the chosen button. messageBox() replaces null
   // strings and passes on to showBox(), which falls back to standard error and the set's first
   // button when there is no display or SDL fails. In test builds messageBox() first records the
   // call under sSeamLock, then normally answers without a window, taking the answer from
   // setMessageBoxAnswer(), then the environment, then the default. The button table's order
   // therefore matters: first is the default, last is the cancelling one.
   struct ButtonSet
   {
      S32 count;
      SDL_MessageBoxButtonData buttons[3];
   };

   // Button ids are the results; the first button is the default (Return), and the last
   // one answers Escape.
   ButtonSet buttonSetFor(S32 buttons)
   {
      const U32 ret = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
      const U32 esc = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
      switch (buttons)
      {
      case Platform::MBOk:
         // The only button carries both flags, so Return and Escape both give MROk.
         return {1, {{ret | esc, Platform::MROk, "OK"}}};
      case Platform::MBRetryCancel:
         return {2, {{ret, Platform::MRRetry, "Retry"}, {esc, Platform::MRCancel, "Cancel"}}};
      case Platform::MBSaveDontSave:
         // The captions are Yes and No, but Yes is reported as MROk, so callers compare with that.
         return {2, {{ret, Platform::MROk, "Yes"}, {esc, Platform::MRDontSave, "No"}}};
      case Platform::MBSaveDontSaveCancel:
         // The middle button has no key of its own: Escape must cancel here, not discard.
         return {3, {{ret, Platform::MROk, "Yes"}, {0, Platform::MRDontSave, "No"},
                     {esc, Platform::MRCancel, "Cancel"}}};
      case Platform::MBOkCancel:
      // An unknown button value is treated as OK and Cancel.
      default:
         return {2, {{ret, Platform::MROk, "OK"}, {esc, Platform::MRCancel, "Cancel"}}};
      }
   }

   S32 defaultAnswer(S32 buttons)
   {
      return buttonSetFor(buttons).buttons[0].buttonid;
   }

   bool haveDisplay()
   {
      const char *x = getenv("DISPLAY");
      const char *w = getenv("WAYLAND_DISPLAY");
      // A variable that is set but empty counts as no display.
      return (x && *x) || (w && *w);
   }

   void writeToStderr(const char *title, const char *message)
   {
      // Passing null for %s is undefined, so null becomes an empty string.
      fprintf(stderr, "%s\n%s\n", title ? title : "", message ? message : "");
      fflush(stderr);
   }

#ifdef ORVANE_TEST_SEAMS
   std::mutex sSeamLock;
   S32 sSeamAnswer = -1; // -1: not set here, read the environment
   U32 sSeamCount = 0;
   std::string sSeamTitle, sSeamText;

   S32 seamAnswer()
   {
      // An answer set by code comes before the environment; any negative value means none is set.
      if (sSeamAnswer >= 0)
         return sSeamAnswer;
      const char *env = getenv("ORVANE_MESSAGEBOX_ANSWER");
      if (!env)
         return Platform::MRNone;
      static const struct { const char *name; S32 result; } names[] = {
         {"ok", Platform::MROk}, {"cancel", Platform::MRCancel},
         {"retry", Platform::MRRetry}, {"dontsave", Platform::MRDontSave}};
      for (const auto &n : names)
         if (strcasecmp(env, n.name) == 0)
            return n.result;
      return Platform::MRNone;
   }
#endif
}

namespace
{
   /// The box on the screen (standard error and the default button without a display).
   S32 showBox(const char *title, const char *message, S32 buttons, S32 icon)
   {
      // The display test comes first, so SDL is not even started without one.
      if (!haveDisplay() || !LinuxPlatform::startSdl())
      {
         writeToStderr(title, message);
         return defaultAnswer(buttons);
      }
      ButtonSet set = buttonSetFor(buttons);
      U32 flags = SDL_MESSAGEBOX_INFORMATION;
      if (icon == Platform::MIWarning)
         flags = SDL_MESSAGEBOX_WARNING;
      else if (icon == Platform::MIStop)
         flags = SDL_MESSAGEBOX_ERROR;
      // Zeroed so that the fields not set below, such as the colour scheme, take SDL's defaults.
      SDL_MessageBoxData data{};
      data.flags = flags;
      // The main window owns the box; its cursor is left alone while the box is open.
      data.window = Platform::getMainWindow();
      data.title = title;
      data.message = message;
      data.numbuttons = set.count;
      data.buttons = set.buttons;
      // Stays negative if the box is closed without a button, which is how that case is told apart
      // below.
      int pressed = -1;
      const bool released = Platform::isCursorReleased();
      Platform::setCursorReleased(true);
      const int shown = SDL_ShowMessageBox(&data, &pressed);
      // Restored before the result is examined, so the failure path gets its cursor state back
      // too.
      Platform::setCursorReleased(released);
      if (shown != 0)
      {
         // No box could be shown: report it where it can be read.
         writeToStderr(title, message);
         return defaultAnswer(buttons);
      }
      // Closing the box counts as the Escape button.
      if (pressed < 0)
         pressed = set.buttons[set.count - 1].buttonid;
      return pressed;
   }

#ifdef ORVANE_TEST_SEAMS
   bool seamShowsBoxes()
   {
      const char *env = getenv("ORVANE_MESSAGEBOX_ANSWER");
      // The value "show" asks for real boxes in a test build, but an answer set by code still
      // wins.
      return sSeamAnswer < 0 && env && strcasecmp(env, "show") == 0;
   }
#endif
}

namespace Platform
{
   S32 messageBox(const char *title, const char *message, S32 buttons, S32 icon)
   {
      if (!title)
         title = "";
      if (!message)
         message = "";
#ifdef ORVANE_TEST_SEAMS
      {
         // Held only for the record: the box below may block for a long time, and other threads
         // must still be able to read the count.
         std::lock_guard<std::mutex> lock(sSeamLock);
         sSeamCount++;
         sSeamTitle = title;
         sSeamText = message;
      }
      if (seamShowsBoxes())
         return showBox(title, message, buttons, icon);
      writeToStderr(title, message);
      S32 answer = seamAnswer();
      // MRNone means no answer was supplied, so it cannot itself be used as a test answer.
      return answer != MRNone ? answer : defaultAnswer(buttons);
#else
      return showBox(title, message, buttons, icon);
#endif
   }

   void showInfoBox(const char *title, const char *text)
   {
      messageBox(title, text, MBOk, MIInformation);
   }

   bool askOkCancel(const char *title, const char *text)
   {
      // Cancel, Escape and closing the box all give false. Without a display the default button
      // answers, so the result is true.
      return messageBox(title, text, MBOkCancel, MIInformation) == MROk;
   }

   bool askRetryCancel(const char *title, const char *text)
   {
      // Likewise true without a display, as Retry is the default button.
      return messageBox(title, text, MBRetryCancel, MIInformation) == MRRetry;
   }

#ifdef ORVANE_TEST_SEAMS
   void setMessageBoxAnswer(S32 result)
   {
      std::lock_guard<std::mutex> lock(sSeamLock);
      sSeamAnswer = result;
   }

   U32 getMessageBoxCount()
   {
      std::lock_guard<std::mutex> lock(sSeamLock);
      return sSeamCount;
   }

   const char *getLastMessageBoxTitle()
   {
      // Each thread gets its own copy, so the returned pointer stays good until that thread calls
      // again, whatever other threads record.
      static thread_local std::string copy;
      std::lock_guard<std::mutex> lock(sSeamLock);
      copy = sSeamTitle;
      return copy.c_str();
   }

   const char *getLastMessageBoxText()
   {
      static thread_local std::string copy;
      std::lock_guard<std::mutex> lock(sSeamLock);
      copy = sSeamText;
      return copy.c_str();
   }
#endif
}
