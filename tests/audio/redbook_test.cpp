// The CD audio layer over a mock device: the device table, the current device, the error
// text and the finished-play callback.
#include <gtest/gtest.h>

#include <string>

#include "audio/audioRedbook.h"
#include "console/console.h"

namespace
{
/// A CD drive that plays instantly; a finished track is announced like a platform device's
/// notification.
class MockCd : public RedBookDevice
{
public:
   MockCd(const char* name, U32 id, bool opens = true) : mId(id), mOpens(opens) { mDeviceName = name; }

   bool open() override
   {
      ++opens;
      // The acquired flag follows the outcome, so a drive built with opens = false reports failure
      // and stays unacquired.
      mAcquired = mOpens;
      RedBook::setLastError(mOpens ? "" : "drive is empty");
      return mOpens;
   }
   bool close() override
   {
      ++closes;
      mAcquired = false;
      return true;
   }
   bool play(U32 track) override
   {
      // Tracks count from 0: with five tracks 4 is the last valid index and 5 is refused.
      if (track >= tracks)
      {
         RedBook::setLastError("Track index is out of range");
         return false;
      }
      playing = S32(track);
      return true;
   }
   bool stop() override { playing = -1; return true; }
   bool getTrackCount(U32* n) override { *n = tracks; return true; }
   bool getVolume(F32* v) override { *v = volume; return true; }
   bool setVolume(F32 v) override { volume = v; return true; }
   // Ties a notification to its drive; the ids 7 and 8 in the fixture keep the two apart.
   bool ownsNotifyId(U32 id) const override { return id == mId; }

   /// The platform reports the end of the playing track.
   void finishTrack() { RedBook::handleMciNotify(RedBook::NotifySuccessful, mId); }

   U32 mId;
   bool mOpens;
   S32 opens = 0, closes = 0, playing = -1;
   U32 tracks = 5;
   F32 volume = 0.5f;
};

class RedBookTest : public testing::Test
{
protected:
   // The fixture does not delete these itself: they are handed to RedBook through installDevice().
   MockCd* cd1 = new MockCd("D:\\", 7);
   MockCd* cd2 = new MockCd("E:\\", 8, false);

   void SetUp() override
   {
      // The order of installation sets the indices: cd1 becomes 0 and cd2 becomes 1.
      RedBook::installDevice(cd1);
      RedBook::installDevice(cd2);
   }
   // One test has already called destroy() by the time this runs, so a second call on an empty
   // table must be harmless.
   void TearDown() override { RedBook::destroy(); }
};
}

TEST_F(RedBookTest, TableNamesAndOpenByName)
{
   EXPECT_EQ(RedBook::getDeviceCount(), 2u);
   EXPECT_STREQ(RedBook::getDeviceName(1), "E:\\");
   // Index 2 is the first past the end. The result is an empty name, not a null pointer, and the
   // error text gives the reason.
   EXPECT_STREQ(RedBook::getDeviceName(2), "");
   EXPECT_STREQ(RedBook::getLastError(), "Invalid device index");

   // Names match without case; the first open finds no device to close.
   EXPECT_TRUE(RedBook::open("d:\\"));
   EXPECT_EQ(RedBook::getCurrentDevice(), cd1);
   EXPECT_STREQ(RedBook::getLastError(), "");

   EXPECT_FALSE(RedBook::open("F:\\"));
   EXPECT_STREQ(RedBook::getLastError(), "Failed to find device");
   // The casts choose between the overloads for a name and for a device; a bare nullptr would be
   // ambiguous.
   EXPECT_FALSE(RedBook::open((const char*)nullptr));
   EXPECT_STREQ(RedBook::getLastError(), "Invalid device name");
   EXPECT_FALSE(RedBook::open((RedBookDevice*)nullptr));
   EXPECT_STREQ(RedBook::getLastError(), "Invalid device passed");
   // None of the failed opens got as far as a device, so cd1 is still current.
   EXPECT_EQ(RedBook::getCurrentDevice(), cd1);
}

TEST_F(RedBookTest, DeviceStaysCurrentWhenItsOpenFails)
{
   ASSERT_TRUE(RedBook::open("D:\\"));
   // The name is found, so cd1 is closed before cd2 tries to open. When that fails there is no way
   // back to cd1: cd2 stays current, with its own error text.
   EXPECT_FALSE(RedBook::open("e:\\"));
   EXPECT_EQ(cd1->closes, 1);
   EXPECT_EQ(RedBook::getCurrentDevice(), cd2);
   EXPECT_STREQ(RedBook::getLastError(), "drive is empty");
   // Operations still reach it; closing forgets it.
   EXPECT_TRUE(RedBook::close());
   EXPECT_EQ(cd2->closes, 1);
   EXPECT_EQ(RedBook::getCurrentDevice(), nullptr);
}

TEST_F(RedBookTest, OperationsNeedACurrentDevice)
{
   U32 n = 99;
   F32 v = 9.0f;
   struct Case { const char* what; bool ok; };
   // The initialisers run in order while the table is built, so all six calls are made before a
   // device is opened.
   const Case cases[] = {
      { "close", RedBook::close() },
      { "play", RedBook::play(0) },
      { "stop", RedBook::stop() },
      { "tracks", RedBook::getTrackCount(&n) },
      { "get volume", RedBook::getVolume(&v) },
      { "set volume", RedBook::setVolume(1.0f) },
   };
   for (const Case& c : cases)
      EXPECT_FALSE(c.ok) << c.what;
   EXPECT_STREQ(RedBook::getLastError(), "No device is currently open");
   // A failed query leaves the caller's variable alone: n still holds its 99.
   EXPECT_EQ(n, 99u);

   ASSERT_TRUE(RedBook::open(cd1));
   EXPECT_TRUE(RedBook::getTrackCount(&n));
   EXPECT_EQ(n, 5u);
   EXPECT_TRUE(RedBook::setVolume(0.25f));
   EXPECT_TRUE(RedBook::getVolume(&v));
   EXPECT_FLOAT_EQ(v, 0.25f);
   EXPECT_FALSE(RedBook::play(5));
   EXPECT_STREQ(RedBook::getLastError(), "Track index is out of range");
}

TEST_F(RedBookTest, ErrorTextLimit)
{
   // 1023 characters is the longest text that is kept. One more, or a null pointer, replaces the
   // text with a fixed message and does not cut it short.
   const std::string longest(1023, 'x');
   RedBook::setLastError(longest.c_str());
   EXPECT_EQ(RedBook::getLastError(), longest);
   RedBook::setLastError(std::string(1024, 'y').c_str());
   EXPECT_STREQ(RedBook::getLastError(), "Invalid error string passed");
   RedBook::setLastError(nullptr);
   EXPECT_STREQ(RedBook::getLastError(), "Invalid error string passed");
}

TEST_F(RedBookTest, PlayFinishedOncePerTrack)
{
   // The script function appends its argument and a semicolon at each call, so the variable shows
   // both what was reported and how often.
   Con::evaluateScript("$cdDone = \"\"; function RedBookCallback(%w) { $cdDone = $cdDone @ %w @ \";\"; }");
   ASSERT_TRUE(RedBook::open(cd1));
   ASSERT_TRUE(RedBook::play(2));
   cd1->finishTrack();
   EXPECT_STREQ(Con::getGlobalVariable("$cdDone"), "PlayFinished;");
   // Another device's notification, or an unsuccessful one, is not this device's end.
   RedBook::handleMciNotify(RedBook::NotifySuccessful, cd2->mId);
   // Any code other than NotifySuccessful must be ignored, even with the id of the current device.
   RedBook::handleMciNotify(4, cd1->mId);
   ASSERT_TRUE(RedBook::play(3));
   cd1->finishTrack();
   // Four notifications have arrived by now, but only the two that reported cd1's success added an
   // entry.
   EXPECT_STREQ(Con::getGlobalVariable("$cdDone"), "PlayFinished;PlayFinished;");
   // Closed: nothing is current, so nothing calls back.
   RedBook::close();
   cd1->finishTrack();
   EXPECT_STREQ(Con::getGlobalVariable("$cdDone"), "PlayFinished;PlayFinished;");
}

TEST_F(RedBookTest, DestroyClosesAndEmpties)
{
   // With a device open, destroy() has to let go of the current device as well as empty the table.
   ASSERT_TRUE(RedBook::open(cd1));
   RedBook::destroy();
   EXPECT_EQ(RedBook::getDeviceCount(), 0u);
   EXPECT_EQ(RedBook::getCurrentDevice(), nullptr);
}
