// Shape material lists and animated-texture (".ifl") frames.
#include "ts/tsMaterialList.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/stream.h"
#include "platform/platformString.h"
#include "ts/tsShape.h"

namespace
{
char* copyText(const char* text)
{
   // A material without a name stays without one. The copy belongs to the caller and must be freed
   // with delete[].
   if (!text)
      return nullptr;
   const size_t n = std::strlen(text) + 1;
   char* copy = new char[n];
   std::memcpy(copy, text, n);
   return copy;
}

/// n values from the stream into out; false when they are not all there.
template <class T> bool readArray(Stream& s, Vector<T>& out, U32 n)
{
   // Checked before the allocation, so a damaged count cannot ask for more memory than the stream
   // has data. The product is taken in 64 bits, because 0x40000000 values of 4 bytes would wrap to
   // 0 in 32.
   if (U64(n) * sizeof(T) > U64(s.getStreamSize()) - s.getPosition())
      return false;
   out.setSize(n);
   return n == 0 || s.read(U32(n * sizeof(T)), out.address());
}

template <class T> void fill(Vector<T>& out, U32 n, T value)
{
   out.setSize(n);
   for (T& v : out)
      v = value;
}
}

TSMaterialList::TSMaterialList(const TSMaterialList& other)
   : MaterialList(other), mFlags(other.mFlags), mReflectanceMaps(other.mReflectanceMaps), mBumpMaps(other.mBumpMaps),
     mDetailMaps(other.mDetailMaps), mDetailScales(other.mDetailScales), mReflectionAmounts(other.mReflectionAmounts)
{
}

TSMaterialList::~TSMaterialList()
{
   clear();
}

void TSMaterialList::clear()
{
   // The arrays run parallel to the names and have to be emptied together with them.
   Parent::clear();
   mFlags.clear();
   mReflectanceMaps.clear();
   mBumpMaps.clear();
   mDetailMaps.clear();
   mDetailScales.clear();
   mReflectionAmounts.clear();
}

bool TSMaterialList::read(Stream& s)
{
   if (!Parent::read(s))
      return false;
   // smReadVersion must be set before this runs. Fields newer than the file get defaults: version
   // 10, for example, reads flags and maps but fills scales and reflection amounts with 1.
   const S32 version = TSShape::smReadVersion;
   const U32 n = size();
   bool ok = true;
   if (version >= 2)
      ok = readArray(s, mFlags, n);
   else
      fill(mFlags, n, U32(S_Wrap | T_Wrap));
   if (version >= 5)
      ok = ok && readArray(s, mReflectanceMaps, n) && readArray(s, mBumpMaps, n) && readArray(s, mDetailMaps, n);
   else
   {
      mReflectanceMaps.setSize(n);
      for (U32 i = 0; i < n; i++)
         mReflectanceMaps[i] = S32(i);
      fill(mBumpMaps, n, -1);
      fill(mDetailMaps, n, -1);
   }
   if (version >= 12)
      ok = ok && readArray(s, mDetailScales, n);
   else
      fill(mDetailScales, n, 1.0f);
   if (version >= 21)
      ok = ok && readArray(s, mReflectionAmounts, n);
   else
      fill(mReflectionAmounts, n, 1.0f);
   // After a failed read the arrays may differ in length, so the list must not be used by index.
   if (!ok)
      return false;

   for (U32 i = 0; i < n; i++)
   {
      // Links outside the list are no links.
      for (Vector<S32>* links : {&mReflectanceMaps, &mBumpMaps, &mDetailMaps})
         if ((*links)[i] < -1 || (*links)[i] >= S32(n))
            (*links)[i] = -1;
      if (version < 16 && (mFlags[i] & Translucent))
         mFlags[i] |= NeverEnvMap;
      const char* name = mMaterialNames[i];
      const char* dot = name ? std::strchr(name, '.') : nullptr;
      if ((mFlags[i] & IflMaterial) || (version < 6 && dot && !dStricmp(dot, ".ifl")))
      {
         // An animated slot keeps no name of its own; useFrameTexture gives it the name of the
         // frame shown. Before version 6 the name's ending is also taken as a sign of such a slot.
         delete[] mMaterialNames[i];
         mMaterialNames[i] = nullptr;
      }
   }
   return s.getStatus() == Stream::Ok;
}

void TSMaterialList::loadMaterial(U32 index, const char* path)
{
   const U32 flags = getFlags(index);
   // NoMipMap wins when both flags are set.
   setTextureType(flags & NoMipMap ? PlainTexture : flags & MipMap_ZeroBorder ? ClearBorderMipTexture : HeldTexture);
   Parent::loadMaterial(index, path);
}

U32 TSMaterialList::addMaterial(const char* name, U32 flags, S32 reflectanceMap, S32 bumpMap, S32 detailMap,
                                F32 detailScale, F32 reflectionAmount)
{
   const U32 index = addName(name);
   // One value goes into each array, so that the new index is valid in all of them.
   mFlags.push_back(flags);
   // Here -1 means the material itself, but for bump and detail maps it stays "none".
   mReflectanceMaps.push_back(reflectanceMap == -1 ? S32(index) : reflectanceMap);
   mBumpMaps.push_back(bumpMap);
   mDetailMaps.push_back(detailMap);
   mDetailScales.push_back(detailScale);
   mReflectionAmounts.push_back(reflectionAmount);
   return index;
}

void TSMaterialList::useFrameTexture(U32 slot, U32 frame)
{
   if (slot >= size() || frame >= size() || slot == frame)
      return;
   *mMaterials[slot] = *mMaterials[frame];
   // Drawn every frame: the name is copied only when it changes.
   if (mMaterialNames[slot] && mMaterialNames[frame] && !std::strcmp(mMaterialNames[slot], mMaterialNames[frame]))
      return;
   // The slot gets its own copy, since each slot's name is deleted separately.
   char* name = copyText(mMaterialNames[frame]);
   delete[] mMaterialNames[slot];
   mMaterialNames[slot] = name;
}

//-----------------------------------------------------------------------------
// Animated textures
//-----------------------------------------------------------------------------

bool parseIflLine(const char* line, IflFrameLine& out)
{
   std::string text(line);
   for (char& c : text)
      if (c == '\t')
         c = ' ';
   size_t p = text.find_first_not_of(' ');
   if (p == std::string::npos)
      return false;
   const size_t nameEnd = std::min(text.find(' ', p), text.size());
   out.name = text.substr(p, nameEnd - p);
   // Cut at the first dot, so "fire01.png 3" gives the name "fire01" and the count 3.
   out.name = out.name.substr(0, out.name.find('.'));
   out.count = 0;
   p = text.find_first_not_of(' ', nameEnd);
   // Without a count p is npos and the loop is skipped. Capping after each digit stops a long run
   // of digits from growing the number further.
   for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; p++)
      out.count = std::min(out.count * 10 + U32(text[p] - '0'), MaxIflFrameCount);
   // A missing or zero count becomes 1, so every frame lasts for some time.
   if (out.count == 0)
      out.count = 1;
   return true;
}

std::vector<IflFrameLine> readIflFrames(Stream& s)
{
   std::vector<IflFrameLine> frames;
   char line[512];
   // The status is tested before reading, so a last line that reaches the end of the stream is
   // still parsed. Blank lines add no frame.
   while (s.getStatus() == Stream::Ok)
   {
      s.readLine(line, sizeof(line));
      IflFrameLine frame;
      if (parseIflLine(line, frame))
         frames.push_back(std::move(frame));
   }
   return frames;
}

void TSShape::loadIflFrames(const char* folder)
{
   // Frames are appended to the material list, so a second run would add them again.
   if (mFlags & IflInit)
      return;
   for (IflMaterial& ifl : iflMaterials)
   {
      // The frames of one animation are appended in a row, so a start index and a count describe
      // them.
      ifl.firstFrame = S32(materialList->size());
      ifl.firstFrameOffTimeIndex = S32(iflFrameOffTimes.size());
      ifl.numFrames = 0;
      // The name is turned to '/' on a copy; names reaching outside the folder load nothing.
      std::string name = nameAt(ifl.nameIndex) ? nameAt(ifl.nameIndex) : "";
      for (char& c : name)
         if (c == '\\')
            c = '/';
      const std::string path = std::string(folder ? folder : "") + "/" + name;
      Stream* s = nullptr;
      if (name.find("..") == std::string::npos && path.size() <= 255 && gResourceManager)
         s = gResourceManager->openStream(path.c_str());
      if (!s || s->getStatus() != Stream::Ok)
      {
         // Without a readable frame list the animation points at its own slot and has no frames.
         ifl.firstFrame = ifl.materialSlot;
         if (s)
            gResourceManager->closeStream(s);
         continue;
      }
      const std::vector<IflFrameLine> frames = readIflFrames(*s);
      gResourceManager->closeStream(s);
      F64 total = 0;
      for (const IflFrameLine& frame : frames)
      {
         materialList->addMaterial(frame.name.c_str(), TSMaterialList::IflFrame, -1, -1, -1, 1.0f, 1.0f);
         total += frame.count;
         // Off times add up within one file: counts 3, 1 and 2 give totals 3, 4 and 6, stored as
         // 0.1, 0.133 and 0.2. Summing the counts before scaling keeps rounding errors from piling
         // up.
         iflFrameOffTimes.push_back(F32(total * (1.0 / 30.0)));
         ifl.numFrames++;
      }
   }
   initTranslucency();
   mFlags |= IflInit;
}
