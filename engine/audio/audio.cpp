/*
 * Plays sounds through OpenAL on a limited set of sources, shared out by loudness. Creating a
 * sound claims a free source, or takes one from a quieter sound, and returns a handle; playing the
 * handle starts the source. A looping sound that loses its source stays on record, and the regular
 * update rescores it and gives it a source again once it is loud enough. Slots, looping records
 * and streams hold separate copies of the handle: its number ties them together, and its state
 * bits must be kept in step. The driver must be started before sounds are created.
 */
#include "audio/audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/audioDataBlock.h"
#include "audio/audioStreamSource.h"
#include "console/console.h"
#include "math/mMathFn.h"
#include "platform/platformString.h"

using namespace OpenALBinding;

namespace
{
/// The loudness curve, indexed by floor(128 * linear volume).
const F32 kGainCurve[128] = {
   0.000f, 0.001f, 0.002f, 0.003f, 0.004f, 0.005f, 0.010f, 0.011f,
   0.012f, 0.013f, 0.014f, 0.015f, 0.016f, 0.020f, 0.021f, 0.022f,
   0.023f, 0.024f, 0.025f, 0.030f, 0.031f, 0.032f, 0.033f, 0.034f,
   0.040f, 0.041f, 0.042f, 0.043f, 0.044f, 0.050f, 0.051f, 0.052f,
   0.053f, 0.054f, 0.060f, 0.061f, 0.062f, 0.063f, 0.064f, 0.070f,
   0.071f, 0.072f, 0.073f, 0.080f, 0.081f, 0.082f, 0.083f, 0.084f,
   0.090f, 0.091f, 0.092f, 0.093f, 0.094f, 0.100f, 0.101f, 0.102f,
   0.103f, 0.110f, 0.111f, 0.112f, 0.113f, 0.120f, 0.121f, 0.122f,
   0.123f, 0.124f, 0.130f, 0.131f, 0.132f, 0.140f, 0.141f, 0.142f,
   0.143f, 0.150f, 0.151f, 0.152f, 0.160f, 0.161f, 0.162f, 0.170f,
   0.171f, 0.172f, 0.180f, 0.181f, 0.190f, 0.191f, 0.192f, 0.200f,
   0.201f, 0.210f, 0.211f, 0.220f, 0.221f, 0.230f, 0.231f, 0.240f,
   0.250f, 0.251f, 0.260f, 0.270f, 0.271f, 0.280f, 0.290f, 0.300f,
   0.301f, 0.310f, 0.320f, 0.330f, 0.340f, 0.350f, 0.360f, 0.370f,
   0.380f, 0.390f, 0.400f, 0.410f, 0.430f, 0.500f, 0.600f, 0.650f,
   0.700f, 0.750f, 0.800f, 0.850f, 0.900f, 0.950f, 0.970f, 0.990f,
};

// One OpenAL source and the sound now using it. The source name stays with the slot from
// initDriver to shutdownDriver; the other fields change with each sound.
struct SourceSlot
{
   ALuint source = 0;
   // Zero marks the slot as free; findFreeSlot and the update loops rely on this alone.
   AUDIOHANDLE handle = NULL_AUDIOHANDLE;
   Resource<AudioBuffer> buffer;
   // Loudness used to decide who loses a source: volume times channel volume, times the distance
   // fall-off for positioned sounds.
   F32 score = 0.0f;
   // Linear volume of the sound itself, without channel volume or distance, so the gain can be
   // worked out afresh whenever either of those changes.
   F32 volume = 0.0f;
   S32 channel = 0;
   AudioSampleEnvironment* environment = nullptr;
};

SourceSlot sSlots[Audio::MaxSources];
// Number of slots that really got a source; entries of sSlots from here on are unused.
U32 sSlotCount = 0;
// Linear volume per channel, multiplied into every gain and score; initDriver sets all of them
// back to 1.
F32 sChannelVolume[Audio::NumAudioChannels] = {
   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};
ALCdevice* sDevice = nullptr;
ALCcontext* sContext = nullptr;
U32 sHandleCounter = 0;

// Owns the looping records in use. The inactive and culled lists below only point into it, so a
// record must leave them before it is reset or deleted.
std::vector<LoopingSoundRecord*> sLoopingList;
// Looping sounds without a source that have not been played yet; alxPlayHandle moves them to the
// culled list.
std::vector<LoopingSoundRecord*> sLoopingInactiveList;
// Looping sounds that should be heard but have no source; reviveLoopingSounds picks from here.
std::vector<LoopingSoundRecord*> sLoopingCulledList;
// Records emptied by alxStop and kept for reuse by newLoopingRecord; shutdownDriver deletes them.
std::vector<LoopingSoundRecord*> sLoopingFreeList;
// Holds the streams that exist, with or without a source; deleteStream takes a stream out of this
// and the two lists below before deleting it.
std::vector<AudioStreamSource*> sStreamList;
std::vector<AudioStreamSource*> sStreamCulledList;
std::vector<AudioStreamSource*> sStreamInactiveList;

// Replaces the platform tick counter when set, so that the cull delays can be driven by another
// clock.
U32 (*sClock)() = nullptr;
U32 now() { return sClock ? sClock() : Platform::getTickCount(); }

/// Removes an element by moving the last one into its place; false when absent.
template <class T> bool removeFast(std::vector<T*>& list, T* item)
{
   auto it = std::find(list.begin(), list.end(), item);
   if (it == list.end())
      return false;
   *it = list.back();
   // The order of the list is not kept, so nothing may depend on positions after a removal.
   list.pop_back();
   return true;
}

template <class T> bool contains(const std::vector<T*>& list, T* item)
{
   return std::find(list.begin(), list.end(), item) != list.end();
}

bool sameHandle(AUDIOHANDLE a, AUDIOHANDLE b)
{
   // Only the number part counts. State bits change while a sound lives, so a handle that a caller
   // kept from creation must still match the stored one.
   return (a & AUDIOHANDLE_COMPARE_MASK) == (b & AUDIOHANDLE_COMPARE_MASK);
}

AUDIOHANDLE newHandle()
{
   // The number stays within the compare mask, leaving the kind and state bits free to be added by
   // the caller. After the largest number it wraps, and 0 is skipped because it means no handle.
   sHandleCounter = (sHandleCounter + 1) & AUDIOHANDLE_COMPARE_MASK;
   if (sHandleCounter == 0)
      sHandleCounter = 1;
   return sHandleCounter;
}

S32 findSlot(AUDIOHANDLE handle)
{
   if (!handle)
      return -1;
   for (U32 i = 0; i < sSlotCount; ++i)
      if (sSlots[i].handle && sameHandle(sSlots[i].handle, handle))
         return S32(i);
   return -1;
}

S32 findFreeSlot()
{
   for (U32 i = 0; i < sSlotCount; ++i)
      if (!sSlots[i].handle)
         return S32(i);
   return -1;
}

/// The item of the list under the handle, when the handle carries the kind's bit.
template <class T> T* findByHandle(const std::vector<T*>& list, AUDIOHANDLE handle, U32 kindBit)
{
   // Handles of another kind are turned away before the scan, so a plain sound's handle costs no
   // search here.
   if (!(handle & kindBit))
      return nullptr;
   for (T* item : list)
      if (sameHandle(item->mHandle, handle))
         return item;
   return nullptr;
}

LoopingSoundRecord* findLooping(AUDIOHANDLE handle)
{
   return findByHandle(sLoopingList, handle, AUDIOHANDLE_LOOPING_BIT);
}

LoopingSoundRecord* newLoopingRecord()
{
   if (!sLoopingFreeList.empty())
   {
      LoopingSoundRecord* r = sLoopingFreeList.back();
      sLoopingFreeList.pop_back();
      return r;
   }
   return new LoopingSoundRecord;
}

void clearSlot(SourceSlot& slot)
{
   // Frees the slot but keeps its OpenAL source for the next sound. Callers that still need the
   // record or stream must look it up first, because the handle is gone afterwards.
   slot.handle = NULL_AUDIOHANDLE;
   slot.environment = nullptr;
   slot.buffer.unlock();
}

bool isPlaying(ALuint source)
{
   ALint state = 0;
   alGetSourcei(source, AL_SOURCE_STATE, &state);
   // Paused, stopped and never started sources all count as not playing.
   return state == AL_PLAYING;
}

Point3F listenerPosition()
{
   Point3F p;
   alGetListener3f(AL_POSITION, &p.x, &p.y, &p.z);
   return p;
}

/// The linear fall-off between reference and maximum distance.
F32 falloff(F32 d, F32 ref, F32 max)
{
   // Testing the maximum first means the division is reached only when ref < d < max, so the
   // divisor is positive even if the two distances were given equal. With ref 10, max 50 and d 20
   // the result is 30 / 40 = 0.75.
   if (max <= d)
      return 0.0f;
   if (ref < d)
      return (max - d) / (max - ref);
   return 1.0f;
}

void applySourceSettings(ALuint source, const SoundDescription& desc, const Point3F* position)
{
   // The curve is applied to the product of channel and sound volume, not to each one. Volumes 0.5
   // and 0.8 give 0.4, table index 51 and a gain of 0.093.
   alSourcef(source, AL_GAIN, Audio::linearToGain(sChannelVolume[desc.mType] * desc.mVolume));
   alSourcef(source, AL_PITCH, 1.0f);
   alSourcei(source, AL_CONE_INNER_ANGLE, desc.mConeInsideAngle);
   alSourcei(source, AL_CONE_OUTER_ANGLE, desc.mConeOutsideAngle);
   alSourcef(source, AL_CONE_OUTER_GAIN, desc.mConeOutsideVolume);
   if (position)
   {
      // With a position the source stands in the world and OpenAL attenuates it by distance.
      alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
      alSourcefv(source, AL_POSITION, &position->x);
      alSourcefv(source, AL_DIRECTION, &desc.mConeVector.x);
   }
   else
   {
      // Without a position the source is tied to the listener at a fixed offset, so moving the
      // listener does not change its loudness. The update functions read this flag back to skip
      // the distance work.
      alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(source, AL_POSITION, 0.0f, 0.0f, 1.0f);
   }
   alSourcef(source, AL_REFERENCE_DISTANCE, desc.mReferenceDistance);
   alSourcef(source, AL_MAX_DISTANCE, desc.mMaxDistance);
}

void setupBufferedSource(ALuint source, const SoundDescription& desc, const Matrix44F* transform,
                         AudioBuffer* buffer)
{
   // Buffer 0 detaches whatever the source's previous sound left on it.
   alSourcei(source, AL_BUFFER, ALint(buffer ? buffer->getALBuffer() : 0));
   alSourcei(source, AL_LOOPING, desc.mIsLooping ? AL_TRUE : AL_FALSE);
   Point3F position;
   if (transform)
      position = transform->getPosition();
   applySourceSettings(source, desc, transform ? &position : nullptr);
}

void setupStreamSource(AudioStreamSource* stream)
{
   // The stream is initialised before the settings are applied to its source; the caller must have
   // set mSource already.
   stream->initStream();
   if (stream->mDescription.mIs3D)
      applySourceSettings(stream->mSource, stream->mDescription, &stream->mPosition);
   else
   {
      // The stored position is made to match the listener-relative one that applySourceSettings
      // gives the source.
      stream->mPosition.set(0.0f, 0.0f, 1.0f);
      applySourceSettings(stream->mSource, stream->mDescription, nullptr);
   }
}

/// Scores the culled items (looping records or streams) culled at least 500 ms ago.
template <class T> void scoreCulled(const std::vector<T*>& list, const Point3F& listener)
{
   // The time is read once for the whole pass. The unsigned difference t - mCullTime stays right
   // when the tick counter wraps.
   const U32 t = now();
   for (T* item : list)
   {
      // The callers pass the full lists, so the inactive bit is what singles out items without a
      // running source. Skipped items keep their previous score.
      if (!(item->mHandle & AUDIOHANDLE_INACTIVE_BIT) || t - item->mCullTime < Audio::RevivalDelayMs)
         continue;
      const SoundDescription& d = item->mDescription;
      item->mScore = d.mVolume;
      if (d.mIs3D)
         item->mScore *= falloff((listener - item->mPosition).len(), d.mReferenceDistance, d.mMaxDistance);
      item->mScore *= sChannelVolume[d.mType];
   }
}

void updateScores(bool sourcesOnly)
{
   const Point3F listener = listenerPosition();
   for (U32 i = 0; i < sSlotCount; ++i)
   {
      // Recomputed from the live source settings, since position and distances may have been
      // changed through the alxSource functions since the last pass.
      SourceSlot& slot = sSlots[i];
      if (!slot.handle)
      {
         slot.score = 0.0f;
         continue;
      }
      slot.score = sChannelVolume[slot.channel] * slot.volume;
      ALint relative = 0;
      alGetSourcei(slot.source, AL_SOURCE_RELATIVE, &relative);
      if (!relative)
      {
         Point3F pos;
         alGetSourcefv(slot.source, AL_POSITION, &pos.x);
         F32 ref = 0.0f, max = 0.0f;
         alGetSourcef(slot.source, AL_REFERENCE_DISTANCE, &ref);
         alGetSourcef(slot.source, AL_MAX_DISTANCE, &max);
         slot.score *= falloff((listener - pos).len(), ref, max);
      }
   }
   // alxCreateSource needs only the slot scores before it steals, so it leaves the waiting sounds
   // alone.
   if (sourcesOnly)
      return;
   scoreCulled(sLoopingList, listener);
   scoreCulled(sStreamList, listener);
}

/// A slot whose stream a video feeds: never stolen.
bool isHeldSlot(const SourceSlot& slot)
{
   AudioStreamSource* stream = slot.handle ? alxFindStream(slot.handle) : nullptr;
   return stream && stream->isHeld();
}

/// Takes the quietest source scoring strictly below the volume; -1 when none does.
S32 stealSource(F32 volume)
{
   alGetError();
   S32 best = -1;
   // The bar drops to each quieter slot found, so the loop ends on the minimum, and the first slot
   // wins a tie. For volume 0.5 and scores 0.4, 0.2, 0.2 the second slot is taken; for scores 0.5
   // and 0.6 none is.
   F32 bestScore = volume;
   for (U32 i = 0; i < sSlotCount; ++i)
      if (sSlots[i].score < bestScore && !isHeldSlot(sSlots[i]))
      {
         best = S32(i);
         bestScore = sSlots[i].score;
      }
   if (best < 0)
      return -1;
   SourceSlot& slot = sSlots[best];
   // An inactive bit in the slot means the sound was created but not played. Such a looping sound
   // goes back to the inactive list, so that it does not start by itself before alxPlayHandle asks
   // for it.
   const bool neverStarted = (slot.handle & AUDIOHANDLE_INACTIVE_BIT) != 0;
   if (LoopingSoundRecord* r = findLooping(slot.handle))
   {
      if (neverStarted)
         sLoopingInactiveList.push_back(r);
      else
      {
         // The slot's copy of the handle is about to be cleared; the record's copy takes the
         // inactive bit, which lets scoreCulled rescore it and alxPlayHandle start it again later.
         r->mHandle |= AUDIOHANDLE_INACTIVE_BIT;
         // Starts the revival delay, which keeps two sounds of similar loudness from taking the
         // source from each other on every update.
         r->mCullTime = now();
         sLoopingCulledList.push_back(r);
      }
   }
   if (AudioStreamSource* s = alxFindStream(slot.handle))
   {
      if (neverStarted)
         sStreamInactiveList.push_back(s);
      else
      {
         s->mHandle |= AUDIOHANDLE_INACTIVE_BIT;
         s->freeStream();
         s->mCullTime = now();
         sStreamCulledList.push_back(s);
      }
   }
   alSourceStop(slot.source);
   clearSlot(slot);
   return best;
}

void sweepStoppedSources()
{
   for (U32 i = 0; i < sSlotCount; ++i)
   {
      SourceSlot& slot = sSlots[i];
      // The loading bit protects a new stream: it is set at creation and cleared by alxPlayHandle,
      // and until then a source that is not playing is expected.
      if (!slot.handle || (slot.handle & AUDIOHANDLE_LOADING_BIT) || isPlaying(slot.source))
         continue;
      AudioStreamSource* stream = alxFindStream(slot.handle);
      if (stream && (stream->isStarved() || stream->isHeld()))
         continue;  // its update (or its feeder) starts it again
      if (!(slot.handle & AUDIOHANDLE_INACTIVE_BIT))
      {
         LoopingSoundRecord* r = findLooping(slot.handle);
         if (r && !(r->mHandle & AUDIOHANDLE_INACTIVE_BIT))
         {
            r->mHandle |= AUDIOHANDLE_INACTIVE_BIT;
            sLoopingCulledList.push_back(r);
         }
      }
      // A stream whose source stopped leaves it to the pool.
      if (stream)
         stream->mReleased = true;
      // The buffer is detached before clearSlot gives up its reference, because OpenAL refuses to
      // delete a buffer that is still attached to a source.
      alSourcei(slot.source, AL_BUFFER, 0);
      clearSlot(slot);
   }
}

void update3DGains()
{
   const Point3F listener = listenerPosition();
   for (U32 i = 0; i < sSlotCount; ++i)
   {
      SourceSlot& slot = sSlots[i];
      if (!slot.handle)
         continue;
      ALint relative = 0;
      alGetSourcei(slot.source, AL_SOURCE_RELATIVE, &relative);
      if (relative)
         continue;
      Point3F pos;
      alGetSourcefv(slot.source, AL_POSITION, &pos.x);
      F32 max = 0.0f;
      alGetSourcef(slot.source, AL_MAX_DISTANCE, &max);
      const F32 d = (pos - listener).len();
      // The inverse distance model chosen in initDriver does not fall to silence at the maximum
      // distance, so the cut is made here. Within range, the gain is set back to the sound's full
      // value and OpenAL applies the distance itself.
      alSourcef(slot.source, AL_GAIN,
                max - d < 0.0f ? 0.0f : Audio::linearToGain(sChannelVolume[slot.channel] * slot.volume));
   }
}

/// Culled items scored above 0.1 and culled at least 500 ms ago, loudest first.
template <class T> std::vector<T*> revivalCandidates(const std::vector<T*>& culled)
{
   // A separate list is returned, because the callers remove items from the culled list, and
   // stealSource may add to it, while they walk the candidates.
   std::vector<T*> out;
   const U32 t = now();
   for (T* item : culled)
      if (item->mScore > 0.1f && t - item->mCullTime >= Audio::RevivalDelayMs)
         out.push_back(item);
   std::stable_sort(out.begin(), out.end(), [](T* a, T* b) { return a->mScore > b->mScore; });
   return out;
}

void reviveLoopingSounds()
{
   if (sLoopingCulledList.empty())
      return;
   for (LoopingSoundRecord* r : revivalCandidates(sLoopingCulledList))
   {
      S32 index = findFreeSlot();
      // No free source is left, so one is taken only from a sound quieter than this one.
      if (index < 0)
         index = stealSource(r->mScore);
      // Candidates come loudest first, so when this one finds nothing quieter to replace, the rest
      // cannot either.
      if (index < 0)
         return;
      removeFast(sLoopingCulledList, r);
      SourceSlot& slot = sSlots[index];
      // The copied handle still carries the inactive bit; alxPlayHandle below depends on it to
      // start the source and then clears it in both the slot and the record.
      slot.handle = r->mHandle;
      slot.buffer = r->mBuffer;
      slot.score = r->mScore;
      slot.volume = r->mDescription.mVolume;
      slot.channel = r->mDescription.mType;
      slot.environment = r->mEnvironment;
      alGetError();
      Matrix44F transform(true);
      transform.setPosition(r->mPosition);
      setupBufferedSource(slot.source, r->mDescription, r->mDescription.mIs3D ? &transform : nullptr,
                          r->mBuffer);
      alxPlayHandle(r->mHandle);
   }
}

void deleteStream(AudioStreamSource* s)
{
   // All three lists are cleaned before the delete so that none keeps a dangling pointer. The slot
   // is not touched; alxStop clears it beforehand.
   removeFast(sStreamInactiveList, s);
   removeFast(sStreamCulledList, s);
   removeFast(sStreamList, s);
   s->freeStream();
   delete s;
}

void updateStreams()
{
   // Streams that were culled or whose source was released no longer own a source to feed.
   for (AudioStreamSource* s : sStreamList)
      if (!(s->mHandle & AUDIOHANDLE_INACTIVE_BIT) && !s->mReleased)
         s->updateBuffers();
   if (sStreamCulledList.empty())
      return;
   for (AudioStreamSource* s : revivalCandidates(sStreamCulledList))
   {
      S32 index = findFreeSlot();
      if (index < 0)
      {
         if (stealSource(s->mScore) < 0)
            return;
         // The stolen source is left for the next candidate; this stream ends.
         deleteStream(s);
         continue;
      }
      removeFast(sStreamCulledList, s);
      SourceSlot& slot = sSlots[index];
      // The source must be assigned before setupStreamSource, which writes its settings to
      // mSource.
      s->mSource = slot.source;
      s->mReleased = false;
      setupStreamSource(s);
      slot.handle = s->mHandle;
      slot.score = s->mScore;
      slot.volume = s->mDescription.mVolume;
      slot.channel = s->mDescription.mType;
      slot.environment = s->mEnvironment;
      alGetError();
      alxPlayHandle(s->mHandle);
   }
}

void fillRecordFromTransform(Point3F& position, Point3F& direction, const Matrix44F* transform)
{
   // Without a transform the caller's position and direction stay as they are.
   if (!transform)
      return;
   position = transform->getPosition();
   // Column 1 is taken as the facing direction, in line with the (0, 1, 0) that reset stores.
   transform->getColumn(1, &direction);
}
}

// --- records ----------------------------------------------------------------------------------

void LoopingSoundRecord::reset()
{
   mHandle = NULL_AUDIOHANDLE;
   // A reset record lives on in the free list, so it must give up the buffer here or the sound
   // data would stay held.
   mBuffer.unlock();
   mDescription = SoundDescription();
   std::memset(static_cast<void*>(&mDescription), 0, sizeof(mDescription));
   mEnvironment = nullptr;
   mPosition.set(0, 0, 0);
   mDirection.set(0, 1, 0);
   mPitch = 1.0f;
   mScore = 0.0f;
   mCullTime = 0;
}

// --- driver -----------------------------------------------------------------------------------

namespace Audio
{
#ifdef ORVANE_TEST_SEAMS
void setClock(U32 (*clock)()) { sClock = clock; }
#endif

F32 linearToGain(F32 volume)
{
   // Written as a negated test so that NaN also ends up silent.
   if (!(volume > 0.0f))
      return 0.0f;
   if (volume >= 1.0f)
      return 1.0f;
   // A volume below 1 gives an index of at most 127. For example 0.5 gives index 64 and gain
   // 0.123, while anything under 1/128 gives index 0 and silence.
   S32 index = S32(std::floor(128.0f * volume));
   return kGainCurve[index > 127 ? 127 : index];
}

F32 gainToLinear(F32 gain)
{
   // Bisects the rising table for the inverse of linearToGain. A gain of 0.123 is hit at once at
   // index 64, giving 0.5. A gain between entries ends on the lower one: 0.45 settles on index 116
   // (0.430), giving about 0.906.
   S32 lo = 0, hi = 128, index = 64;
   for (;;)
   {
      if (kGainCurve[index] == gain)
         break;
      if (kGainCurve[index] < gain)
         lo = index;
      else
         hi = index;
      // The midpoint never reaches 128, as hi only starts there and the division rounds down, so
      // the table is not read past its end. A gain of 1 therefore returns 127/128.
      const S32 next = (lo + hi) / 2;
      if (next == index)
         break;
      index = next;
   }
   return F32(index) / 128.0f;
}

bool isInitialized() { return sContext != nullptr; }
U32 getSourceCount() { return sSlotCount; }

F32 getChannelVolume(U32 channel) { return channel < NumAudioChannels ? sChannelVolume[channel] : 0.0f; }

bool setChannelVolume(U32 channel, F32 volume)
{
   if (channel >= NumAudioChannels)
      return false;
   // Out-of-range volumes are clamped, so 1.5 is stored as 1; only an unknown channel makes the
   // call fail.
   sChannelVolume[channel] = mClampF32(volume, 0.0f, 1.0f);
   applyChannelVolume(channel);
   return true;
}

void applyChannelVolume(U32 channel)
{
   if (channel >= NumAudioChannels)
      return;
   for (U32 i = 0; i < sSlotCount; ++i)
   {
      SourceSlot& slot = sSlots[i];
      if (slot.handle && slot.channel == S32(channel) && isPlaying(slot.source))
         alSourcef(slot.source, AL_GAIN,
                   linearToGain(mClampF32(sChannelVolume[channel] * slot.volume, 0.0f, 1.0f)));
   }
}

F32 distanceFactor(const Point3F& position, const SoundDescription& desc)
{
   // Same straight line as falloff, measured from the current listener. For reference 10, maximum
   // 50 and a distance of 20 it gives 1 - 10 / 40 = 0.75. The maximum is tested first, which keeps
   // the divisor above zero.
   const F32 d = (listenerPosition() - position).len();
   if (d >= desc.mMaxDistance)
      return 0.0f;
   if (d < desc.mReferenceDistance)
      return 1.0f;
   return 1.0f - (d - desc.mReferenceDistance) / (desc.mMaxDistance - desc.mReferenceDistance);
}

bool initDriver()
{
   // Starting again is allowed: an earlier device, its sources and its sounds are dropped first.
   // On a first call there are no slots and no context, so no OpenAL function is used before load
   // has bound it.
   shutdownDriver();
   if (!OpenALBinding::load())
      return false;
   sDevice = alcOpenDevice(nullptr);
   if (!sDevice)
   {
      shutdownDriver();
      return false;
   }
   sContext = alcCreateContext(sDevice, nullptr);
   if (!sContext)
   {
      shutdownDriver();
      return false;
   }
   alcMakeContextCurrent(sContext);
   // Clears any earlier error, so that the check in the loop below speaks only for alGenSources.
   alGetError();
   ALuint sources[MaxSources];
   S32 count = MaxSources;
   for (;;)
   {
      // alGenSources creates either the full number asked for or none, so the request shrinks by
      // one until the device accepts it. On a device that allows 16 sources the loop ends with
      // count 16.
      alGenSources(count, sources);
      if (alGetError() == AL_NO_ERROR)
         break;
      if (--count == 0)
      {
         shutdownDriver();
         return false;
      }
   }
   sSlotCount = U32(count);
   for (U32 i = 0; i < sSlotCount; ++i)
   {
      sSlots[i] = SourceSlot();
      sSlots[i].source = sources[i];
   }
   for (F32& v : sChannelVolume)
      v = 1.0f;
   alGetError();
   alEnable(AL_DISTANCE_MODEL);
   alGetError();
   alDistanceModel(AL_INVERSE_DISTANCE);
   alxListenerf(AL_GAIN_LINEAR, 1.0f);
   return true;
}

void shutdownDriver()
{
   // Sounds are stopped first, while the sources and the context still exist. This also moves the
   // looping records to the free list, which is why that list is emptied afterwards.
   alxStopAll();
   for (LoopingSoundRecord* r : sLoopingFreeList)
      delete r;
   sLoopingFreeList.clear();
   for (LoopingSoundRecord* r : sLoopingList)
      delete r;
   sLoopingList.clear();
   sLoopingCulledList.clear();
   sLoopingInactiveList.clear();
   ALuint sources[MaxSources];
   for (U32 i = 0; i < sSlotCount; ++i)
   {
      sources[i] = sSlots[i].source;
      sSlots[i].buffer.unlock();
      sSlots[i] = SourceSlot();
   }
   // The sources go while their context is still current; then come the context, the device and
   // finally the library, each depending on the next.
   if (sSlotCount)
      alDeleteSources(ALsizei(sSlotCount), sources);
   sSlotCount = 0;
   if (sContext)
   {
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(sContext);
      sContext = nullptr;
   }
   if (sDevice)
   {
      alcCloseDevice(sDevice);
      sDevice = nullptr;
   }
   OpenALBinding::unload();
}

SlotInfo getSlotInfo(U32 slot)
{
   if (slot >= sSlotCount)
      return SlotInfo{ 0, 0, 0, 0, 0 };
   const SourceSlot& s = sSlots[slot];
   return SlotInfo{ s.source, s.handle, s.score, s.volume, s.channel };
}
U32 getLoopingCount() { return U32(sLoopingList.size()); }
U32 getCulledLoopingCount() { return U32(sLoopingCulledList.size()); }
U32 getInactiveLoopingCount() { return U32(sLoopingInactiveList.size()); }
U32 getStreamCount() { return U32(sStreamList.size()); }
}

// --- sounds -----------------------------------------------------------------------------------

AUDIOHANDLE alxCreateSource(const SoundDescription* desc, const char* fileName, const Matrix44F* transform,
                            AudioSampleEnvironment* env)
{
   if (!alcGetCurrentContext() || !desc || !fileName || !*fileName)
      return NULL_AUDIOHANDLE;
   const bool looping = desc->mIsLooping, streaming = desc->mIsStreaming;
   F32 volume = desc->mVolume;
   // The distance counts towards the decision whether a source is worth using, but not towards the
   // stored slot volume, as OpenAL attenuates the sound itself.
   if (transform && desc->mIs3D)
      volume *= Audio::distanceFactor(transform->getPosition(), *desc);
   // Must come before the type is used as an index into sChannelVolume.
   if (desc->mType < 0 || desc->mType >= Audio::NumAudioChannels)
      return NULL_AUDIOHANDLE;
   if (!looping && !streaming && sChannelVolume[desc->mType] == 0.0f)
      return NULL_AUDIOHANDLE;
   volume *= sChannelVolume[desc->mType];
   // A one-shot this quiet is dropped rather than queued: volume 0.5 on a channel at 0.1 gives
   // 0.05 and no sound. Looping sounds go on, since they may become audible later.
   if (!looping && !streaming && volume <= 0.05f)
      return NULL_AUDIOHANDLE;

   S32 index = -1;
   if (volume > 0.05f)
   {
      index = findFreeSlot();
      if (index < 0)
      {
         // Scores may be as old as the last update, so they are refreshed before choosing whom to
         // replace.
         updateScores(true);
         index = stealSource(volume);
      }
   }
   if (index < 0)
   {
      // Only a buffered looping sound can wait without a source; one-shots and all streams,
      // looping or not, fail here.
      if (!looping || streaming)
         return NULL_AUDIOHANDLE;
      // A looping sound without a source waits until it is played and one frees up.
      Resource<AudioBuffer> buffer = AudioBuffer::find(fileName);
      if (!buffer.isLoaded())
         return NULL_AUDIOHANDLE;
      LoopingSoundRecord* r = newLoopingRecord();
      r->mHandle = newHandle() | AUDIOHANDLE_LOOPING_BIT | AUDIOHANDLE_INACTIVE_BIT;
      r->mBuffer = buffer;
      r->mDescription = *desc;
      r->mScore = volume;
      r->mEnvironment = env;
      fillRecordFromTransform(r->mPosition, r->mDirection, transform);
      sLoopingList.push_back(r);
      sLoopingInactiveList.push_back(r);
      return r->mHandle & AUDIOHANDLE_RETURN_MASK;
   }

   SourceSlot& slot = sSlots[index];
   alGetError();
   Resource<AudioBuffer> buffer;
   if (!streaming)
   {
      buffer = AudioBuffer::find(fileName);
      // Missing or unreadable sound data gives no sound.
      if (!buffer.isLoaded() || !buffer->getALBuffer())
         return NULL_AUDIOHANDLE;
   }
   // The slot is claimed only after the data has loaded, so a failed load leaves it free.
   slot.handle = newHandle() | AUDIOHANDLE_INACTIVE_BIT;
   slot.channel = desc->mType;
   slot.buffer = buffer;
   slot.score = volume;
   slot.volume = desc->mVolume;
   slot.environment = env;
   // A sound that is not 3D ignores the transform and is set up relative to the listener.
   if (!streaming)
      setupBufferedSource(slot.source, *desc, desc->mIs3D ? transform : nullptr, buffer);

   if (looping && !streaming)
   {
      // The kind bit is added before the handle is copied, because findLooping looks only at
      // handles that carry it.
      slot.handle |= AUDIOHANDLE_LOOPING_BIT;
      LoopingSoundRecord* r = newLoopingRecord();
      r->mHandle = slot.handle;
      r->mBuffer = buffer;
      r->mDescription = *desc;
      r->mScore = volume;
      r->mEnvironment = env;
      fillRecordFromTransform(r->mPosition, r->mDirection, transform);
      sLoopingList.push_back(r);
   }
   else if (streaming)
   {
      // A looping stream gets the streaming bit only and no looping record. The loading bit keeps
      // sweepStoppedSources away until the stream is played.
      slot.handle |= AUDIOHANDLE_STREAMING_BIT | AUDIOHANDLE_LOADING_BIT;
      AudioStreamSource* s = AudioStreamSource::create(fileName);
      if (!s)
      {
         clearSlot(slot);
         return NULL_AUDIOHANDLE;
      }
      s->mHandle = slot.handle;
      s->mSource = slot.source;
      s->mDescription = *desc;
      s->mScore = volume;
      s->mEnvironment = env;
      fillRecordFromTransform(s->mPosition, s->mDirection, transform);
      setupStreamSource(s);
      sStreamList.push_back(s);
   }
   // The caller gets a masked handle while the slot keeps its state bits; the number inside is
   // enough to find the sound again.
   return slot.handle & AUDIOHANDLE_RETURN_MASK;
}

AUDIOHANDLE alxCreateSource(AudioDescription* desc, const char* fileName, const Matrix44F* transform,
                            AudioSampleEnvironment* env)
{
   if (!desc)
      return NULL_AUDIOHANDLE;
   return alxCreateSource(&desc->getDescription(), fileName, transform, env);
}

AUDIOHANDLE alxCreateSourceFromProfile(AudioProfile* profile, const Matrix44F* transform)
{
   if (!profile)
      return NULL_AUDIOHANDLE;
   return alxCreateSource(profile->getDescriptionObject(), profile->getFilename(), transform,
                          profile->getSampleEnvironment());
}

AUDIOHANDLE alxPlayHandle(AUDIOHANDLE handle)
{
   const S32 index = findSlot(handle);
   if (index >= 0)
   {
      SourceSlot& slot = sSlots[index];
      // Without the inactive bit the sound has already been started, and the call changes nothing,
      // so playing twice does not restart it.
      if (slot.handle & AUDIOHANDLE_INACTIVE_BIT)
      {
         // The slot, the looping record and the stream each have a copy of the handle; all of them
         // must lose the bits, or the update would treat a running sound as waiting.
         const U32 clear = ~U32(AUDIOHANDLE_INACTIVE_BIT | AUDIOHANDLE_LOADING_BIT);
         if (LoopingSoundRecord* r = findLooping(slot.handle))
            r->mHandle &= clear;
         if (AudioStreamSource* s = alxFindStream(slot.handle))
            s->mHandle &= clear;
         slot.handle &= clear;
         alSourcePlay(slot.source);
      }
      return handle;
   }
   if (LoopingSoundRecord* r = findLooping(handle))
   {
      if (removeFast(sLoopingInactiveList, r))
      {
         // From here on the sound wants to be heard. If reviveLoopingSounds finds it a source, it
         // calls back into this function, which then takes the slot path above. Otherwise the
         // record waits in the culled list, and the handle is still returned.
         sLoopingCulledList.push_back(r);
         reviveLoopingSounds();
         return handle;
      }
      if (contains(sLoopingCulledList, r))
      {
         reviveLoopingSounds();
         return handle;
      }
   }
   return NULL_AUDIOHANDLE;
}

AUDIOHANDLE alxPlay(AudioProfile* profile, const Matrix44F* transform)
{
   const AUDIOHANDLE handle = alxCreateSourceFromProfile(profile, transform);
   if (handle)
      alxPlayHandle(handle);
   return handle;
}

void alxStop(AUDIOHANDLE handle)
{
   if (!handle)
      return;
   // A sound can live in a slot and as a record or stream at once, so all three places are handled
   // instead of returning after the first match.
   const S32 index = findSlot(handle);
   if (index >= 0)
   {
      SourceSlot& slot = sSlots[index];
      // OpenAL does not allow the buffer of a playing source to be changed, so the source is
      // stopped before the buffer is detached.
      if (!(slot.handle & AUDIOHANDLE_INACTIVE_BIT))
         alSourceStop(slot.source);
      alSourcei(slot.source, AL_BUFFER, 0);
      clearSlot(slot);
   }
   if (LoopingSoundRecord* r = findLooping(handle))
   {
      if (!removeFast(sLoopingInactiveList, r))
         removeFast(sLoopingCulledList, r);
      // The record leaves every list before it is reset and handed to the free list, where the
      // next looping sound may pick it up.
      removeFast(sLoopingList, r);
      r->reset();
      sLoopingFreeList.push_back(r);
   }
   if (AudioStreamSource* s = alxFindStream(handle))
      deleteStream(s);
}

void alxStopAll()
{
   // Stopping by slot also removes the matching record or stream; the loops below deal with those
   // that have no source.
   for (S32 i = S32(sSlotCount) - 1; i >= 0; --i)
      if (sSlots[i].handle)
         alxStop(sSlots[i].handle);
   while (!sLoopingList.empty())
   {
      const AUDIOHANDLE h = sLoopingList.back()->mHandle;
      const size_t before = sLoopingList.size();
      alxStop(h);
      if (sLoopingList.size() >= before)  // never spin on a record no handle finds
      {
         delete sLoopingList.back();
         sLoopingList.pop_back();
      }
   }
   while (!sStreamList.empty())
   {
      const size_t before = sStreamList.size();
      alxStop(sStreamList.back()->mHandle);
      if (sStreamList.size() >= before)
         deleteStream(sStreamList.back());
   }
   sLoopingCulledList.clear();
   sLoopingInactiveList.clear();
}

bool alxIsPlaying(AUDIOHANDLE handle)
{
   const S32 index = findSlot(handle);
   return index >= 0 && isPlaying(sSlots[index].source);
}

U32 alxGetWaveLen(ALuint buffer)
{
   if (buffer == ALuint(-1))
      return 0;
   ALint frequency = 0, bits = 0, channels = 0, size = 0;
   alGetBufferi(buffer, AL_FREQUENCY, &frequency);
   alGetBufferi(buffer, AL_BITS, &bits);
   alGetBufferi(buffer, AL_CHANNELS, &channels);
   alGetBufferi(buffer, AL_SIZE, &size);
   if (frequency <= 0 || bits <= 0 || channels <= 0)
   {
      Con::printError("alxGetWaveLen: invalid buffer");
      return 0;
   }
   // Bytes times 8 bits times 1000 ms, divided by bits per second, rounded down. 176,400 bytes of
   // 16-bit stereo at 44,100 Hz give 1000 ms. The 64-bit product matters: beyond 536,870 bytes it
   // would overflow 32 bits.
   const U64 len = U64(U32(size)) * 8000u / (U64(channels) * U64(bits) * U64(frequency));
   return U32(len);
}

// --- parameters -------------------------------------------------------------------------------

namespace
{
/// The stored copies of a sound that may have no source.
struct StoredSound
{
   // These point into the live record or stream, so writes change the sound itself and the
   // pointers must not outlive the call.
   SoundDescription* desc;
   Point3F* position;
   Point3F* direction;
   F32* pitch;
};

template <class F> void forEachStored(AUDIOHANDLE handle, F&& fn)
{
   // Runs the function on the record and on the stream under the handle, and not at all for a
   // plain one-shot, which has no stored copy.
   if (LoopingSoundRecord* r = findLooping(handle))
      fn(StoredSound{ &r->mDescription, &r->mPosition, &r->mDirection, &r->mPitch });
   if (AudioStreamSource* s = alxFindStream(handle))
      fn(StoredSound{ &s->mDescription, &s->mPosition, &s->mDirection, &s->mPitch });
}

/// The stored copy read by the getters when no source holds the sound: the looping record
/// for a looping handle, else the stream.
bool storedFor(AUDIOHANDLE handle, StoredSound& out)
{
   if (handle & AUDIOHANDLE_LOOPING_BIT)
   {
      if (LoopingSoundRecord* r = findLooping(handle))
      {
         out = StoredSound{ &r->mDescription, &r->mPosition, &r->mDirection, &r->mPitch };
         return true;
      }
      return false;
   }
   if (AudioStreamSource* s = alxFindStream(handle))
   {
      out = StoredSound{ &s->mDescription, &s->mPosition, &s->mDirection, &s->mPitch };
      return true;
   }
   return false;
}
}

void alxSourcef(AUDIOHANDLE handle, ALenum e, F32 value)
{
   const S32 index = findSlot(handle);
   F32 linear = value;
   // Volumes are kept linear throughout, so a gain is converted back first. AL_GAIN 0.123 becomes
   // 0.5; on a channel at 0.8 the source then gets linearToGain(0.4) = 0.093.
   if (e == AL_GAIN)
      linear = Audio::gainToLinear(value);
   if (index >= 0)
   {
      SourceSlot& slot = sSlots[index];
      if (e == AL_GAIN || e == AL_GAIN_LINEAR)
      {
         slot.volume = linear;
         alSourcef(slot.source, AL_GAIN,
                   Audio::linearToGain(mClampF32(linear * sChannelVolume[slot.channel], 0.0f, 1.0f)));
      }
      else
         alSourcef(slot.source, e, value);
   }
   // The stored copy is written even when a source exists, so that a changed volume or distance
   // still holds after the sound is culled and revived.
   forEachStored(handle, [&](const StoredSound& s) {
      switch (e)
      {
         case AL_GAIN:
         case AL_GAIN_LINEAR: s.desc->mVolume = linear; break;
         case AL_PITCH: *s.pitch = value; break;
         case AL_REFERENCE_DISTANCE: s.desc->mReferenceDistance = value; break;
         case AL_CONE_OUTER_GAIN: s.desc->mConeOutsideVolume = value; break;
         case AL_MAX_DISTANCE: s.desc->mMaxDistance = value; break;
         default: break;
      }
   });
}

void alxSource3f(AUDIOHANDLE handle, ALenum e, F32 x, F32 y, F32 z)
{
   const S32 index = findSlot(handle);
   const F32 v[3] = { x, y, z };
   if (index >= 0)
      alSourcefv(sSlots[index].source, e, v);
   forEachStored(handle, [&](const StoredSound& s) {
      if (e == AL_POSITION)
         s.position->set(x, y, z);
      else if (e == AL_DIRECTION)
         s.direction->set(x, y, z);
   });
}

void alxSourcei(AUDIOHANDLE handle, ALenum e, S32 value)
{
   const S32 index = findSlot(handle);
   if (index >= 0)
      alSourcei(sSlots[index].source, e, value);
   forEachStored(handle, [&](const StoredSound& s) {
      if (e == AL_CONE_INNER_ANGLE)
         s.desc->mConeInsideAngle = value;
      else if (e == AL_CONE_OUTER_ANGLE)
         s.desc->mConeOutsideAngle = value;
   });
}

void alxGetSourcef(AUDIOHANDLE handle, ALenum e, F32* value)
{
   *value = 0.0f;
   const S32 index = findSlot(handle);
   if (index >= 0)
   {
      const SourceSlot& slot = sSlots[index];
      // Answered from the slot's own volume, because the gain on the source also contains the
      // channel volume. A sound set to AL_GAIN 0.123 reads back 0.123 whatever its channel is set
      // to.
      if (e == AL_GAIN)
         *value = Audio::linearToGain(slot.volume);
      else if (e == AL_GAIN_LINEAR)
         *value = slot.volume;
      else
         alGetSourcef(slot.source, e, value);
      return;
   }
   // Without a source the answer comes from the record or stream; an unknown handle or parameter
   // leaves the 0 set above.
   StoredSound s;
   if (!storedFor(handle, s))
      return;
   switch (e)
   {
      case AL_GAIN: *value = Audio::linearToGain(s.desc->mVolume); break;
      case AL_GAIN_LINEAR: *value = s.desc->mVolume; break;
      case AL_PITCH: *value = *s.pitch; break;
      case AL_REFERENCE_DISTANCE: *value = s.desc->mReferenceDistance; break;
      case AL_CONE_OUTER_GAIN: *value = s.desc->mConeOutsideVolume; break;
      case AL_MAX_DISTANCE: *value = s.desc->mMaxDistance; break;
      default: break;
   }
}

void alxGetSource3f(AUDIOHANDLE handle, ALenum e, F32* x, F32* y, F32* z)
{
   *x = *y = *z = 0.0f;
   const S32 index = findSlot(handle);
   if (index >= 0)
   {
      F32 v[3] = { 0, 0, 0 };
      alGetSourcefv(sSlots[index].source, e, v);
      *x = v[0];
      *y = v[1];
      *z = v[2];
      return;
   }
   StoredSound s;
   if (!storedFor(handle, s))
      return;
   // Only position and direction are stored, so other vectors of a sound without a source read as
   // zero.
   const Point3F* p = e == AL_POSITION ? s.position : e == AL_DIRECTION ? s.direction : nullptr;
   if (p)
   {
      *x = p->x;
      *y = p->y;
      *z = p->z;
   }
}

void alxGetSourcei(AUDIOHANDLE handle, ALenum e, S32* value)
{
   *value = 0;
   const S32 index = findSlot(handle);
   if (index >= 0)
   {
      ALint v = 0;
      alGetSourcei(sSlots[index].source, e, &v);
      *value = v;
      return;
   }
   StoredSound s;
   if (!storedFor(handle, s))
      return;
   if (e == AL_CONE_INNER_ANGLE)
      *value = s.desc->mConeInsideAngle;
   else if (e == AL_CONE_OUTER_ANGLE)
      *value = s.desc->mConeOutsideAngle;
   else if (e == AL_LOOPING)
      *value = 1;
}

void alxListenerf(ALenum e, F32 value)
{
   // AL_GAIN_LINEAR is turned into the plain gain before the call to OpenAL, with the same curve
   // as for sources.
   if (e == AL_GAIN_LINEAR)
   {
      e = AL_GAIN;
      value = Audio::linearToGain(value);
   }
   alListenerf(e, value);
}

void alxGetListenerf(ALenum e, F32* value)
{
   *value = 0.0f;
   if (e == AL_GAIN_LINEAR)
   {
      alGetListenerf(AL_GAIN, value);
      *value = Audio::gainToLinear(*value);
   }
   else
      alGetListenerf(e, value);
}

// --- streams ----------------------------------------------------------------------------------

AudioStreamSource* alxFindStream(AUDIOHANDLE handle)
{
   return findByHandle(sStreamList, handle, AUDIOHANDLE_STREAMING_BIT);
}

F32 alxGetStreamPosition(AUDIOHANDLE handle)
{
   AudioStreamSource* s = alxFindStream(handle);
   // Returns -1 for an unknown stream, which a real position of 0 cannot be mistaken for.
   return s ? s->GetElapsedTime() : -1.0f;
}

F32 alxGetStreamDuration(AUDIOHANDLE handle)
{
   AudioStreamSource* s = alxFindStream(handle);
   return s ? s->GetTotalTime() : -1.0f;
}

void alxUpdate()
{
   if (!sContext)
      return;
   // The order matters: stopped sources are released before scoring, so their slots are free for
   // revival, and the scores must be fresh before sounds compete by them. Looping sounds are
   // revived before streams and so get the first choice of free sources.
   update3DGains();
   sweepStoppedSources();
   updateScores(false);
   reviveLoopingSounds();
   updateStreams();
}
