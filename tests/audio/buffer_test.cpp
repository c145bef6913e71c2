// Sound files loaded whole: WAV chunk layouts, the ".ogg" twin, Vorbis decoding over
// seekable and unseekable streams, and more than two channels.

#include "audio/audioBuffer.h"
#include "audioTestUtil.h"
#include "core/memStream.h"

using namespace OpenALBinding;

namespace
{
ALint bufferValue(ALuint buffer, ALenum e)
{
   ALint v = 0;
   alGetBufferi(buffer, e, &v);
   return v;
}

/// The PCM a reader finds in a file, or empty.
std::vector<U8> wavSamples(const std::string &path, WavFormat *fmtOut = nullptr)
{
   std::string bytes = readFile(path);
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   WavFormat fmt;
   std::vector<U8> pcm;
   if (!AudioBuffer::readWAVChunks(stream, fmt, &pcm, path.c_str()))
      pcm.clear();
   if (fmtOut)
      *fmtOut = fmt;
   return pcm;
}

/// A stream that cannot be positioned, over a memory block.
class UnseekableStream : public MemStream
{
public:
   using MemStream::MemStream;
   bool supports(U32 bits) const override { return (bits & StreamPosition) == 0 && MemStream::supports(bits); }
};

/// sox's rough frequency of 16-bit PCM, its channels mixed to one.
int roughFrequency(const std::string &dir, const std::vector<U8> &pcm, int channels, int rate)
{
   writeFile(dir + "/pcm.raw", std::string(pcm.begin(), pcm.end()));
   // sox prints its statistics on standard error, which python hands back here.
   ToolResult s = runTool({ "python3", "-c",
                            "import subprocess,sys;p=subprocess.run(sys.argv[1:],capture_output=True,text=True);"
                            "print(p.stderr)",
                            "sox", "-t", "raw", "-r", std::to_string(rate), "-e", "signed", "-b", "16", "-c",
                            std::to_string(channels), "pcm.raw", "-n", "remix", "-", "stat" },
                          dir);
   const size_t at = s.out.find("Rough   frequency:");
   return at == std::string::npos ? -1 : atoi(s.out.c_str() + at + 18);
}
}

TEST_F(SoundTest, SineWaveFillsItsBuffer)
{
   const std::string path = sine("t.wav");
   Resource<AudioBuffer> buffer = AudioBuffer::find(path.c_str());
   ASSERT_TRUE(buffer.isLoaded());
   const ALuint name = buffer->getALBuffer();
   ASSERT_NE(name, 0u);
   EXPECT_EQ(bufferValue(name, AL_SIZE), 88200);
   EXPECT_EQ(bufferValue(name, AL_FREQUENCY), 44100);
   EXPECT_EQ(bufferValue(name, AL_CHANNELS), 1);
   EXPECT_EQ(alxGetWaveLen(name), 1000u);
   // Asked again, the same buffer, without reading the file.
   EXPECT_EQ(AudioBuffer::find(path.c_str()).getInstance(), buffer.getInstance());
   std::filesystem::remove(path);
   EXPECT_EQ(buffer->getALBuffer(), name);
}

TEST_F(SoundTest, WavChunkLayouts)
{
   const std::vector<U8> plain = wavSamples(madeWav("plain", "plain.wav"));
   ASSERT_EQ(plain.size(), 4410u);
   struct Case
   {
      const char *kind;
      bool playable;
      const char *error;
   };
   const Case cases[] = {
      { "list_smpl", true, nullptr },      // an odd LIST chunk with its pad byte, a smpl chunk
      { "short_fmt", true, nullptr },      // a "fmt " too short to read is skipped by its length
      { "odd_riff", true, nullptr },       // a RIFF size of 0: the walk runs to the end
      { "long_data", true, nullptr },      // a data length past the file is cut
      { "data_first", false, nullptr },    // data before "fmt ": nothing to play
      { "three_channel", false, "has 3 channels of 16 bits" },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE(c.kind);
      const std::string path = madeWav(c.kind, std::string(c.kind) + ".wav");
      ConsoleCapture capture;
      EXPECT_EQ(wavSamples(path), c.playable ? plain : std::vector<U8>());
      Resource<AudioBuffer> buffer = AudioBuffer::find(path.c_str());
      ASSERT_TRUE(buffer.isLoaded());
      const ALuint name = buffer->getALBuffer();
      EXPECT_EQ(name != 0, c.playable);
      if (name)
      {
         EXPECT_EQ(bufferValue(name, AL_SIZE), 4410);
      }
      if (c.error)
      {
         EXPECT_TRUE(capture.contains(c.error));
      }
   }
}

TEST_F(SoundTest, MissingWavFindsItsOggTwin)
{
   sine("src.wav");
   const std::string ogg = this->ogg("src.wav", "music.ogg");
   const std::string wav = dir / "music.wav";
   Resource<AudioBuffer> byWav = AudioBuffer::find(wav.c_str());
   ASSERT_TRUE(byWav.isLoaded());
   EXPECT_STRCASEEQ(byWav->getFileName(), ogg.c_str());
   EXPECT_EQ(AudioBuffer::find(ogg.c_str()).getInstance(), byWav.getInstance());
   EXPECT_EQ(AudioBuffer::find(wav.c_str()).getInstance(), byWav.getInstance());
   EXPECT_NE(byWav->getALBuffer(), 0u);
   EXPECT_FALSE(AudioBuffer::find((dir / "none.wav").c_str()).isLoaded());
}

TEST_F(SoundTest, ThreeChannelOggBecomesStereo)
{
   sine("three.wav", 3);
   const std::string path = ogg("three.wav", "three.ogg");
   Resource<AudioBuffer> buffer = AudioBuffer::find(path.c_str());
   ASSERT_TRUE(buffer.isLoaded());
   const ALuint name = buffer->getALBuffer();
   ASSERT_NE(name, 0u);
   EXPECT_EQ(bufferValue(name, AL_CHANNELS), 2);
   EXPECT_EQ(bufferValue(name, AL_SIZE), 44100 * 4);

   std::string bytes = readFile(path);
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   std::vector<U8> pcm;
   ALenum format = 0;
   U32 rate = 0;
   ASSERT_TRUE(AudioBuffer::decodeOggVorbis(stream, pcm, format, rate));
   EXPECT_EQ(format, AL_FORMAT_STEREO16);
   EXPECT_NEAR(roughFrequency(dir.path, pcm, 2, int(rate)), 440, 2);
}

TEST_F(SoundTest, UnseekableOggDecodesWhole)
{
   sine("mono.wav", 1, "2");
   const std::string path = ogg("mono.wav", "mono.ogg");
   std::string bytes = readFile(path);
   std::vector<U8> seekablePcm, unseekablePcm;
   ALenum format = 0;
   U32 rate = 0;
   MemStream seekable(U32(bytes.size()), bytes.data(), true, false);
   ASSERT_TRUE(AudioBuffer::decodeOggVorbis(seekable, seekablePcm, format, rate));
   UnseekableStream unseekable(U32(bytes.size()), bytes.data(), true, false);
   ASSERT_TRUE(AudioBuffer::decodeOggVorbis(unseekable, unseekablePcm, format, rate));
   EXPECT_EQ(format, AL_FORMAT_MONO16);
   EXPECT_EQ(seekablePcm.size(), 88200u * 2);
   EXPECT_EQ(unseekablePcm, seekablePcm);
}

TEST_F(SoundTest, BufferedOggLongerThanTheLimitIsRefused)
{
   // 61 s of sound at 8 kHz against the default limit of 60 s, then 3 s against a limit of 2 s
   // (and the 2 s that fit it): a long sound is refused by its declared length before anything
   // is decoded, and through a stream that cannot seek once its decoding passes the limit.
   sine("long.wav", 1, "61", "8000");
   const std::string longOgg = ogg("long.wav", "long.ogg");
   sine("three.wav", 1, "3", "8000");
   const std::string threeOgg = ogg("three.wav", "three.ogg");
   sine("two.wav", 1, "2", "8000");
   const std::string twoOgg = ogg("two.wav", "two.ogg");
   struct Case
   {
      const std::string *path;
      const char *limit;
      bool fits;
   };
   const Case cases[] = { { &longOgg, "", false }, { &threeOgg, "2", false }, { &twoOgg, "2", true } };
   for (const Case &c : cases)
   {
      SCOPED_TRACE(*c.path + " against " + c.limit);
      Con::setGlobalVariable("$pref::Audio::maxBufferedSeconds", c.limit);
      std::string bytes = readFile(*c.path);
      for (bool seekable : { true, false })
      {
         MemStream plain(U32(bytes.size()), bytes.data(), true, false);
         UnseekableStream unseekable(U32(bytes.size()), bytes.data(), true, false);
         std::vector<U8> pcm;
         ALenum format = 0;
         U32 rate = 0;
         ConsoleCapture console;
         EXPECT_EQ(AudioBuffer::decodeOggVorbis(seekable ? static_cast<Stream &>(plain) : unseekable, pcm, format,
                                                rate, "long.ogg"),
                   c.fits);
         if (c.fits)
         {
            EXPECT_EQ(pcm.size(), 8000u * 2 * 2);
            if (seekable)  // sized once, by the declared length
            {
               EXPECT_EQ(pcm.capacity(), pcm.size());
            }
            continue;
         }
         EXPECT_EQ(pcm.capacity(), 0u);
         EXPECT_TRUE(console.contains("long.ogg holds more than")) << console.text();
         EXPECT_TRUE(console.contains("play it as a streamed sound")) << console.text();
      }
   }
   Con::setGlobalVariable("$pref::Audio::maxBufferedSeconds", "");
   Resource<AudioBuffer> buffer = AudioBuffer::find(longOgg.c_str());
   ASSERT_TRUE(buffer.isLoaded());
   EXPECT_EQ(buffer->getALBuffer(), 0u);
}

TEST_F(SoundTest, UnreadableFilesLeaveNoBuffer)
{
   writeFile(dir / "junk.ogg", std::string(3000, 'x'));
   writeFile(dir / "junk.wav", "RIFF");
   for (const char *name : { "junk.ogg", "junk.wav" })
   {
      SCOPED_TRACE(name);
      Resource<AudioBuffer> buffer = AudioBuffer::find(known(name).c_str());
      ASSERT_TRUE(buffer.isLoaded());
      EXPECT_EQ(buffer->getALBuffer(), 0u);
      EXPECT_EQ(alGetError(), AL_NO_ERROR);
   }
}

TEST_F(SoundTest, DecodingStopsAtADamagedLinkOfAChain)
{
   // Found by the fuzzer: a chained file whose later link is damaged. vorbisfile reports the
   // bad link once; asked again, it divided by zero. What decoded before the link is kept.
   const std::string bytes = readFile(std::string(ORVANE_SOURCE_DIR) + "/fuzz/corpus/ogg/chain-with-a-bad-link.ogg");
   ASSERT_FALSE(bytes.empty());
   for (bool seekable : { true, false })
   {
      SCOPED_TRACE(seekable ? "seekable" : "unseekable");
      std::string copy = bytes;
      MemStream plain(U32(copy.size()), copy.data(), true, false);
      UnseekableStream unseekable(U32(copy.size()), copy.data(), true, false);
      std::vector<U8> pcm;
      ALenum format = 0;
      U32 rate = 0;
      const bool decoded = AudioBuffer::decodeOggVorbis(seekable ? static_cast<Stream&>(plain) : unseekable, pcm, format, rate);
      // Opening a seekable file reads every link's headers and fails there; a stream that
      // cannot seek meets the bad link while decoding, after the first link's 640 frames.
      EXPECT_EQ(decoded, !seekable);
      EXPECT_EQ(pcm.size(), seekable ? 0u : 640u * 4);
   }
}
