// dtsdump FILE.dts [SEQUENCES.dsq...]: prints the loaded shape, after importing the sequence
// files given, as JSON (see tools/dts/dtsgen.py); or the console errors and exit status 1
// when the shape does not load or a file does not import.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"

namespace
{
// Console lines go to stdout, the stream the JSON also uses. main builds the JSON as one string
// after loading, so messages from a load come ahead of it.
void printer(U32, const char* line)
{
   std::printf("%s\n", line);
}

/// Values in the compact JSON form of the expectation files.
struct Json
{
   std::string text;
   // True when the next value needs no comma before it: at the start, just after an opening
   // bracket, or just after a key.
   bool first = true;

   // Each value passes through here first, so commas need no care from callers: open('['), num(1),
   // num(2), close(']') gives [1,2].
   Json& sep()
   {
      if (!first)
         text += ',';
      first = false;
      return *this;
   }
   Json& num(S64 v) { sep().text += std::to_string(v); return *this; }
   Json& real(F32 v)
   {
      char buf[64];
      // Six significant digits hide float noise: 0.1f prints as 0.1, not 0.10000000149.
      std::snprintf(buf, sizeof(buf), "%.6g", double(v));
      sep().text += buf;
      return *this;
   }
   Json& str(const char* s)
   {
      sep();
      // A null pointer becomes a bare null, which keeps it distinct from the empty string "".
      if (!s)
      {
         text += "null";
         return *this;
      }
      text += '"';
      for (; *s; s++)
      {
         if (*s == '"' || *s == '\\')
            text += '\\';
         text += *s;
      }
      text += '"';
      return *this;
   }
   // Puts a comma before the second and later members, then resets first so that the value follows
   // the colon directly. The key is written unescaped, so pass plain literals.
   Json& key(const char* k)
   {
      sep();
      text += '"';
      text += k;
      text += "\":";
      first = true;
      return *this;
   }
   Json& open(char c) { sep().text += c; first = true; return *this; }
   // Clearing first makes the finished list or object count as a value, even an empty one, so the
   // next sibling gets its comma. The caller must pass the bracket that matches its open().
   Json& close(char c) { text += c; first = false; return *this; }
   Json& nums(std::initializer_list<S64> vs)
   {
      open('[');
      for (S64 v : vs)
         num(v);
      return close(']');
   }
};

/// A JSON list of one entry per item.
template <class C, class F> Json list(const C& items, F each)
{
   Json j;
   // The callback should write one complete value per item; no items gives [].
   j.open('[');
   for (const auto& item : items)
      each(j, item);
   j.close(']');
   return j;
}

// Lets list() walk data held in parallel arrays or behind getters, where the callback needs the
// position and not an item. 3 gives 0, 1, 2; zero or a negative count gives an empty list.
std::vector<S32> indices(S32 n)
{
   std::vector<S32> all(size_t(n > 0 ? n : 0));
   for (S32 i = 0; i < n; i++)
      all[size_t(i)] = i;
   return all;
}

// Returns key and finished JSON text in output order. Each entry is built in its own Json, so
// comma state does not carry over from one to the next.
std::vector<std::pair<std::string, std::string>> dumpShape(TSShape& s)
{
   std::vector<std::pair<std::string, std::string>> out;
   auto add = [&out](const char* k, const Json& j) { out.emplace_back(k, j.text); };
   add("version", Json().num(s.mReadVersion));
   // A static of the class, not a field of s, so it must be read before another load can change
   // it.
   add("guards", Json().num(TSShape::smLastGuardCount));
   add("flags", Json().num(s.mFlags));
   add("smallest", Json().open('[').real(s.mSmallestVisibleSize).num(s.mSmallestVisibleDetail).close(']'));

   Json j;
   j.open('{');
   const std::pair<const char*, S64> counts[] = {
      {"nodes", s.nodes.size()}, {"objects", s.objects.size()}, {"decals", s.decals.size()},
      {"subShapes", s.subShapeFirstNode.size()}, {"iflMaterials", s.iflMaterials.size()},
      {"nodeRotations", s.nodeRotations.size()}, {"nodeTranslations", s.nodeTranslations.size()},
      {"uniformScales", s.nodeUniformScales.size()}, {"alignedScales", s.nodeAlignedScales.size()},
      {"arbitraryScales", s.nodeArbitraryScaleFactors.size()}, {"groundFrames", s.groundTranslations.size()},
      {"objectStates", s.objectStates.size()}, {"decalStates", s.decalStates.size()},
      {"triggers", s.triggers.size()}, {"details", s.details.size()}, {"meshes", s.meshes.size()},
      {"names", s.names.size()}, {"sequences", s.sequences.size()}};
   for (const auto& [k, v] : counts)
      j.key(k).num(v);
   add("counts", j.close('}'));

   add("names", list(s.names, [](Json& j, StringTableEntry n) { j.str(n); }));
   add("nodes", list(s.nodes, [](Json& j, const TSShape::Node& n) {
          j.nums({n.nameIndex, n.parentIndex, n.firstObject, n.firstChild, n.nextSibling});
       }));
   add("objects", list(s.objects, [](Json& j, const TSShape::Object& o) {
          j.nums({o.nameIndex, o.numMeshes, o.startMeshIndex, o.nodeIndex, o.nextSibling, o.firstDecal});
       }));
   // The subShape arrays run in parallel: entry i of each describes the same subshape, and the
   // length of subShapeFirstNode sets the count.
   add("subShapes", list(indices(s.subShapeFirstNode.size()), [&s](Json& j, S32 i) {
          j.nums({s.subShapeFirstNode[i], s.subShapeNumNodes[i], s.subShapeFirstObject[i], s.subShapeNumObjects[i],
                  s.subShapeFirstDecal[i], s.subShapeNumDecals[i], s.subShapeFirstTranslucentObject[i]});
       }));
   add("details", list(indices(s.details.size()), [&s](Json& j, S32 i) {
          const TSShape::Detail& d = s.details[i];
          j.open('{').key("name").str(s.nameAt(d.nameIndex)).key("size").real(d.size);
          j.key("polyCount").num(d.polyCount).key("alphaIn").real(s.alphaIn[i]).key("alphaOut").real(s.alphaOut[i]);
          j.close('}');
       }));
   add("meshes", list(s.meshes, [](Json& j, const TSMesh* m) {
          // An empty mesh slot still writes an entry, so later meshes keep the same position in
          // the list as in s.meshes.
          if (!m)
          {
             j.str(nullptr);
             return;
          }
          j.open('{').key("type").num(m->meshType).key("verts").num(m->verts.size()).key("primitives").open('[');
          for (const TSMesh::Primitive& p : m->primitives)
             j.nums({p.start, p.numElements, p.matIndex});
          j.close(']').key("indices").num(m->indices.size()).key("merge").num(m->mergeIndices.size());
          j.key("mergeStart").num(m->mergeBufferStart).close('}');
       }));
   add("mergeBufferSize", Json().num(s.mMergeBufferSize));

   add("sequences", list(s.sequences, [&s](Json& j, const TSShape::Sequence& q) {
      j.open('{').key("name").str(s.nameAt(q.nameIndex)).key("flags").num(q.flags);
      j.key("keyframes").num(q.numKeyframes).key("duration").real(q.duration).key("kinds").num(q.dirtyFlags);
      j.key("bases").nums({q.baseRotation, q.baseTranslation, q.baseScale, q.baseObjectState, q.baseDecalState});
      j.key("ground").nums({q.firstGroundFrame, q.numGroundFrames}).key("triggers").open('[');
      // The sequence owns a run of the shared trigger array: firstTrigger 4 with numTriggers 2
      // prints entries 4 and 5, and a count of 0 leaves the list empty.
      for (S32 t = q.firstTrigger; t < q.firstTrigger + q.numTriggers; t++)
         j.open('[').num(s.triggers[t].state).real(s.triggers[t].pos).close(']');
      j.close(']').close('}');
   }));

   TSMaterialList& ml = *s.materialList;
   add("materials", list(indices(S32(ml.size())), [&ml](Json& j, U32 i) {
      j.open('[').str(ml.getMaterialName(i)).num(ml.getFlags(i)).num(ml.getReflectanceMap(i));
      j.num(ml.getBumpMap(i)).num(ml.getDetailMap(i)).real(ml.getDetailScale(i)).real(ml.getReflectionAmount(i));
      j.close(']');
   }));
   add("ifl", list(s.iflMaterials, [](Json& j, const TSShape::IflMaterial& f) {
          j.nums({f.materialSlot, f.firstFrame, f.firstFrameOffTimeIndex, f.numFrames});
       }));
   add("iflOffTimes", list(s.iflFrameOffTimes, [](Json& j, F32 t) { j.real(t); }));
   return out;
}
}

int main(int argc, char** argv)
{
   if (argc < 2)
   {
      std::fprintf(stderr, "usage: dtsdump FILE.dts [SEQUENCES.dsq...]\n");
      // Wrong usage exits with 2, apart from the 1 used for a failed load or import.
      return 2;
   }
   std::error_code ec;
   const std::filesystem::path path = std::filesystem::absolute(argv[1], ec);
   if (!StringTable)
      StringTable::create();
   Con::startUp();
   // Must come before the load, or its console errors would not be printed.
   Con::addOutputListener(printer);
   ResourceManager::create();
   // Ties the .dts extension to the function that builds a shape, so it has to precede load().
   gResourceManager->registerExtension(".dts", constructTSShape);

   // Stays 1 on every failure path; only writing the JSON sets it to 0.
   int rc = 1;
   {
      // The enclosing block ends this handle's life before ResourceManager::destroy() runs below.
      Resource<TSShape> shape = gResourceManager->load(path.c_str());
      bool imported = true;
      // A shape that did not load skips the loop, and the first failed import ends it, so later
      // files are not applied.
      for (int i = 2; shape && imported && i < argc; i++)
      {
         Stream* stream = gResourceManager->openStream(std::filesystem::absolute(argv[i], ec).c_str());
         if (!stream)
         {
            std::fprintf(stderr, "dtsdump: cannot open %s\n", argv[i]);
            imported = false;
            break;
         }
         // Runs once, ahead of the first sequence file, and again after the last import. With no
         // sequence files only the later call happens.
         if (i == 2)
            shape->loadIflFrames(path.parent_path().c_str());
         // The result is kept rather than acted on at once, so the stream is closed after a failed
         // import too.
         imported = shape->importSequences(*stream);
         gResourceManager->closeStream(stream);
      }
      if (shape && imported)
      {
         shape->loadIflFrames(path.parent_path().c_str());
         std::string text = "{\n";
         bool first = true;
         for (const auto& [k, v] : dumpShape(*shape))
         {
            // The separator goes before each entry but the first, so no comma trails the last one.
            text += (first ? "  \"" : ",\n  \"") + k + "\": " + v;
            first = false;
         }
         std::fputs((text + "\n}\n").c_str(), stdout);
         rc = 0;
      }
      else if (!shape && !gResourceManager->find(path.c_str()))
         std::fprintf(stderr, "dtsdump: cannot open %s\n", argv[1]);
   }
   ResourceManager::destroy();
   Con::shutDown();
   return rc;
}
