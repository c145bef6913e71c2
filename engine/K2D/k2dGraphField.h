#pragma once
// A keyed curve: a value as a function of time, given by (time, value) keys with linear
// interpolation between them, bounded in time and value, optionally repeated over its time
// span and scaled. Particle effects and emitters keep their tunable quantities as graphs and
// evaluate them over an effect's age or a particle's life; graphs also give the random spread
// new particles are made with.
#include "core/stream.h"
#include "core/tVector.h"
#include "platform/types.h"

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
   bool setValueScale(F32 scale);
   F32 getValueScale() const { return mValueScale; }

   F32 getMinTime() const { return 0.0f; }
   F32 getMaxTime() const { return mMaxTime; }
   F32 getMinValue() const { return mMinValue; }
   F32 getMaxValue() const { return mMaxValue; }
   F32 getDefaultValue() const { return mDefaultValue; }

   F32 getGraphValue(F32 time) const;

   /// base(t) plus a uniform spread of +-variation(t)/2, wrapped by the modulus or clamped
   /// to the base graph's value range.
   static F32 getRandomValue(const k2dGraphField &base, const k2dGraphField &variation, F32 time, bool wrap,
                             F32 modulus);
   /// life(t) times (base(t) plus the spread), wrapped or clamped as above.
   static F32 getRandomScaledValue(const k2dGraphField &base, const k2dGraphField &variation,
                                   const k2dGraphField &lifeScale, F32 time, bool wrap, F32 modulus);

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
