#pragma once
// A keyed curve: a value as a function of time, given by (time, value) keys with linear
// interpolation between them, bounded in time and value, optionally repeated over its time
// span and scaled. Particle effects and emitters keep their tunable quantities as graphs and
// evaluate them over an effect's age or a particle's life; graphs also give the random spread
// new particles are made with.
#include "core/stream.h"
#include "core/tVector.h"
#include "platform/types.h"

#include <cmath>

template <class Owner, class... LoadArgs>
class k2dStreamVersionTable;

class k2dGraphField
{
public:
   struct DataKey
   {
      F32 time;
      F32 value;
   };

   k2dGraphField();
   virtual ~k2dGraphField() = default;

   /// Copies repeat, scale and bounds, then adds every key to the other graph (keys at an
   /// equal time replace the other's).
   virtual void copyTo(k2dGraphField &other) const;
   virtual bool loadStream(Stream &stream);
   virtual bool saveStream(Stream &stream, U32 serialiseKey);

   /// Sets the bounds (fixing bad ones with a warning) and resets the keys to (0, default).
   void setBounds(F32 maxTime, F32 minValue, F32 maxValue, F32 defaultValue);
   void resetDataKeys();
   /// The key's index, or -1 when the time is beyond the graph's maximum time.
   S32 addDataKey(F32 time, F32 value);
   bool removeDataKey(S32 index);
   bool setDataKeyValue(S32 index, F32 value);
   F32 getDataKeyValue(S32 index) const;
   F32 getDataKeyTime(S32 index) const;
   U32 getDataKeyCount() const { return mDataKeys.size(); }

   bool setTimeRepeat(F32 repeat);
   F32 getTimeRepeat() const { return mTimeRepeat - 1.0f; }
   /// What a time is multiplied by before its remainder is taken: the repeat count plus one.
   F32 getRepeatFactor() const { return mTimeRepeat; }
   bool setValueScale(F32 scale);
   F32 getValueScale() const { return mValueScale; }

   F32 getMinTime() const { return 0.0f; }
   F32 getMaxTime() const { return mMaxTime; }
   F32 getMinValue() const { return mMinValue; }
   F32 getMaxValue() const { return mMaxValue; }
   F32 getDefaultValue() const { return mDefaultValue; }

   /// The value at a time: clamped into [0, maxTime], repeated, interpolated between the
   /// keys around it and scaled. Inline: particles evaluate about a dozen graphs each tick.
   F32 getGraphValue(F32 time) const;

   /// Where a time falls among the keys: on key `index`, or `fraction` of the way to it from
   /// the key before. Graphs whose keys lie at the same times (and that share maximum time and
   /// repeat) place a time alike, so one placing serves them all.
   struct Segment
   {
      U32 index;
      F32 fraction;
      bool between;
   };
   Segment locate(F32 time) const;
   F32 valueAt(const Segment &segment) const { return valueAt(mDataKeys.address(), mValueScale, segment); }
   /// The same from a copy of a graph's keys and scale.
   static F32 valueAt(const DataKey *keys, F32 scale, const Segment &segment);
   const DataKey *getDataKeys() const { return mDataKeys.address(); }
   /// Whether every time places alike on both graphs.
   bool sameTimes(const k2dGraphField &other) const;
   /// Whether the value is the same at every time.
   bool isConstant() const { return mDataKeys.size() < 2; }

   /// base(t) plus a uniform spread of +-variation(t)/2, wrapped by the modulus or clamped
   /// to the base graph's value range.
   static F32 getRandomValue(const k2dGraphField &base, const k2dGraphField &variation, F32 time, bool wrap,
                             F32 modulus);
   /// life(t) times (base(t) plus the spread), wrapped or clamped as above.
   static F32 getRandomScaledValue(const k2dGraphField &base, const k2dGraphField &variation,
                                   const k2dGraphField &lifeScale, F32 time, bool wrap, F32 modulus);

   /// Times closer than this are one time.
   static constexpr F32 kTimeEpsilon = 0.0001f;

private:
   static const k2dStreamVersionTable<k2dGraphField> &streamTable();
   static bool readVersion1(k2dGraphField &graph, Stream &stream);
   static bool readVersion2(k2dGraphField &graph, Stream &stream);
   static bool writeVersion2(k2dGraphField &graph, Stream &stream);
   static bool readBody(k2dGraphField &graph, Stream &stream, bool hasScale);
   static F32 wrapOrClamp(const k2dGraphField &base, F32 value, bool wrap, F32 modulus);

   Vector<DataKey> mDataKeys;
   F32 mValueScale;
   F32 mTimeRepeat; ///< the repeat count plus one
   F32 mMaxTime;
   F32 mMinValue;
   F32 mMaxValue;
   F32 mDefaultValue;
   U32 mLastSerialiseKey;
};

inline k2dGraphField::Segment k2dGraphField::locate(F32 time) const
{
   const DataKey *keys = mDataKeys.address();
   const U32 count = mDataKeys.size();
   if (std::fabs(time) < kTimeEpsilon || count < 2)
      return Segment{0, 0.0f, false};
   F32 t = time < 0.0f ? 0.0f : (time > mMaxTime ? mMaxTime : time);
   // The remainder of a time already inside the span is the time itself: fmod is skipped.
   const F32 span = mMaxTime + kTimeEpsilon;
   t *= mTimeRepeat;
   if (!(t >= 0.0f && t < span))
      t = std::fmod(t, span);
   if (keys[count - 1].time <= t)
      return Segment{count - 1, 0.0f, false};
   // The first key at or after t among all but the last, else the last (there is one at or
   // after t: the last lies beyond it). Without branches on the comparisons, whose outcome
   // differs from particle to particle.
   const DataKey *base = keys;
   U32 n = count - 1;
   while (n > 1)
   {
      const U32 half = n / 2;
      base = !(t <= base[half].time) ? base + half : base;
      n -= half;
   }
   base += !(t <= base->time);
   const U32 index = U32(base - keys);
   if (std::fabs(base->time - t) < kTimeEpsilon || index == 0)
      return Segment{index, 0.0f, false};
   return Segment{index, (t - base[-1].time) / (base->time - base[-1].time), true};
}

inline F32 k2dGraphField::valueAt(const DataKey *keys, F32 scale, const Segment &s)
{
   const F32 value = s.between ? (1.0f - s.fraction) * keys[s.index - 1].value + s.fraction * keys[s.index].value
                               : keys[s.index].value;
   return value * scale;
}

inline F32 k2dGraphField::getGraphValue(F32 time) const { return valueAt(locate(time)); }
