// Shape loading beside its floor and Assimp, and shape animation beside hand-written loops.
//   bench_shapes LARGE.dts LARGE.glb [ROUNDS [OLD.dts]]
//   bench_shapes --animate NODES64.dts [ROUNDS]
//   bench_shapes --billboards CUBE.dts [ROUNDS]
// Loads dtsgen's large shape (200,000 vertices in 64 meshes) ROUNDS times (default 50),
// uncached, through the resource manager; each load is interleaved with the floor (read()
// of the whole file plus one memcpy of its size, page cache warm) and, when built with it,
// Assimp importing the same meshes from the ".glb" (aiImportFile(path, 0)). Prints the
// median ms per load of each and the ratios engine / floor and engine / Assimp. With OLD.dts
// (the same shape written at version 13) its loads are interleaved too, against LARGE.dts.
// bench/shapes/run installs Assimp when missing, builds, pins to one core and runs this.
//
// --animate takes dtsgen's nodes64.dts (64 nodes) and times, interleaved with a hand-written
// loop doing the same arithmetic on plain arrays (medians of ROUNDS, default 200):
// - animate with four threads: "Left" (scale animated), "Right", the blend "Wave" and a
//   thread in transition from "Far" to "Far2": ns per node (goal <= 1.5 x the loop);
// - updateSkin of a skin of 10,000 influences: ns per influence (goal <= 1.2 x);
// - quatInterpolate alone: ns per call (goal <= 1.1 x).
// It prints /proc/loadavg first.
//
// --billboards takes dtsgen's cube.dts (a path below the working folder, its textures beside
// it) and needs a display (Xvfb: Mesa's software GL). It times, interleaved (medians of
// ROUNDS, default 10), the setup of a billboard detail of 8 equator steps and 2 polar steps,
// 128-pixel pictures oversampled 2 (40 views, each rendered on black and on white and read
// back: 80 renders and readbacks of 256 x 256 pixels, then the 40 textures made), against
// 80 clears, one-quad draws and glReadPixels of the same areas. Prints ms per setup and the
// ratio (goal <= 2).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "console/simBase.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "game/demoGame.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"
#include "platform/platformWindow.h"
#include "ts/tsLastDetail.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsMesh.h"

#include <bit>
#include <cmath>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#ifdef ORVANE_BENCH_ASSIMP
#include <assimp/cimport.h>
#include <assimp/scene.h>
#endif

namespace
{
using Clock = std::chrono::steady_clock;

// Times engine work against a reference doing comparable work, in turn within each round, and
// reports medians with their ratio. Three modes share the small timing helpers here: file loading,
// animation arithmetic and billboard rendering. Each mode wraps both sides in lambdas, collects
// one sample per side per round and reduces the samples at the end. The hand-written side of the
// animation mode rests on the small quaternion and matrix functions below, which read the key data
// of the loaded shape directly.
double median(std::vector<double> v)
{
   std::sort(v.begin(), v.end());
   // An even count yields the upper of the two middle values: 1, 2, 3, 4 gives 3. No samples give
   // 0.
   return v.empty() ? 0 : v[v.size() / 2];
}

// Whatever the callable destroys before it returns is part of the measured time.
template <class F> double timeMs(F f)
{
   const auto t0 = Clock::now();
   f();
   return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

/// read() of the whole file and one memcpy of its size.
bool floorLoad(const char* path, std::vector<char>& buffer, std::vector<char>& copy)
{
   // The caller sizes both buffers to the file beforehand; the buffer's size, not the file's,
   // decides how much is read.
   const int fd = open(path, O_RDONLY);
   if (fd < 0)
      return false;
   size_t got = 0;
   // One read may return fewer bytes than asked for, so the loop goes on until the buffer is full.
   // End of file or an error stops it early, and the final comparison then returns false.
   for (ssize_t n; got < buffer.size() && (n = read(fd, buffer.data() + got, buffer.size() - got)) > 0;)
      got += size_t(n);
   close(fd);
   std::memcpy(copy.data(), buffer.data(), got);
   return got == buffer.size();
}
}

namespace
{
// ---- the hand-written side: plain arrays, row-major 3 x 4 matrices ----
struct Q
{
   F32 x, y, z, w;
};
// The fourth column (3, 7, 11) holds the translation; the missing bottom row is taken as 0 0 0 1.
struct M34
{
   F32 m[12];
};

// Maps the 16-bit components to about -1 to 1: 32767 becomes 1.
inline Q fromStored(const Quat16& q)
{
   const F32 k = 1.0f / 32767.0f;
   return {q.x * k, q.y * k, q.z * k, q.w * k};
}

// Linear blend followed by an approximate renormalisation; both inputs must be close to unit
// length.
inline Q blendQ(Q a, const Q& b, F32 t)
{
   // A quaternion and its negative are the same rotation, so flipping one input makes the blend
   // take the shorter way round. It also keeps the squared length at about 0.5 or more, where the
   // polynomials below hold.
   if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0)
      a = {-a.x, -a.y, -a.z, -a.w};
   Q q = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
   const F32 s = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
   // Two quadratics stand in for 1 / sqrt(s), which avoids a root and a division. At s = 1 the
   // second gives 1.000037.
   const F32 f = s < 0.857f ? (0.699368f * s - 1.819985f) * s + 2.126369f : (0.454012f * s - 1.403517f) * s + 1.949542f;
   return {q.x * f, q.y * f, q.z * f, q.w * f};
}

// Expects a unit quaternion and clears the translation, which the caller fills in afterwards. A
// quarter turn about z (z = w = 0.7071) gives m[1] = -1 and m[4] = 1, so the x axis turns to y.
inline void rotation(const Q& q, M34& o)
{
   const F32 xs = q.x * 2, ys = q.y * 2, zs = q.z * 2;
   const F32 wx = q.w * xs, wy = q.w * ys, wz = q.w * zs, xx = q.x * xs, xy = q.x * ys, xz = q.x * zs;
   const F32 yy = q.y * ys, yz = q.y * zs, zz = q.z * zs;
   o.m[0] = 1 - (yy + zz); o.m[1] = xy - wz; o.m[2] = xz + wy; o.m[3] = 0;
   o.m[4] = xy + wz; o.m[5] = 1 - (xx + zz); o.m[6] = yz - wx; o.m[7] = 0;
   o.m[8] = xz - wy; o.m[9] = yz + wx; o.m[10] = 1 - (xx + yy); o.m[11] = 0;
}

// Computes a times b, so b acts on a point first. The output must be neither input: its elements
// are written while the inputs are still being read.
inline void product(const M34& a, const M34& b, M34& o)
{
   for (int r = 0; r < 3; r++)
   {
      const F32* x = a.m + 4 * r;
      o.m[4 * r + 0] = x[0] * b.m[0] + x[1] * b.m[4] + x[2] * b.m[8];
      o.m[4 * r + 1] = x[0] * b.m[1] + x[1] * b.m[5] + x[2] * b.m[9];
      o.m[4 * r + 2] = x[0] * b.m[2] + x[1] * b.m[6] + x[2] * b.m[10];
      o.m[4 * r + 3] = x[0] * b.m[3] + x[1] * b.m[7] + x[2] * b.m[11] + x[3];
   }
}

inline Point3F lerp3(const Point3F& a, const Point3F& b, F32 t) { return a + (b - a) * t; }

/// A thread's key frames, as the engine picks them for a cyclic sequence.
struct Keys
{
   S32 k1, k2;
   F32 kp;
   // Needs a position from 0 up to but not including 1, or k1 runs past the keys. With 8 keys, 0.3
   // gives keys 2 and 3 with fraction 0.4; 0.95 gives keys 7 and 0 with fraction 0.6, since the
   // last key blends back into the first.
   void pick(F32 pos, S32 n)
   {
      const F32 p = pos * F32(n);
      k1 = S32(p);
      kp = p - F32(k1);
      k2 = k1 == n - 1 ? 0 : k1 + 1;
   }
};

// Where the file cannot be read the line stays empty and the run goes on.
void printLoad()
{
   std::ifstream load("/proc/loadavg");
   std::string line;
   std::getline(load, line);
   std::printf("loadavg: %s\n", line.c_str());
}

void report(const char* what, const char* unit, double engine, double hand, double goal)
{
   std::printf("%-16s engine %.2f ns/%s   hand %.2f ns/%s   ratio %.2f (goal <= %.1f)\n", what, engine, unit, hand, unit,
               engine / hand, goal);
}

// Builds three pairs of engine and hand lambdas over matching data, then times all six in every
// round. Returns 1 when the shape does not load or lacks 64 nodes, because the hand loops have
// that count built in.
int animateBench(const char* path, int rounds)
{
   Resource<TSShape> shape = gResourceManager->load(path);
   if (!static_cast<TSShape*>(shape) || shape->nodes.size() != 64)
   {
      std::fprintf(stderr, "bench_shapes: %s is not dtsgen's nodes64.dts\n", path);
      return 1;
   }
   const TSShape& sh = *shape;
   auto seqIndex = [&](const char* name) { return sh.sequenceByName(sh.lookupName(name)); };
   const S32 left = seqIndex("Left"), right = seqIndex("Right"), far = seqIndex("Far"), far2 = seqIndex("Far2"),
             wave = seqIndex("Wave");
   TSShapeInstance inst(shape, false);
   TSThread* threads[4] = {inst.createThread(), inst.createThread(), inst.createThread(), inst.createThread()};
   inst.playSequence(threads[0], left, 0.1f);
   inst.playSequence(threads[1], right, 0.2f);
   inst.playSequence(threads[2], wave, 0.3f);
   inst.playSequence(threads[3], far, 0.4f);
   // The very long duration keeps the transition unfinished throughout the run, so its extra blend
   // is paid in every step. The hand side mirrors it by advancing trPos by step * 1.0e-6.
   inst.blendToSequence(threads[3], far2, 0.0f, 1.0e6f, true);
   const F32 step = 0.0004f;
   const int steps = 200;

   // The hand side's state: the same key data, positions and the pose the transition starts from.
   const S32 nk = 8;
   // Same order as the engine's threads: Left, Right, Wave, and Far2 starting at 0.
   F32 pos[4] = {0.1f, 0.2f, 0.3f, 0.0f};
   F32 trPos = 0;
   Q ref[64];
   Point3F refT[64];
   // Read after the transition has been set up, since the hand loop blends away from this pose.
   for (S32 i = 0; i < 64; i++)
   {
      ref[i] = fromStored(inst.mNodeReferenceRotations[i]);
      refT[i] = inst.mNodeReferenceTranslations[i];
   }
   M34 local[64], world[64];
   // Every result ends in this volatile, so the compiler cannot drop the loops as unused work.
   volatile F32 sink = 0;
   // Each step poses all nodes from their keys, multiplies the Wave rotation on top, then chains
   // the local matrices down the tree.
   auto hand = [&] {
      for (int s = 0; s < steps; s++)
      {
         Keys keys[4];
         for (int t = 0; t < 4; t++)
         {
            pos[t] += step;
            // Keeps the position in the range that pick needs.
            pos[t] -= std::floor(pos[t]);
            keys[t].pick(pos[t], nk);
         }
         trPos += step * 1.0e-6f;
         const TSShape::Sequence* seqs[4] = {&sh.sequences[left], &sh.sequences[right], &sh.sequences[wave],
                                             &sh.sequences[far2]};
         for (S32 i = 0; i < 64; i++)
         {
            // Left drives nodes 0 to 31, Right 32 to 47 and Far2 48 to 63. k is the node's place
            // within its sequence's key block: node 50 has t = 3 and k = 2, so its rotation keys
            // begin at baseRotation + 16.
            const int t = i < 32 ? 0 : i < 48 ? 1 : 3;
            const S32 k = i < 32 ? i : i < 48 ? i - 32 : i - 48;
            const TSShape::Sequence& seq = *seqs[t];
            const Keys& kk = keys[t];
            const S32 rb = seq.baseRotation + k * nk, tb = seq.baseTranslation + k * nk;
            Q q = blendQ(fromStored(sh.nodeRotations[rb + kk.k1]), fromStored(sh.nodeRotations[rb + kk.k2]), kk.kp);
            Point3F p = lerp3(sh.nodeTranslations[tb + kk.k1], sh.nodeTranslations[tb + kk.k2], kk.kp);
            F32 u = 1.0f;
            // Only Left carries scale keys; the other nodes keep a factor of 1.
            if (t == 0)
            {
               const S32 sb = seq.baseScale + k * nk;
               u = sh.nodeUniformScales[sb + kk.k1] + (sh.nodeUniformScales[sb + kk.k2] - sh.nodeUniformScales[sb + kk.k1]) * kk.kp;
            }
            if (t == 3)
            {
               // Both rotation and translation move from the saved pose towards the Far2 key pose
               // by the transition's progress.
               q = blendQ(ref[i], q, trPos);
               p = lerp3(refT[i], p, trPos);
            }
            M34& m = local[i];
            rotation(q, m);
            for (int r = 0; r < 3; r++)
            {
               // Scales the rotation columns only, so the node's own translation is left alone.
               m.m[4 * r + 0] *= u;
               m.m[4 * r + 1] *= u;
               m.m[4 * r + 2] *= u;
            }
            m.m[3] = p.x;
            m.m[7] = p.y;
            m.m[11] = p.z;
         }
         const TSShape::Sequence& w = *seqs[2];
         for (S32 i = 0; i < 64; i++)
         {
            const S32 rb = w.baseRotation + i * nk;
            M34 delta, out;
            rotation(blendQ(fromStored(sh.nodeRotations[rb + keys[2].k1]), fromStored(sh.nodeRotations[rb + keys[2].k2]),
                            keys[2].kp),
                     delta);
            // The delta stands on the right, so it turns the node within its own frame and leaves
            // its translation unchanged. A separate output is needed because product cannot write
            // over its input.
            product(local[i], delta, out);
            local[i] = out;
         }
         world[0] = local[0];
         // The nodes form a binary tree: node 5 hangs from 2 and node 63 from 31. A parent's index
         // is lower than its child's, so its world matrix is ready in time.
         for (S32 i = 1; i < 64; i++)
            product(world[(i - 1) / 2], local[i], world[i]);
         sink = sink + world[63].m[3];
      }
   };
   auto engine = [&] {
      for (int s = 0; s < steps; s++)
      {
         // All four threads move first and a single animate call then poses the shape, which
         // matches one step of the hand loop.
         for (TSThread* t : threads)
            t->advanceByTime(step);
         inst.animate();
      }
      sink = sink + inst.mNodeTransforms[63].m[3];
   };

   // updateSkin: 5,000 vertices with two consecutive influences each over 16 bones.
   const S32 numVerts = 5000, numBones = 16, numInf = 2 * numVerts;
   // A fixed seed gives the same data in every run.
   std::mt19937 rng(7);
   std::uniform_real_distribution<F32> unit(-1.0f, 1.0f);
   std::vector<Point3F> iv(numVerts), in(numVerts);
   for (S32 v = 0; v < numVerts; v++)
   {
      iv[v].set(unit(rng), unit(rng), unit(rng));
      in[v].set(unit(rng), unit(rng), unit(rng));
   }
   std::vector<MatrixF> initial(numBones), nodes(numBones);
   std::vector<S32> vIndex(numInf), bIndex(numInf), nIndex(numBones);
   std::vector<F32> weights(numInf);
   for (S32 b = 0; b < numBones; b++)
   {
      // The fixed w of 1 keeps the length at 1 or more, so normalising cannot divide by zero.
      QuatF q(unit(rng), unit(rng), unit(rng), 1.0f);
      q.normalize();
      q.setMatrix(&initial[b]);
      initial[b].setPosition(Point3F(unit(rng), unit(rng), unit(rng)));
      nodes[b] = initial[b];
      // Bone and node numbers coincide, which lets the hand loop index the nodes by bone.
      nIndex[b] = b;
   }
   for (S32 i = 0; i < numInf; i++)
   {
      // Influences 4 and 5 both belong to vertex 2. The hand loop relies on a vertex's influences
      // being adjacent.
      vIndex[i] = i / 2;
      bIndex[i] = S32(rng() % numBones);
      weights[i] = 0.5f;
   }
   TSSkinMesh skin;
   skin.initialVerts.set(iv.data(), numVerts);
   skin.initialNorms.set(in.data(), numVerts);
   skin.initialTransforms.set(initial.data(), numBones);
   skin.vertexIndex.set(vIndex.data(), numInf);
   skin.boneIndex.set(bIndex.data(), numInf);
   skin.weight.set(weights.data(), numInf);
   skin.nodeIndex.set(nIndex.data(), numBones);
   std::vector<M34> bones(numBones);
   std::vector<Point3F> outV(numVerts), outN(numVerts);
   auto skinEngine = [&] {
      skin.updateSkin(nodes.data(), numBones);
      sink = sink + skin.verts[numVerts - 1].x;
   };
   auto skinHand = [&] {
      for (S32 b = 0; b < numBones; b++)
      {
         M34 a, c;
         // Takes the first 12 floats, the top three rows of the engine's 4 x 4 matrix.
         std::memcpy(a.m, nodes[b].m, sizeof(a.m));
         std::memcpy(c.m, initial[b].m, sizeof(c.m));
         product(a, c, bones[b]);
      }
      std::memset(static_cast<void*>(outV.data()), 0, sizeof(Point3F) * numVerts);
      std::memset(static_cast<void*>(outN.data()), 0, sizeof(Point3F) * numVerts);
      S32 previous = -1;
      for (S32 i = 0; i < numInf; i++)
      {
         const S32 v = vIndex[i];
         const F32* m = bones[bIndex[i]].m;
         const F32 w = weights[i];
         const Point3F& p = iv[v];
         const Point3F& n = in[v];
         // A change of vertex restarts its sums, so influences of one vertex that were split apart
         // would lose the earlier part. Starting from -1 makes vertex 0 count as new.
         if (v != previous)
         {
            outV[v].set(0, 0, 0);
            outN[v].set(0, 0, 0);
            previous = v;
         }
         outV[v] += Point3F(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]) * w;
         // Normals are directions, so the translation column is left out.
         outN[v] += Point3F(m[0] * n.x + m[1] * n.y + m[2] * n.z, m[4] * n.x + m[5] * n.y + m[6] * n.z,
                            m[8] * n.x + m[9] * n.y + m[10] * n.z) * w;
      }
      for (S32 v = 0; v < numVerts; v++)
      {
         Point3F& n = outN[v];
         const F32 s = n.x * n.x + n.y * n.y + n.z * n.z;
         // Sums of squared length 0.01 or less are left as they are, since opposing influences can
         // nearly cancel and leave no useful direction.
         if (s > 0.01f)
         {
            // The bit trick estimates 1 / sqrt(s) and the next line refines it with one Newton
            // step. For s = 0.25 the factor is close to 2, which brings a length of 0.5 to about
            // 1.
            const F32 y = std::bit_cast<F32>(0x5f375a84u - (std::bit_cast<U32>(s) >> 1));
            n *= y * (1.5f - 0.5f * s * y * y);
         }
      }
      sink = sink + outV[numVerts - 1].x;
   };

   // quatInterpolate alone over 4,096 pairs.
   const S32 numQ = 4096;
   std::vector<QuatF> qa(numQ), qb(numQ);
   std::vector<F32> qt(numQ);
   for (S32 i = 0; i < numQ; i++)
   {
      qa[i] = QuatF(unit(rng), unit(rng), unit(rng), unit(rng));
      qb[i] = QuatF(unit(rng), unit(rng), unit(rng), unit(rng));
      qa[i].normalize();
      qb[i].normalize();
      // Moves the random range from -1..1 to 0..1: -0.5 becomes 0.25.
      qt[i] = (unit(rng) + 1) * 0.5f;
   }
   auto quatEngine = [&] {
      F32 sum = 0;
      for (S32 i = 0; i < numQ; i++)
         sum += quatInterpolate(qa[i], qb[i], qt[i]).w;
      sink = sink + sum;
   };
   auto quatHand = [&] {
      F32 sum = 0;
      for (S32 i = 0; i < numQ; i++)
         sum += blendQ({qa[i].x, qa[i].y, qa[i].z, qa[i].w}, {qb[i].x, qb[i].y, qb[i].z, qb[i].w}, qt[i]).w;
      sink = sink + sum;
   };

   printLoad();
   std::vector<double> e1, h1, e2, h2, e3, h3;
   // Alternating the two sides spreads changes in machine speed over both, so the ratio suffers
   // less than either time.
   for (int r = 0; r < rounds; r++)
   {
      e1.push_back(timeMs(engine));
      h1.push_back(timeMs(hand));
      e2.push_back(timeMs(skinEngine));
      h2.push_back(timeMs(skinHand));
      e3.push_back(timeMs(quatEngine));
      h3.push_back(timeMs(quatHand));
   }
   // Turns milliseconds per call into nanoseconds per item. One animate call covers 200 * 64 =
   // 12,800 nodes, so 1 ms is 78.125 ns per node.
   const double perNode = 1e6 / (steps * 64.0), perInf = 1e6 / numInf, perQ = 1e6 / numQ;
   std::printf("%d rounds, medians\n", rounds);
   report("animate", "node", median(e1) * perNode, median(h1) * perNode, 1.5);
   report("updateSkin", "influence", median(e2) * perInf, median(h2) * perInf, 1.2);
   report("quatInterpolate", "call", median(e3) * perQ, median(h3) * perQ, 1.1);
   printLoad();
   return 0;
}

// Setup failures return 1, but a finished run ends the process here and never returns to main.
int billboardBench(const char* path, int rounds)
{
   if (!std::getenv("DISPLAY"))
   {
      std::fprintf(stderr, "bench_shapes --billboards needs a display: run it under xvfb-run -a -s '-screen 0 1024x768x24 +extension GLX'\n");
      return 1;
   }
   Sim::startUp();
   Con::addOutputListener([](U32, const char*) {});
   registerBitmapReaders(gResourceManager);
   TextureManager::create();
   Con::setGlobalVariable("$pref::Video::windowedRes", "640 480 32");
   Con::setGlobalVariable("$pref::Video::fullScreen", "0");
   Platform::initWindow(Platform::DesktopInfo{1024, 768, 24}, "Orvane");
   gRenderEnabled = true;
   S32 W = 0, H = 0;
   Platform::getWindowExtent(&W, &H);
   // An extent of zero is taken to mean that no window was opened.
   if (W <= 0 || H <= 0)
   {
      std::fprintf(stderr, "no display device\n");
      return 1;
   }
   Resource<TSShape> shape = gResourceManager->load(path);
   if (!static_cast<TSShape*>(shape))
   {
      std::fprintf(stderr, "cannot load %s\n", path);
      return 1;
   }
   TSShapeInstance instance(shape, true);

   // 8 equator steps, 2 polar steps of pi/8, detail 0, 128 pixels, no poles.
   const U32 packed = 8u | (2u << 7) | (16u << 13) | (0u << 19) | (128u << 23);
   const TSLastDetail::Params params(packed);
   const U32 renders = 2 * params.numViews();
   const S32 side = 2 * S32(params.dimension);
   // Centres the square in the window: at 640 x 480 with a side of 256 it starts at 192, 112.
   const S32 x0 = W / 2 - side / 2, y0 = H / 2 - side / 2;
   std::vector<U8> pixels(size_t(side) * side * 3);

   // The billboard is built and destroyed within the call, so its teardown is timed as well.
   // glFinish makes the measurement wait for the queued GL work.
   auto engine = [&] {
      TSLastDetail billboard(&instance, packed);
      if (billboard.numTextures() != S32(params.numViews()) || !billboard.hasTexture(0))
         std::exit(1);
      glFinish();
   };
   auto peer = [&] {
      glViewport(x0, y0, side, side);
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      // Rows are packed without padding, which the buffer of side * side * 3 bytes assumes.
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      for (U32 i = 0; i < renders; i++)
      {
         // Alternates black and white backgrounds, as the engine's paired renders do.
         const F32 back = F32(i & 1);
         glClearColor(back, back, back, 0);
         glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
         glColor3f(1, 0, 0);
         glBegin(GL_QUADS);
         // With identity matrices these are clip coordinates, so the quad covers the middle 128 x
         // 128 pixels of a 256-pixel square.
         glVertex2f(-0.5f, -0.5f);
         glVertex2f(0.5f, -0.5f);
         glVertex2f(0.5f, 0.5f);
         glVertex2f(-0.5f, 0.5f);
         glEnd();
         glReadPixels(x0, y0, side, side, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
      }
      // Gives the whole window back as viewport before the next engine run.
      glViewport(0, 0, W, H);
      glFinish();
   };
   engine();  // warm: the shape's textures and the offscreen buffer
   peer();
   std::vector<double> e, p;
   for (int r = 0; r < rounds; r++)
   {
      e.push_back(timeMs(engine));
      p.push_back(timeMs(peer));
   }
   std::printf("billboard setup: %u views, %u renders and readbacks of %d x %d, %d rounds (medians)\n",
               params.numViews(), renders, side, side, rounds);
   std::printf("engine %.2f ms   clears, quads and readbacks %.2f ms   ratio %.2f (goal <= 2)\n", median(e),
               median(p), median(e) / median(p));
   printLoad();
   std::fflush(stdout);
   std::_Exit(0);
}
}

// The two named modes are tested first, since otherwise their arguments would be taken for the
// file names of the loading mode. Each mode brings up only the engine parts it needs.
int main(int argc, char** argv)
{
   if (argc >= 3 && !std::strcmp(argv[1], "--billboards"))
   {
      StringTable::create();
      Con::startUp();
      ResourceManager::create();
      gResourceManager->registerExtension(".dts", constructTSShape);
      // atoi gives 0 for text that is not a number, and the lower bound of 1 then still leaves a
      // sample to take the median of.
      return billboardBench(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 10);
   }
   if (argc >= 3 && !std::strcmp(argv[1], "--animate"))
   {
      StringTable::create();
      Con::startUp();
      ResourceManager::create();
      gResourceManager->registerExtension(".dts", constructTSShape);
      // The shape and its instance are locals of animateBench, so they are gone before the
      // resource manager is destroyed.
      const int result = animateBench(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 200);
      ResourceManager::destroy();
      Con::shutDown();
      return result;
   }
   if (argc < 3)
   {
      std::fprintf(stderr, "usage: bench_shapes LARGE.dts LARGE.glb [ROUNDS]\n");
      return 2;
   }
   const char* dts = argv[1];
   const char* glb = argv[2];
   const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 50;
   const char* old = argc > 4 ? argv[4] : nullptr;

   StringTable::create();
   Con::startUp();
   ResourceManager::create();
   gResourceManager->registerExtension(".dts", constructTSShape);

   const U32 size = gResourceManager->getFileSize(dts);
   std::vector<char> buffer(size), copy(size);
   std::vector<double> engine, floor, assimp, oldVersion;
   S64 polygons = 0;
   // The uncached load hands over a new shape that is deleted here, so every round parses the file
   // again and the time includes freeing it. The last load of a round is the current file, so the
   // polygon count printed is its own.
   auto load = [&](const char* path) {
      TSShape* shape = static_cast<TSShape*>(gResourceManager->loadUncached(path));
      if (!shape)
         std::exit(1);
      polygons = shape->details[0].polyCount;
      delete shape;
   };
   for (int r = 0; r < rounds; r++)
   {
      if (old)
         oldVersion.push_back(timeMs([&] { load(old); }));
      // Runs before the engine's load, so the file has already been read once when the engine
      // opens it.
      floor.push_back(timeMs([&] {
         if (!floorLoad(dts, buffer, copy))
            std::exit(1);
      }));
      engine.push_back(timeMs([&] { load(dts); }));
#ifdef ORVANE_BENCH_ASSIMP
      assimp.push_back(timeMs([&] {
         const aiScene* scene = aiImportFile(glb, 0);
         // Checks that the peer imported all 64 meshes. The release falls within the timing, as
         // the deletion does on the engine's side.
         if (!scene || scene->mNumMeshes != 64)
            std::exit(1);
         aiReleaseImport(scene);
      }));
#endif
   }
   (void)glb;
   // Without Assimp its median is 0; the empty check below keeps that from being used as a
   // divisor.
   const double e = median(engine), f = median(floor), a = median(assimp);
   std::printf("shape file: %u bytes, %lld polygons in detail 0, %d rounds (median ms per load)\n", size,
               (long long)polygons, rounds);
   std::printf("engine %.3f ms   floor %.3f ms   engine/floor %.2f (goal <= 5)\n", e, f, e / f);
   if (assimp.empty())
      std::printf("assimp: not built in (libassimp-dev missing when configured)\n");
   else
      std::printf("assimp %.3f ms   engine/assimp %.2f (goal <= 1)\n", a, e / a);
   if (old)
      std::printf("version 13 %.3f ms   version 13/24 %.2f (goal <= 1.5)\n", median(oldVersion),
                  median(oldVersion) / e);
   ResourceManager::destroy();
   Con::shutDown();
   return 0;
}
