// Path grid searches beside Boost.Graph's astar_search on the same grid graph: 128 x 128 and
// 512 x 512 tiles, 30% blocked, weights 1-9 on 10%, 200 seeded pairs of tiles with a route
// between them, diagonal moves on and corners not cut. Both searches use the same step costs
// (1 or 1.414214 plus the weight of the tile entered) and the same heuristic (the straight
// distance in tiles), and stop when the destination is reached; their costs are compared
// before timing. After the usual table, prints both times and the ratio for the search
// alone and for createPath as a whole (goal: at most 1.5 per search).
#include "../tests/K2D/astarGridLayer.h"
#include "K2D/astar/pathAStar2d.h"
#include "K2D/astar/pathGrid2d.h"
#include "K2D/k2dSceneGraph.h"
#include "console/console.h"
#include "console/simBase.h"
#include "core/stringTable.h"

#include "benchTimes.h"
#include <benchmark/benchmark.h>
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#pragma GCC diagnostic pop

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
void quiet(U32, const char *) {}

typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                              boost::property<boost::edge_weight_t, float>>
   Graph;
typedef boost::graph_traits<Graph>::vertex_descriptor Vertex;

/// One seeded grid with its pairs, as the engine and as a Boost graph.
struct World
{
   U32 size = 0;
   std::vector<char> blocked;
   std::vector<U32> weight;
   std::vector<std::pair<U32, U32>> pairs;
   Graph graph;
   // The engine's side.
   k2dSceneGraph *scene = nullptr;
   k2dSceneObject *layerObject = nullptr;
   k2dtest::GridLayer *layer = nullptr;
   pathGrid2d *grid = nullptr;
   pathAStar2d *path = nullptr;

   Point2F centre(U32 tile) const { return layer->centre(S32(tile % size), S32(tile / size)); }
   bool free(S32 x, S32 y) const
   {
      return x >= 0 && y >= 0 && U32(x) < size && U32(y) < size && !blocked[U32(x) + U32(y) * size];
   }
};

World &world(U32 size)
{
   static std::map<U32, std::unique_ptr<World>> worlds;
   std::unique_ptr<World> &w = worlds[size];
   if (w)
      return *w;
   w = std::make_unique<World>();
   World &g = *w;
   g.size = size;
   const U32 n = size * size;
   std::mt19937 rng(size * 7919u);
   std::uniform_real_distribution<float> unit(0, 1);
   g.blocked.resize(n);
   g.weight.resize(n);
   for (U32 i = 0; i < n; i++)
   {
      const float r = unit(rng);
      g.blocked[i] = r < 0.30f;
      g.weight[i] = !g.blocked[i] && r < 0.40f ? 1 + rng() % 9 : 0;
   }

   // The neighbour graph: the engine's moves, corners not cut.
   g.graph = Graph(n);
   for (S32 y = 0; y < S32(size); y++)
      for (S32 x = 0; x < S32(size); x++)
      {
         if (!g.free(x, y))
            continue;
         for (const pathGrid2d::Move &m : pathGrid2d::smMoves)
         {
            const S32 nx = x + m.dx, ny = y + m.dy;
            if (!g.free(nx, ny) || (m.dx && m.dy && !(g.free(nx, y) && g.free(x, ny))))
               continue;
            const U32 to = U32(nx) + U32(ny) * size;
            boost::add_edge(U32(x) + U32(y) * size, to, m.cost + float(g.weight[to]), g.graph);
         }
      }

   // Pairs with a route: both ends in the largest connected region.
   std::vector<S32> region(n, -1);
   std::vector<U32> stack, largest;
   for (U32 i = 0; i < n; i++)
   {
      if (g.blocked[i] || region[i] >= 0)
         continue;
      std::vector<U32> members;
      stack.assign(1, i);
      region[i] = S32(i);
      while (!stack.empty())
      {
         const U32 v = stack.back();
         stack.pop_back();
         members.push_back(v);
         for (auto [e, end] = boost::out_edges(v, g.graph); e != end; ++e)
         {
            const U32 t = U32(boost::target(*e, g.graph));
            if (region[t] < 0)
            {
               region[t] = S32(i);
               stack.push_back(t);
            }
         }
      }
      if (members.size() > largest.size())
         largest = members;
   }
   while (g.pairs.size() < 200)
   {
      const U32 a = largest[rng() % largest.size()], b = largest[rng() % largest.size()];
      if (a != b)
         g.pairs.emplace_back(a, b);
   }

   // The engine's grid over a layer whose custom data holds the same tiles.
   g.scene = new k2dSceneGraph;
   g.scene->registerObject();
   g.layerObject = new k2dSceneObject;
   g.layerObject->registerObject();
   g.scene->addToScene(g.layerObject, false);
   g.layer = new k2dtest::GridLayer(g.layerObject, size, size, Point2F(1, 1));
   for (U32 i = 0; i < n; i++)
      if (g.blocked[i] || g.weight[i])
         g.layer->setData(i % size, i / size, g.blocked[i] ? "10" : std::to_string(g.weight[i]).c_str());
   g.grid = new pathGrid2d;
   g.grid->registerObject();
   g.grid->setTileLayer(std::unique_ptr<pathGridLayer>(g.layer));
   g.path = new pathAStar2d;
   g.path->setGrid(g.grid);
   g.path->registerObject();
   return g;
}

struct FoundGoal
{
};

struct GoalVisitor : boost::default_astar_visitor
{
   Vertex goal;
   explicit GoalVisitor(Vertex g) : goal(g) {}
   void examine_vertex(Vertex v, const Graph &) const
   {
      if (v == goal)
         throw FoundGoal();
   }
};

struct Distance : boost::astar_heuristic<Graph, float>
{
   U32 size;
   Vertex goal;
   Distance(U32 s, Vertex g) : size(s), goal(g) {}
   float operator()(Vertex v) const
   {
      const float dx = float(S32(v % size) - S32(goal % size)), dy = float(S32(v / size) - S32(goal / size));
      return std::sqrt(dx * dx + dy * dy);
   }
};

/// Boost's search; the cost without the destination's weight, or -1.
float boostSearch(World &g, U32 from, U32 to, std::vector<Vertex> &pred, std::vector<float> &dist)
{
   try
   {
      boost::astar_search(g.graph, from, Distance(g.size, to),
                          boost::visitor(GoalVisitor(to))
                             .predecessor_map(boost::make_iterator_property_map(pred.begin(), boost::get(boost::vertex_index, g.graph)))
                             .distance_map(boost::make_iterator_property_map(dist.begin(), boost::get(boost::vertex_index, g.graph))));
   }
   catch (FoundGoal &)
   {
      return dist[to] - float(g.weight[to]);
   }
   return -1;
}

void BoostAStar(benchmark::State &state)
{
   World &g = world(U32(state.range(0)));
   std::vector<Vertex> pred(boost::num_vertices(g.graph));
   std::vector<float> dist(boost::num_vertices(g.graph));
   float total = 0;
   for (auto _ : state)
      for (auto &[a, b] : g.pairs)
         total += boostSearch(g, a, b, pred, dist);
   benchmark::DoNotOptimize(total);
   state.SetItemsProcessed(state.iterations() * S64(g.pairs.size()));
}

void GridSearch(benchmark::State &state)
{
   World &g = world(U32(state.range(0)));
   U32 found = 0;
   for (auto _ : state)
      for (auto &[a, b] : g.pairs)
         found += g.path->calculate(g.centre(a), g.centre(b), false, false);
   benchmark::DoNotOptimize(found);
   state.SetItemsProcessed(state.iterations() * S64(g.pairs.size()));
}

void GridCreatePath(benchmark::State &state)
{
   World &g = world(U32(state.range(0)));
   S32 ids = 0;
   for (auto _ : state)
      for (auto &[a, b] : g.pairs)
      {
         ids += g.grid->createPath(g.centre(a), g.centre(b), false, false);
         g.grid->deletePath(0);
      }
   benchmark::DoNotOptimize(ids);
   state.SetItemsProcessed(state.iterations() * S64(g.pairs.size()));
}

/// Both searches must find the same costs; the engine's is the destination's g.
bool sameCosts(U32 size)
{
   World &g = world(size);
   std::vector<Vertex> pred(boost::num_vertices(g.graph));
   std::vector<float> dist(boost::num_vertices(g.graph));
   U32 differ = 0;
   for (auto &[a, b] : g.pairs)
   {
      const float reference = boostSearch(g, a, b, pred, dist);
      const bool found = g.path->calculate(g.centre(a), g.centre(b), false, false);
      const float ours = found ? g.grid->touchNode(b).g : -1;
      differ += std::fabs(reference - ours) > 1e-3f * std::max(1.0f, reference);
   }
   std::printf("%ux%u: %u of %zu pairs differ in cost from Boost\n", size, size, differ, g.pairs.size());
   return differ == 0;
}
} // namespace

BENCHMARK(BoostAStar)->Arg(128)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(GridSearch)->Arg(128)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(GridCreatePath)->Arg(128)->Arg(512)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
   if (!StringTable)
      StringTable::create();
   Con::startUp();
   Sim::startUp();
   Con::setLogMode(0);
   Con::setBoolVariable("$Con::logBufferEnabled", false);
   Con::addOutputListener(quiet);
   const bool same = sameCosts(128) && sameCosts(512);
   benchmark::Initialize(&argc, argv);
   TimesByArg reporter(true);
   benchmark::RunSpecifiedBenchmarks(&reporter);
   for (S64 size : {128, 512})
   {
      const double boost = reporter.times["BoostAStar"][size], search = reporter.times["GridSearch"][size],
                   create = reporter.times["GridCreatePath"][size];
      if (boost > 0 && search > 0 && create > 0)
         std::printf("%lldx%lld, 200 searches (CPU time): Boost %.3f ms, grid search %.3f ms (ratio %.2f), createPath %.3f ms "
                     "(ratio %.2f); goal: at most 1.5 per search\n",
                     (long long)size, (long long)size, boost, search, search / boost, create,
                     create / boost);
   }
   benchmark::Shutdown();
   return same ? 0 : 1;
}
