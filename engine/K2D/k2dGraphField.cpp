/*
 * Stores a curve over time as keys in time order, edits them by index, and draws random samples
 * from two or three curves together. Setting the bounds discards the keys and leaves one holding
 * the default value, so bounds must be set before keys are added. Loading follows that order: the
 * header values set the bounds, then the keys go through the ordinary insertion, which keeps them
 * sorted.
 */
#include "K2D/k2dGraphField.h"

#include "K2D/k2dStreamVersionTable.h"
#include "console/console.h"
#include "math/mRandom.h"

#include <cmath>

k2dGraphField::k2dGraphField()
   : mValueScale(1.0f), mTimeRepeat(1.0f), mMaxTime(1.0f), mMinValue(0.0f), mMaxValue(1.0f), mDefaultValue(0.0f),
     mLastSerialiseKey(0)
{
   resetDataKeys();
}

void k2dGraphField::resetDataKeys()
{
   mDataKeys.clear();
   mDataKeys.push_back(DataKey{0.0f, mDefaultValue});
}

// Faulty arguments are repaired with a warning rather than refused, and the range is put right
// before the default is tested. Bounds of 10 to 0 with default 20 become 0 to 10 with default 0.
void k2dGraphField::setBounds(F32 maxTime, F32 minValue, F32 maxValue, F32 defaultValue)
{
   if (maxTime <= 0.0f)
   {
      Con::printWarning("k2dGraphField::setBounds() - Max Time is not valid! (maxTime:%f", maxTime);
      maxTime = 1.0f;
   }
   if (maxValue < minValue)
   {
      Con::printWarning("k2dGraphField::setBounds() - Value Range is not normalised! (minValue:%f / maxValue:%f)",
                        minValue, maxValue);
      const F32 swap = minValue;
      minValue = maxValue;
      maxValue = swap;
   }
   else if (maxValue == minValue)
   {
      Con::printWarning("k2dGraphField::setBounds() - Value Range has no scale! (minValue:%f / maxValue:%f)",
                        minValue, maxValue);
      maxValue = minValue + 0.001f;
   }
   if (defaultValue < minValue || defaultValue > maxValue)
   {
      Con::printWarning(
         "k2dGraphField::setBounds() - Default Value is out of range! (minValue:%f / maxValue:%f / defaultValue:%f)",
         minValue, maxValue, defaultValue);
      defaultValue = minValue;
   }
   mMaxTime = maxTime;
   mMinValue = minValue;
   mMaxValue = maxValue;
   mDefaultValue = defaultValue;
   resetDataKeys();
}

// Returns the index of the key written, or -1 when the time is past the maximum; a time equal to
// the maximum is accepted.
S32 k2dGraphField::addDataKey(F32 time, F32 value)
{
   if (time > mMaxTime)
   {
      Con::printWarning("k2dGraphField::addDataKey() - Time is out of bounds! (time:%f)", time);
      return -1;
   }
   // Keys stay sorted by time: find the first key at or after this time.
   U32 lo = 0, hi = mDataKeys.size();
   // With keys at 0, 1 and 2, a time of 1.5 narrows to lo 2, the slot to insert at; a time past
   // the last key ends at the size, which appends.
   while (lo < hi)
   {
      const U32 mid = (lo + hi) / 2;
      if (mDataKeys[mid].time < time)
         lo = mid + 1;
      else
         hi = mid;
   }
   // An equal time replaces the value instead of adding a second key. An insertion shifts later
   // keys, so indices held from before may be stale.
   if (lo < mDataKeys.size() && mDataKeys[lo].time == time)
      mDataKeys[lo].value = value;
   else
      mDataKeys.insert(lo, DataKey{time, value});
   return S32(lo);
}

bool k2dGraphField::removeDataKey(S32 index)
{
   // Refusing index 0 means removal can never leave the graph without a key.
   if (index == 0)
   {
      Con::printWarning("removeDataKey() - Cannot remove first Data-Key!");
      return false;
   }
   if (index < 0 || U32(index) >= mDataKeys.size())
   {
      Con::printWarning("removeDataKey() - Index out of range! (%d of %d)", index, S32(mDataKeys.size()) - 1);
      return false;
   }
   mDataKeys.erase(U32(index));
   return true;
}

bool k2dGraphField::setDataKeyValue(S32 index, F32 value)
{
   if (index < 0 || U32(index) >= mDataKeys.size())
   {
      Con::printWarning("setDataKeyValue() - Index out of range! (%d of %d)", index, S32(mDataKeys.size()) - 1);
      return false;
   }
   mDataKeys[U32(index)].value = value;
   return true;
}

F32 k2dGraphField::getDataKeyValue(S32 index) const
{
   // The sign is tested before the cast, which would turn a negative index into a huge one. The
   // 0.0 returned on failure can also be a real value.
   if (index < 0 || U32(index) >= mDataKeys.size())
   {
      Con::printWarning("getDataKeyValue() - Index out of range! (%d of %d)", index, S32(mDataKeys.size()) - 1);
      return 0.0f;
   }
   return mDataKeys[U32(index)].value;
}

F32 k2dGraphField::getDataKeyTime(S32 index) const
{
   if (index < 0 || U32(index) >= mDataKeys.size())
   {
      Con::printWarning("getDataKeyTime() - Index out of range! (%d of %d)", index, S32(mDataKeys.size()) - 1);
      return 0.0f;
   }
   return mDataKeys[U32(index)].time;
}

bool k2dGraphField::setTimeRepeat(F32 repeat)
{
   if (repeat < 0.0f)
   {
      Con::printWarning("k2dGraphField::setTimeRepeat() - Invalid Time Repeat! (%f)", repeat);
      return false;
   }
   // Stored as one more than asked, so 0 is kept as 1 and 2 as 3.
   mTimeRepeat = repeat + 1.0f;
   return true;
}

bool k2dGraphField::setValueScale(F32 scale)
{
   if (scale < 0.0f)
   {
      Con::printWarning("k2dGraphField::setValueScale() - Invalid Value Scale! (%f)", scale);
      return false;
   }
   mValueScale = scale;
   return true;
}

void k2dGraphField::copyTo(k2dGraphField &other) const
{
   other.mTimeRepeat = mTimeRepeat;
   other.mValueScale = mValueScale;
   // addDataKey tests times against this limit, so it must be copied before the keys.
   other.mMaxTime = mMaxTime;
   other.mMinValue = mMinValue;
   other.mMaxValue = mMaxValue;
   other.mDefaultValue = mDefaultValue;
   for (const DataKey &key : mDataKeys)
      other.addDataKey(key.time, key.value);
}

F32 k2dGraphField::wrapOrClamp(const k2dGraphField &base, F32 value, bool wrap, F32 modulus)
{
   // fmod keeps the sign of the value, so with modulus 360 a value of 370 gives 10 while -10 stays
   // -10. The base graph's range applies only without wrap.
   if (wrap)
      return std::fmod(value, modulus);
   return value < base.mMinValue ? base.mMinValue : (value > base.mMaxValue ? base.mMaxValue : value);
}

bool k2dGraphField::sameTimes(const k2dGraphField &other) const
{
   // Times are compared exactly and values ignored. Equal sizes are settled first, so the loop can
   // index both lists.
   if (mDataKeys.size() != other.mDataKeys.size() || mMaxTime != other.mMaxTime || mTimeRepeat != other.mTimeRepeat)
      return false;
   for (U32 i = 0; i < mDataKeys.size(); i++)
      if (mDataKeys[i].time != other.mDataKeys[i].time)
         return false;
   return true;
}

F32 k2dGraphField::getRandomValue(const k2dGraphField &base, const k2dGraphField &variation, F32 time, bool wrap,
                                  F32 modulus)
{
   // The variation is the full width of the spread: 4 around a base of 10 draws from 8 to 12.
   const F32 half = variation.getGraphValue(time) * 0.5f;
   const F32 value = base.getGraphValue(time) + gRandGen.randF(-half, half);
   return wrapOrClamp(base, value, wrap, modulus);
}

F32 k2dGraphField::getRandomScaledValue(const k2dGraphField &base, const k2dGraphField &variation,
                                        const k2dGraphField &lifeScale, F32 time, bool wrap, F32 modulus)
{
   const F32 half = variation.getGraphValue(time) * 0.5f;
   // The life scale multiplies the varied sum, so it shrinks the spread too: 0.5 turns 8 to 12
   // into 4 to 6. Clamping comes afterwards, against the unscaled base range.
   const F32 value = lifeScale.getGraphValue(time) * (base.getGraphValue(time) + gRandGen.randF(-half, half));
   return wrapOrClamp(base, value, wrap, modulus);
}

// ---- the "2DGF" block -----------------------------------------------------------------------

const k2dStreamVersionTable<k2dGraphField> &k2dGraphField::streamTable()
{
   // Version 1 has a reader but no writer, so older blocks still load while saving has only the
   // version 2 layout.
   static const k2dStreamVersionTable<k2dGraphField> table(
      "k2dGraphField", k2dStream::headerId("2DGF"), 2,
      {{1, false, &k2dGraphField::readVersion1, nullptr}, {2, false, &k2dGraphField::readVersion2, &k2dGraphField::writeVersion2}});
   return table;
}

bool k2dGraphField::loadStream(Stream &stream) { return streamTable().load(*this, stream); }

bool k2dGraphField::saveStream(Stream &stream, U32 serialiseKey)
{
   return streamTable().save(*this, stream, mLastSerialiseKey, serialiseKey);
}

bool k2dGraphField::readVersion1(k2dGraphField &graph, Stream &stream) { return readBody(graph, stream, false); }
bool k2dGraphField::readVersion2(k2dGraphField &graph, Stream &stream) { return readBody(graph, stream, true); }

bool k2dGraphField::readBody(k2dGraphField &graph, Stream &stream, bool hasScale)
{
   F32 repeat, scale = 1.0f, maxTime, minValue, maxValue, defaultValue;
   U32 count;
   // The order must match writeVersion2. Values land in locals first, so a failure here leaves the
   // graph untouched; version 1 has no scale and keeps 1.0.
   if (!stream.read(&repeat) || (hasScale && !stream.read(&scale)) || !stream.read(&maxTime) ||
       !stream.read(&minValue) || !stream.read(&maxValue) || !stream.read(&defaultValue) || !stream.read(&count))
      return false;
   graph.setBounds(maxTime, minValue, maxValue, defaultValue);
   // Set directly because the stream holds the stored form; setTimeRepeat would add one again.
   graph.mTimeRepeat = repeat;
   graph.mValueScale = scale;
   // The count comes from the file: keys are read until it is met or the stream ends.
   for (U32 i = 0; i < count; i++)
   {
      F32 time, value;
      // A stream that ends early leaves the new bounds and the keys read so far in the graph.
      if (!stream.read(&time) || !stream.read(&value))
         return false;
      graph.addDataKey(time, value);
   }
   return true;
}

bool k2dGraphField::writeVersion2(k2dGraphField &graph, Stream &stream)
{
   bool ok = stream.write(graph.mTimeRepeat) && stream.write(graph.mValueScale) && stream.write(graph.mMaxTime) &&
             stream.write(graph.mMinValue) && stream.write(graph.mMaxValue) && stream.write(graph.mDefaultValue) &&
             stream.write(U32(graph.mDataKeys.size()));
   for (U32 i = 0; ok && i < graph.mDataKeys.size(); i++)
      ok = stream.write(graph.mDataKeys[i].time) && stream.write(graph.mDataKeys[i].value);
   return ok;
}
