// Message boxes in test builds: never shown, written to standard error, answered by the
// default button of each set or by the answer the test sets.
#include "platform/platformMessageBox.h"
#include <gtest/gtest.h>
#include <cstdlib>

TEST(MessageBox, DefaultButtonOfEachSet)
{
   // MRNone means no answer is set, so each box falls back to its default button.
   Platform::setMessageBoxAnswer(Platform::MRNone);
   struct Case { S32 buttons; S32 answer; } cases[] = {
      {Platform::MBOk, Platform::MROk},
      {Platform::MBOkCancel, Platform::MROk},
      {Platform::MBRetryCancel, Platform::MRRetry},
      {Platform::MBSaveDontSave, Platform::MROk},
      {Platform::MBSaveDontSaveCancel, Platform::MROk},
      {99, Platform::MROk}, // an unknown set behaves as OK/Cancel
   };
   for (const Case &c : cases)
      EXPECT_EQ(Platform::messageBox("t", "m", c.buttons, Platform::MIInformation), c.answer) << c.buttons;
   EXPECT_TRUE(Platform::askOkCancel("t", "m"));
   EXPECT_TRUE(Platform::askRetryCancel("t", "m"));
}

TEST(MessageBox, AnswerSetByTheTestAndRecorded)
{
   // The count runs on across the tests of a process, so the checks below compare against this
   // starting value.
   U32 before = Platform::getMessageBoxCount();
   testing::internal::CaptureStderr();
   Platform::setMessageBoxAnswer(Platform::MRCancel);
   // Cancel makes both questions return false, whichever button set they show.
   EXPECT_FALSE(Platform::askOkCancel("Question", "Go on?"));
   EXPECT_FALSE(Platform::askRetryCancel("Again", "Retry?"));
   Platform::showInfoBox("Orvane Memory Error", "Error allocating memory. Shutting down.\n");
   Platform::setMessageBoxAnswer(Platform::MRNone);
   std::string err = testing::internal::GetCapturedStderr();
   // The two questions and the info box each count as one box.
   EXPECT_EQ(Platform::getMessageBoxCount(), before + 3);
   EXPECT_STREQ(Platform::getLastMessageBoxTitle(), "Orvane Memory Error");
   // Title and message are each written on a line of their own.
   EXPECT_NE(err.find("Question\nGo on?\n"), std::string::npos);
   EXPECT_NE(err.find("Orvane Memory Error\nError allocating memory. Shutting down.\n"), std::string::npos);
   // Null texts are shown as empty ones.
   EXPECT_EQ(Platform::messageBox(nullptr, nullptr, Platform::MBOk, Platform::MIStop), Platform::MROk);
}

TEST(MessageBox, AnswerFromTheEnvironment)
{
   // The variable is consulted while the answer is -1; MRNone would pick the default buttons
   // instead.
   Platform::setMessageBoxAnswer(-1); // back to reading ORVANE_MESSAGEBOX_ANSWER
   setenv("ORVANE_MESSAGEBOX_ANSWER", "DontSave", 1);
   EXPECT_EQ(Platform::messageBox("t", "m", Platform::MBSaveDontSave, Platform::MIQuestion), Platform::MRDontSave);
   // A name that matches no button is ignored, which leaves the default of the set, Retry here.
   setenv("ORVANE_MESSAGEBOX_ANSWER", "nonsense", 1);
   EXPECT_EQ(Platform::messageBox("t", "m", Platform::MBRetryCancel, Platform::MIQuestion), Platform::MRRetry);
   // Both the variable and the answer are reset, so later tests in this process get default
   // buttons again.
   unsetenv("ORVANE_MESSAGEBOX_ANSWER");
   Platform::setMessageBoxAnswer(Platform::MRNone);
}
