// Fuzz target: a path grid over a 6 x 6 layer whose custom data texts, route requests and
// route queries come from the input. The input is split at zero bytes into: the tiles'
// custom data (36 texts separated by ','), the start and destination points, the cut-corner
// and optimise flags, a distance and a node index for the queries, and a setWeight call's
// three arguments. Every text reaches the script methods as a script would pass it.
#include <cstdint>
#include <string>
#include <vector>

#include "../tests/K2D/astarGridLayer.h"
#include "K2D/astar/pathAStar2d.h"
#include "K2D/astar/pathGrid2d.h"
#include "K2D/k2dSceneGraph.h"
#include "fuzzCommon.h"
#include "platform/platformString.h"

static k2dSceneGraph *gScene;
static k2dtest::GridLayer *gLayer;
static pathGrid2d *gGrid;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   FuzzCommon::startQuietEngine();
   gScene = new k2dSceneGraph;
   gScene->registerObject();
   k2dSceneObject *layer = new k2dSceneObject;
   layer->registerObject();
   gScene->addToScene(layer, false);
   layer->setPosition(Point2F(3, -2));
   gLayer = new k2dtest::GridLayer(layer, 6, 6, Point2F(2, 1));
   gGrid = new pathGrid2d;
   gGrid->registerObject();
   gGrid->setTileLayer(std::unique_ptr<pathGridLayer>(gLayer));
   return 0;
}

static const char *call(SimObject *object, std::vector<const char *> args)
{
   args.insert(args.begin() + 1, "");
   return Con::execute(object, S32(args.size()), args.data());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   if (!gScene)
      LLVMFuzzerInitialize(nullptr, nullptr);
   std::vector<std::string> texts = FuzzCommon::splitAtZeros(data, size, 10);
   texts.resize(10);
   // The tiles' custom data.
   size_t at = 0;
   for (U32 i = 0; i < 36; i++)
   {
      const size_t end = texts[0].find(',', at);
      gLayer->setData(i % 6, i / 6, texts[0].substr(at, end == std::string::npos ? std::string::npos : end - at).c_str());
      at = end == std::string::npos ? texts[0].size() : end + 1;
   }
   call(gGrid, {"setDebugDraw", size % 2 ? "1" : "0"});
   call(gGrid, {"setDiagonalMovement", size % 3 ? "1" : "0"});
   call(gGrid, {"setWeight", texts[7].c_str(), texts[8].c_str(), texts[9].c_str()});
   const S32 id = dAtoi(call(gGrid, {"createPath", texts[1].c_str(), texts[2].c_str(), texts[3].c_str(), texts[4].c_str()}));
   if (SimObject *path = Sim::findObjectById(SimObjectId(id > 0 ? id : 0)))
   {
      for (const char *query : {"getLinearWorld", "getSplineWorld", "getLinearAngle", "getSplineAngle"})
         call(path, {query, texts[5].c_str()});
      call(path, {"getNodeWorldCoords", texts[6].c_str()});
      call(path, {"getPathCoordsList"});
      call(path, {"calculate", texts[2].c_str(), texts[1].c_str(), texts[4].c_str()});
      call(path, {"getSplineWorld", texts[5].c_str()});
      call(path, {"clear"});
   }
   call(gGrid, {"deleteAllPaths"});
   return 0;
}
