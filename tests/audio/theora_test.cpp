// The Theora player: header parsing and its messages, frame conversion against ffmpeg's own
// decoding, conversion bounds, and the play thread's clock and stop. Clips are made by ffmpeg
// (libtheora, libvorbis) in a scratch folder; the sound runs on OpenAL Soft's null backend.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>
#include <vector>

#include "audio/theoraTexture.h"
#include "audioTestUtil.h"
#include "core/memStream.h"
#include "core/stream.h"
#include "gui/game/guiTheoraCtrl.h"

#include <theora/theoraenc.h>

namespace
{
std::vector<std::string> sLines;
void collect(U32, const char* line) { sLines.push_back(line); }

class TheoraTest : public SoundTest
{
protected:
   void SetUp() override
   {
      SoundTest::SetUp();
      sLines.clear();
      Con::addOutputListener(collect);
   }
   void TearDown() override
   {
      Con::removeOutputListener(collect);
      SoundTest::TearDown();
   }

   /// `ffmpeg -f lavfi -i testsrc=size=SIZE:rate=RATE [-f lavfi -i sine=f=440:r=44100] -t SECONDS
   ///  -c:v libtheora [-c:a libvorbis] NAME`.
   std::string clip(const std::string& name, const std::string& size = "322x242", const std::string& rate = "25",
                    const std::string& seconds = "3", bool sound = true, const std::string& pixelFormat = "")
   {
      std::vector<std::string> args = { "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                        "testsrc=size=" + size + ":rate=" + rate };
      if (sound)
         args.insert(args.end(), { "-f", "lavfi", "-i", "sine=f=440:r=44100" });
      args.insert(args.end(), { "-t", seconds, "-c:v", "libtheora" });
      if (!pixelFormat.empty())
         args.insert(args.end(), { "-pix_fmt", pixelFormat });
      if (sound)
         args.insert(args.end(), { "-c:a", "libvorbis" });
      args.push_back(name);
      run(args);
      return known(name);
   }

   bool hasLine(const std::string& line) const
   {
      for (const std::string& l : sLines)
         if (l == line)
            return true;
      return false;
   }
   std::string lines() const
   {
      std::string t;
      for (const std::string& l : sLines)
         t += l + "\n";
      return t;
   }
};

std::string readAll(const std::string& path)
{
   std::ifstream f(path, std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(f), {});
}
}

TEST_F(TheoraTest, LoadingMessagesAndHeaderErrors)
{
   const std::string full = clip("clip.ogv");
   run({ "ffmpeg", "-v", "error", "-y", "-i", "clip.ogv", "-vn", "-c:a", "copy", "novideo.ogv" });
   // The cut ends inside the setup headers: the first pages hold the identification headers,
   // the Vorbis setup header is the last and longest (~3 KB).
   const std::string bytes = readAll(full);
   writeFile(dir / "cut.ogv", bytes.substr(0, 2000));
   known("novideo.ogv");

   {
      TheoraTexture video;
      ASSERT_TRUE(video.setFile(full.c_str(), false)) << lines();
      EXPECT_TRUE(hasLine("TheoraTexture - Loading file '" + full + "'")) << lines();
      bool theora = false, frame = false, vorbis = false;
      for (const std::string& l : sLines)
      {
         theora |= l.rfind("   Ogg logical stream ", 0) == 0 && l.find(" is Theora 336x256 25.00 fps video") != std::string::npos;
         vorbis |= l.rfind("   Ogg logical stream ", 0) == 0 && l.find(" is Vorbis 1 channel 44100 Hz audio.") != std::string::npos;
      }
      frame = hasLine("      - Frame content is 322x242 with offset (0,0).");
      EXPECT_TRUE(theora && frame && vorbis) << lines();
      EXPECT_TRUE(video.isReady());
      EXPECT_TRUE(video.hasAudio());
      EXPECT_FALSE(video.isPlaying());
   }

   struct Case { const char* file; const char* error; };
   const Case cases[] = {
      { "novideo.ogv", "TheoraTexture::parseHeaders - No theora stream headers found." },
      { "cut.ogv", "TheoraTexture::parseHeaders - End of file while searching for codec headers." },
   };
   for (const Case& c : cases)
   {
      sLines.clear();
      TheoraTexture video;
      EXPECT_FALSE(video.setFile((dir / c.file).c_str(), true)) << c.file;
      EXPECT_TRUE(hasLine(c.error)) << c.file << "\n" << lines();
      EXPECT_TRUE(hasLine("TheoraTexture::setFile - Failed to parse Ogg headers")) << c.file;
      EXPECT_FALSE(video.isReady());
   }

   sLines.clear();
   TheoraTexture missing;
   EXPECT_FALSE(missing.setFile((dir / "none.ogv").c_str(), true));
   EXPECT_TRUE(hasLine("TheoraTexture::setFile - Theora file '" + dir / "none.ogv" + "' not found.")) << lines();
}

// ffmpeg's libtheora writes 4:4:4 from its RGB test source unless asked for 4:2:0.
TEST_F(TheoraTest, FrameMatchesReferenceDecoder)
{
   for (const std::string format : { "", "yuv420p" })
   {
      const std::string name = "clip" + format + ".ogv";
      const std::string full = clip(name, "322x242", "25", "3", true, format);
      run({ "ffmpeg", "-v", "error", "-y", "-i", name, "-vf", "select=eq(n\\,40)", "-frames:v", "1",
            "-sws_flags", "neighbor", "-pix_fmt", "rgb24", "-f", "rawvideo", "f40.rgb" });
      const std::string reference = readAll(dir / "f40.rgb");
      ASSERT_EQ(reference.size(), 322u * 242u * 3u);

      Stream* s = gResourceManager->openStream(full.c_str());
      ASSERT_TRUE(s);
      {
         TheoraTexture video;
         ASSERT_TRUE(video.openForDecoding(s));
         for (int n = 0; n <= 40; ++n)
            ASSERT_TRUE(video.decodeNextFrame()) << n;
         GBitmap* bmp = video.getBackBitmap();
         ASSERT_EQ(bmp->getWidth(), 322u);
         ASSERT_EQ(bmp->getHeight(), 242u);
         const U8* bits = bmp->getBits();
         double sum = 0;
         for (size_t i = 0; i < reference.size(); ++i)
            sum += std::abs(int(bits[i]) - int(U8(reference[i])));
         EXPECT_LT(sum / reference.size(), 3.0) << format;
         // The clip runs out after its 75 frames.
         int more = 0;
         while (video.decodeNextFrame() && more < 100)
            ++more;
         EXPECT_EQ(more, 75 - 41);
      }
      gResourceManager->closeStream(s);
   }
}

// Synthetic planes: odd picture sizes, offsets, negative strides, and bitmaps larger or
// smaller than the picture never make the conversion leave either (ASan watches).
TEST(TheoraConvert, StaysInsidePlanesAndBitmap)
{
   struct Case { S32 yw, yh, ox, oy, bw, bh; bool flip; };
   const Case cases[] = {
      { 16, 8, 0, 0, 15, 7, false },    // odd picture in an even frame
      { 20, 12, 2, 4, 15, 7, false },   // picture at an offset
      { 34, 18, 0, 0, 33, 17, true },   // negative strides
      { 16, 8, 0, 0, 40, 30, false },   // kept bitmap larger than the frame
      { 16, 8, 3, 5, 15, 7, true },     // offset past what the frame holds
      { 2, 2, 0, 0, 1, 1, false },
   };
   for (const Case& c : cases)
   {
      const S32 uw = c.yw / 2, uh = c.yh / 2;
      std::vector<U8> y(size_t(c.yw * c.yh), 180), u(size_t(uw * uh), 90), v(size_t(uw * uh), 200);
      yuv_buffer yuv = {};
      yuv.y_width = c.yw;
      yuv.y_height = c.yh;
      yuv.uv_width = uw;
      yuv.uv_height = uh;
      if (c.flip)
      {
         yuv.y_stride = -c.yw;
         yuv.uv_stride = -uw;
         yuv.y = y.data() + (c.yh - 1) * c.yw;
         yuv.u = u.data() + (uh - 1) * uw;
         yuv.v = v.data() + (uh - 1) * uw;
      }
      else
      {
         yuv.y_stride = c.yw;
         yuv.uv_stride = uw;
         yuv.y = y.data();
         yuv.u = u.data();
         yuv.v = v.data();
      }
      // Exact-size pixel storage so any write past the bitmap is caught.
      GBitmap bmp(U32(c.bw), U32(c.bh), false, GBitmap::RGB);
      std::memset(bmp.getBits(), 7, bmp.getLevelSize(0));
      TheoraTexture::convertYUV(yuv, c.ox, c.oy, &bmp);
      // Y 180, U 90, V 200 converts to (255, 146, 113) by the integer tables.
      const U8* p = bmp.getBits();
      EXPECT_EQ(p[0], 255) << c.bw << "x" << c.bh;
      EXPECT_EQ(p[1], 146) << c.bw << "x" << c.bh;
      EXPECT_EQ(p[2], 113) << c.bw << "x" << c.bh;
      // Pixels with no decoded picture behind them stay as they were.
      if (c.bw > c.yw - c.ox)
      {
         EXPECT_EQ(bmp.getBits()[(c.bw - 1) * 3], 7);
      }
   }
}

// The wide paths (SSE2 and, where the processor has them, SSSE3 and AVX2) and the per-pixel
// path at the right edge give the integer formula's bytes exactly, in 4:2:0, 4:2:2 and 4:4:4,
// on random planes whose widths (not multiples of 16, odd), heights and offsets (odd too) put
// pixels in every path.
TEST(TheoraConvert, BlocksMatchTheIntegerFormula)
{
   const auto clamp = [](S32 v) { return U8(std::clamp(v, 0, 255)); };
   // hs, vs: chroma halved across, downwards.
   struct Case { S32 yw, yh, ox, oy, hs, vs; };
   const Case cases[] = {
      { 64, 4, 0, 0, 1, 1 },  { 50, 7, 0, 0, 1, 1 },  { 66, 9, 2, 1, 1, 1 },   { 40, 6, 3, 3, 1, 1 },
      { 18, 2, 1, 0, 1, 1 },  { 100, 5, 5, 0, 1, 1 }, { 34, 3, 0, 1, 1, 1 },   { 16, 1, 0, 0, 1, 1 },
      { 64, 3, 0, 0, 1, 0 },  { 50, 5, 3, 1, 1, 0 },  { 82, 4, 2, 2, 1, 0 },
      { 64, 3, 0, 0, 0, 0 },  { 49, 5, 0, 0, 0, 0 },  { 83, 4, 3, 1, 0, 0 },   { 33, 2, 17, 1, 0, 0 },
   };
   U32 seed = 12345;
   const auto next = [&seed] { seed = seed * 1103515245u + 12345u; return U8(seed >> 16); };
   for (const S32 path : { 2, 1, 0 })
   {
      TheoraTexture::limitConversionPath(path);
      for (const Case& c : cases)
      {
         const S32 uw = c.hs ? c.yw / 2 : c.yw, uh = c.vs ? (c.yh + 1) / 2 : c.yh;
         std::vector<U8> y(size_t(c.yw * c.yh)), u(size_t(uw * uh)), v(size_t(uw * uh));
         for (auto* plane : { &y, &u, &v })
            for (U8& b : *plane)
               b = next();
         // Extremes of every plane somewhere in the picture.
         y[0] = 0, y[1] = 255, u[0] = 0, v[0] = 255, u[1] = 255, v[1] = 0;
         yuv_buffer yuv = { c.yw, c.yh, c.yw, uw, uh, uw, y.data(), u.data(), v.data() };
         const S32 w = c.yw - c.ox, h = c.yh - c.oy;
         GBitmap bmp(U32(w), U32(h), false, GBitmap::RGB);
         TheoraTexture::convertYUV(yuv, c.ox, c.oy, &bmp);
         for (S32 py = 0; py < h; ++py)
            for (S32 px = 0; px < w; ++px)
            {
               const S32 ci = ((c.oy >> c.vs) + (py >> c.vs)) * uw + (c.ox >> c.hs) + (px >> c.hs);
               const S32 l = (298 * y[size_t((c.oy + py) * c.yw + c.ox + px)] - 4768) >> 8;
               const S32 cu = u[size_t(ci)], cv = v[size_t(ci)];
               const U8 want[3] = { clamp(l + ((409 * cv - 52224) >> 8)),
                                    clamp(l - (((100 * cu - 12672) >> 8) + ((208 * cv - 26496) >> 8))),
                                    clamp(l + ((516 * cu - 65920) >> 8)) };
               const U8* got = bmp.getBits() + (py * w + px) * 3;
               for (S32 k = 0; k < 3; ++k)
                  ASSERT_EQ(got[k], want[k]) << c.yw << "x" << c.yh << " at " << c.ox << "," << c.oy << " chroma "
                                             << c.hs << c.vs << " path " << path << ": pixel " << px
                                             << "," << py << " channel " << k;
            }
      }
   }
   TheoraTexture::limitConversionPath(2);
}

TEST_F(TheoraTest, SilentClipPlaysOutByTheTickClock)
{
   const std::string silent = clip("silent.ogv", "64x48", "25", "3", false);
   TheoraTexture video;
   ASSERT_TRUE(video.setFile(silent.c_str(), true));
   EXPECT_FALSE(video.hasAudio());
   const auto start = std::chrono::steady_clock::now();
   while (video.isPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
   {
      video.getFrameTexture();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
   }
   const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
   EXPECT_FALSE(video.isPlaying());
   EXPECT_NEAR(seconds, 3.0, 0.1);
}

// The clock starts when playing is asked for, also while the play thread has not run yet
// (a control polled in that gap read the tick counter's whole age as its time).
TEST_F(TheoraTest, ClockStartsBeforeThePlayThreadRuns)
{
   const std::string silent = clip("silent.ogv", "64x48", "25", "2", false);
   TheoraTexture video;
   TheoraTexture::holdPlayThreadOnce(300);
   ASSERT_TRUE(video.setFile(silent.c_str(), true));
   const F32 t = video.getPlaybackTime();
   EXPECT_GE(t, 0.0f);
   EXPECT_LT(t, 0.25f);
   video.stop();
}

TEST_F(TheoraTest, StopEndsALongWaitPromptly)
{
   // One frame every two seconds.
   const std::string slow = clip("slow.ogv", "64x48", "1/2", "6", false);
   TheoraTexture video;
   ASSERT_TRUE(video.setFile(slow.c_str(), true));
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   ASSERT_TRUE(video.isPlaying());
   const auto start = std::chrono::steady_clock::now();
   video.stop();
   const auto took = std::chrono::steady_clock::now() - start;
   EXPECT_FALSE(video.isPlaying());
   EXPECT_LT(took, std::chrono::milliseconds(100));
   // Playing again after a stop starts a new thread.
   EXPECT_TRUE(video.play());
   EXPECT_TRUE(video.isPlaying());
}

// Once the video is over while its sound plays on, the last picture stays: it is not
// converted (nor swapped in and sent to its texture) again at every pass of the play thread.
TEST_F(TheoraTest, SoundOutlastingTheVideoConvertsNoPictureTwice)
{
   run({ "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=0.4", "-f", "lavfi",
         "-i", "sine=f=440:r=44100:duration=6", "-c:v", "libtheora", "-c:a", "libvorbis", "short.ogv" });
   const std::string path = known("short.ogv");
   TheoraTexture video;
   const U32 before = TheoraTexture::framesConverted();
   ASSERT_TRUE(video.setFile(path.c_str(), true));
   ASSERT_TRUE(video.hasAudio());
   const auto start = std::chrono::steady_clock::now();
   while (video.isPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
   {
      alxUpdate();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
   }
   EXPECT_FALSE(video.isPlaying());
   // At most the clip's 10 pictures (late ones are skipped, never converted).
   const U32 converted = TheoraTexture::framesConverted() - before;
   EXPECT_GE(converted, 1u);
   EXPECT_LE(converted, 10u);
}

TEST_F(TheoraTest, SoundFeedsTheMixedStreamAndClock)
{
   const std::string full = clip("clip.ogv", "64x48", "25", "2");
   TheoraTexture video;
   ASSERT_TRUE(video.setFile(full.c_str(), true));
   ASSERT_TRUE(video.hasAudio());
   ASSERT_NE(video.getAudioHandle(), NULL_AUDIOHANDLE);
   std::this_thread::sleep_for(std::chrono::milliseconds(500));
   alxUpdate();
   EXPECT_TRUE(video.isPlaying());
   const F32 t = video.getPlaybackTime();
   EXPECT_GT(t, 0.2f);
   EXPECT_LT(t, 1.5f);
   const auto start = std::chrono::steady_clock::now();
   while (video.isPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
   {
      alxUpdate();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
   }
   EXPECT_FALSE(video.isPlaying());
}

namespace
{
/// The 16-bit samples of a wave file's data chunk, channels mixed to one.
std::vector<double> waveSamples(const std::string& path, int channels)
{
   const std::string bytes = readAll(path);
   std::vector<double> out;
   size_t pos = 12;
   while (pos + 8 <= bytes.size())
   {
      U32 size = 0;
      std::memcpy(&size, bytes.data() + pos + 4, 4);
      if (bytes.compare(pos, 4, "data") == 0)
      {
         const size_t end = std::min(bytes.size(), pos + 8 + size_t(size));
         for (size_t i = pos + 8; i + 2 * size_t(channels) <= end; i += 2 * size_t(channels))
         {
            double sum = 0;
            for (int c = 0; c < channels; ++c)
            {
               S16 v;
               std::memcpy(&v, bytes.data() + i + 2 * size_t(c), 2);
               sum += v;
            }
            out.push_back(sum / channels);
         }
         break;
      }
      pos += 8 + size + (size & 1);
   }
   return out;
}


/// Plays an ffmpeg clip (64x48 video, 440 Hz tone) of the given length through OpenAL Soft's
/// wave backend. The capture, channels mixed, at 44100 Hz. With holdMs, the play thread is
/// held that long once the video has played holdAtMs.
std::vector<double> captureClip(const std::string& seconds, U32 holdAtMs = 0, U32 holdMs = 0)
{
   ScratchDir dir;
   EXPECT_EQ(runTool({ "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-f", "lavfi",
                       "-i", "sine=f=440:r=44100", "-t", seconds, "-c:v", "libtheora", "-c:a", "libvorbis", "clip.ogv" },
                     dir.path).status, 0);
   writeFile(dir / "alsoft.conf", "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\n"
                                  "sample-type = int16\noutput-limiter = false\ndither = false\nhrtf = false\n"
                                  "[wave]\nfile = " + dir / "capture.wav" + "\n");
   const std::string before = getenv("ALSOFT_CONF") ? getenv("ALSOFT_CONF") : "";
   setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
   EXPECT_TRUE(Audio::initDriver());
   gResourceManager->addPath(dir.path.c_str());
   {
      TheoraTexture video;
      EXPECT_TRUE(video.setFile((dir / "clip.ogv").c_str(), true));
      EXPECT_TRUE(video.hasAudio());
      const auto start = std::chrono::steady_clock::now();
      bool held = holdMs == 0;
      while (video.isPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
      {
         if (!held && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(holdAtMs))
         {
            TheoraTexture::holdPlayThreadOnce(holdMs);
            held = true;
         }
         alxUpdate();
         std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      // The queued sound plays out.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
   }
   Audio::shutdownDriver();
   gResourceManager->purge();
   setenv("ALSOFT_CONF", before.c_str(), 1);
   return waveSamples(dir / "capture.wav", 2);
}

/// The first and last loud sample.
std::pair<size_t, size_t> loudSpan(const std::vector<double>& s)
{
   size_t first = s.size(), last = 0;
   for (size_t i = 0; i < s.size(); ++i)
      if (std::abs(s[i]) > 200)
      {
         first = std::min(first, i);
         last = i;
      }
   return { first, last };
}
}

// The clip's tone through OpenAL Soft's wave backend: heard for the clip's length, at its pitch.
TEST(TheoraCapture, ToneLastsTheClipAtItsPitch)
{
   const std::vector<double> s = captureClip("3");
   ASSERT_GT(s.size(), 44100u);
   const auto [first, last] = loudSpan(s);
   ASSERT_LT(first, last);
   EXPECT_NEAR(double(last - first) / 44100.0, 3.0, 0.1);
   size_t crossings = 0;
   for (size_t i = first + 1; i <= last; ++i)
      crossings += (s[i - 1] < 0) != (s[i] < 0);
   EXPECT_NEAR(crossings / 2.0 / (double(last - first) / 44100.0), 440.0, 10.0);
}

// A play thread held longer than its queued sound (about three seconds of buffers) lets the
// source run dry; once the thread runs again the sound is heard again, and all of the clip's
// sound is heard.
TEST(TheoraCapture, HeldPlayThreadIsHeardAgain)
{
   const std::vector<double> s = captureClip("6", 1000, 4000);
   ASSERT_GT(s.size(), 44100u);
   const auto [first, last] = loudSpan(s);
   ASSERT_LT(first, last);
   // Sounding time in 10 ms windows: the whole clip, wherever the gap fell.
   U32 sounding = 0;
   for (size_t w = 0; w + 441 <= s.size(); w += 441)
   {
      bool loud = false;
      for (size_t i = w; i < w + 441 && !loud; ++i)
         loud = std::abs(s[i]) > 200;
      sounding += loud;
   }
   EXPECT_NEAR(sounding / 100.0, 6.0, 0.2);
   // Sound after the hold (1 s in, 4 s long) has ended.
   EXPECT_GT(double(last - first) / 44100.0, 5.5);
}

namespace
{
/// A Theora-only Ogg file from libtheora's encoder: frames of frameW x frameH (multiples of
/// 16) showing a picture of picW x picH at (picX, picY) from the upper left. The picture is dark
/// with a bright 4 x 2 patch in its upper-left corner; outside it the frame is mid grey.
std::string encodeTheora(U32 frameW, U32 frameH, U32 picW, U32 picH, U32 picX, U32 picY, int frames)
{
   th_info info;
   th_info_init(&info);
   info.frame_width = frameW;
   info.frame_height = frameH;
   info.pic_width = picW;
   info.pic_height = picH;
   info.pic_x = picX;
   info.pic_y = picY;
   info.fps_numerator = 10;
   info.fps_denominator = 1;
   info.pixel_fmt = TH_PF_420;
   info.quality = 63;
   th_enc_ctx* enc = th_encode_alloc(&info);
   th_info_clear(&info);
   if (!enc)
      return "";
   ogg_stream_state os;
   ogg_stream_init(&os, 77);
   std::string out;
   ogg_page page;
   const auto flush = [&](bool all) {
      while (all ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page))
      {
         out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
         out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
      }
   };
   th_comment comment;
   th_comment_init(&comment);
   ogg_packet packet;
   while (th_encode_flushheader(enc, &comment, &packet) > 0)
   {
      ogg_stream_packetin(&os, &packet);
      flush(true);   // the first header alone on the first page
   }
   th_comment_clear(&comment);

   std::vector<U8> y(size_t(frameW) * frameH), u(size_t(frameW / 2) * (frameH / 2), 128), v = u;
   for (U32 row = 0; row < frameH; ++row)
      for (U32 col = 0; col < frameW; ++col)
      {
         const bool inPic = col >= picX && col < picX + picW && row >= picY && row < picY + picH;
         const bool patch = inPic && col < picX + 4 && row < picY + 2;
         y[size_t(row) * frameW + col] = U8(!inPic ? 128 : (patch ? 235 : 16));
      }
   th_ycbcr_buffer buf;
   buf[0] = { int(frameW), int(frameH), int(frameW), y.data() };
   buf[1] = { int(frameW / 2), int(frameH / 2), int(frameW / 2), u.data() };
   buf[2] = { int(frameW / 2), int(frameH / 2), int(frameW / 2), v.data() };
   for (int f = 0; f < frames; ++f)
   {
      th_encode_ycbcr_in(enc, buf);
      while (th_encode_packetout(enc, f == frames - 1, &packet) > 0)
         ogg_stream_packetin(&os, &packet);
      flush(false);
   }
   flush(true);
   ogg_stream_clear(&os);
   th_encode_free(enc);
   return out;
}
}

// Odd picture sizes at offsets from the upper left: the bitmap is the picture, its corner
// patch lands on the bitmap's upper-left corner, and nothing outside it is touched (ASan).
TEST(TheoraEncoded, OddPicturesAtOffsets)
{
   struct Case { U32 fw, fh, pw, ph, px, py; };
   const Case cases[] = {
      { 32, 16, 15, 7, 2, 4 },
      { 48, 32, 33, 17, 0, 0 },
      { 48, 32, 33, 17, 14, 14 },
   };
   for (const Case& c : cases)
   {
      std::string file = encodeTheora(c.fw, c.fh, c.pw, c.ph, c.px, c.py, 3);
      ASSERT_FALSE(file.empty());
      MemStream s(U32(file.size()), file.data(), true, false);
      TheoraTexture video;
      ASSERT_TRUE(video.openForDecoding(&s)) << c.pw << "x" << c.ph;
      int frames = 0;
      while (video.decodeNextFrame())
         ++frames;
      EXPECT_EQ(frames, 3);
      const GBitmap* bmp = video.getBackBitmap();
      ASSERT_EQ(bmp->getWidth(), c.pw);
      ASSERT_EQ(bmp->getHeight(), c.ph);
      const U8* corner = bmp->getAddress(0, 0);
      const U8* far = bmp->getAddress(S32(c.pw) - 1, S32(c.ph) - 1);
      EXPECT_GT(corner[0], 200) << c.pw << "x" << c.ph << " at " << c.px << "," << c.py;
      EXPECT_LT(far[0], 50) << c.pw << "x" << c.ph << " at " << c.px << "," << c.py;
   }
}

// The video control draws the player's frames while the play thread runs and reads its
// playing flag only through the flag's atomic (this test also runs under ThreadSanitizer);
// it is done at the first draw after the clip ran out, and stopping it ends it at once.
TEST_F(TheoraTest, ControlDrawsUntilTheClipEnds)
{
   const std::string path = clip("control.ogv", "160x120", "25", "1", false);
   GuiTheoraCtrl control;
   control.setFile(path.c_str());
   EXPECT_FALSE(control.mDone);
   const RectI area(0, 0, 160, 120);
   const auto start = std::chrono::steady_clock::now();
   while (!control.mDone && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
   {
      control.drawControl(Point2I(0, 0), area);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
   }
   EXPECT_TRUE(control.mDone);

   control.setFile(path.c_str());
   EXPECT_FALSE(control.mDone);
   control.drawControl(Point2I(0, 0), area);
   control.stop();
   EXPECT_TRUE(control.mDone);
}
