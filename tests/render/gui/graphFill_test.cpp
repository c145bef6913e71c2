// The graph control on a real GL context (Mesa under Xvfb): the frame it draws is read back
// and compared, pixel for pixel and channel for channel, with the same frame drawn the plain
// way (every filled or bar sample its own quad), for several sizes, kinds of data, mixes of
// plot types and partly drawn controls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/simBase.h"
#include "dgl/dgl.h"
#include "gui/core/guiTypes.h"
#include "gui/editor/guiGraphCtrl.h"
#include "platform/platformGL.h"
#include "render/testWindow.h"

namespace
{
const S32 kWidth = 640, kHeight = 480;

/// Sample i (0: the newest) of a plot for one kind of data.
F32 sample(S32 kind, S32 plot, S32 i)
{
   const U32 hash = U32(i * 7919 + plot * 104729 + kind * 31) % 113u;
   switch (kind)
   {
      case 0: return std::sin(F32(i) / 10.0f + F32(plot)) + 1.5f;  // smooth waves
      case 1: return F32(hash) / 30.0f;                             // jumps at every sample
      case 2: return i % 17 < 8 ? F32(hash) / 30.0f : -F32(hash) / 90.0f;  // dips below the bottom
      default: return F32(i / 40) + F32(plot) / 5.0f + F32(i % 3) * 0.37f;  // flat steps with teeth
   }
}

/// The graph's frame drawn plainly: the background, then each plot in order, a filled or bar
/// plot as one quad per sample column.
void drawPlainly(const GuiGraphCtrl& graph, Point2I offset, Point2I extent, const RectI& update)
{
   glDisable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR);
   glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
   glRecti(update.point.x, update.point.y, update.point.x + update.extent.x, update.point.y + update.extent.y);
   glDisable(GL_BLEND);
   const S32 count = std::min<S32>(GuiGraphCtrl::MaxDataPoints, extent.x), bottom = offset.y + extent.y;
   auto x = [&](S32 k) {
      return k < 0 ? offset.x
                   : offset.x + (GuiGraphCtrl::MaxDataPoints < extent.x
                                    ? S32(F32(extent.x) / F32(GuiGraphCtrl::MaxDataPoints) * F32(k))
                                    : k);
   };
   for (S32 i = 0; i < GuiGraphCtrl::MaxPlots; i++)
   {
      const GuiGraphCtrl::Plot& p = graph.getPlot(i);
      const F32 scale = F32(extent.y) / (p.maximum * 1.05f);
      auto y = [&](S32 k) { return bottom - S32(p.samples[U32(k)] * scale); };
      glColor4f(p.colour.red, p.colour.green, p.colour.blue, p.colour.alpha);
      switch (p.graphType)
      {
         case GuiGraphCtrl::Point:
         case GuiGraphCtrl::Polyline:
            glBegin(p.graphType == GuiGraphCtrl::Point ? GL_POINTS : GL_LINE_STRIP);
            for (S32 k = 0; k < count; k++)
               glVertex2f(F32(x(k)), F32(y(k)));
            glEnd();
            break;
         case GuiGraphCtrl::Filled:
         case GuiGraphCtrl::Bar:
            glBegin(GL_QUADS);
            for (S32 k = 0; k < (p.graphType == GuiGraphCtrl::Filled ? count - 1 : count); k++)
            {
               const S32 right = p.graphType == GuiGraphCtrl::Filled ? y(k + 1) : y(k);
               glVertex2f(F32(x(k - 1)), F32(y(k)));
               glVertex2f(F32(x(k)), F32(right));
               glVertex2f(F32(x(k)), F32(bottom));
               glVertex2f(F32(x(k - 1)), F32(bottom));
            }
            glEnd();
            break;
      }
   }
}

/// The window's pixels (RGBA, bottom row first) after the frame so far.
std::vector<U8> readFrame()
{
   glFinish();
   std::vector<U8> pixels(size_t(kWidth) * kHeight * 4);
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
   return pixels;
}

class GraphWindow : public testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      openTestWindow("graph");
      Con::evaluateScript("new GuiControlProfile(GuiDefaultProfile);");
   }

   /// The frame begins from the same grey, alpha included, both ways.
   static void clearFrame()
   {
      dgl::setClipRect(RectI(0, 0, kWidth, kHeight));
      glClearColor(0.2f, 0.4f, 0.6f, 0.8f);
      glClear(GL_COLOR_BUFFER_BIT);
   }

   /// The graph's frame, at its place, is the plain one.
   static void expectPlainFrame(GuiGraphCtrl* graph, const RectI& update, const std::string& label)
   {
      const Point2I offset = graph->getPosition(), extent = graph->getExtent();
      clearFrame();
      dgl::setClipRect(update);
      graph->drawControl(offset, update);
      const std::vector<U8> drawn = readFrame();

      clearFrame();
      dgl::setClipRect(update);
      drawPlainly(*graph, offset, extent, update);
      const std::vector<U8> plain = readFrame();

      size_t differ = 0, first = 0;
      for (size_t i = 0; i < drawn.size(); i++)
         if (drawn[i] != plain[i] && !differ++)
            first = i / 4;
      EXPECT_EQ(differ, 0u) << label << ": first at x " << first % kWidth << ", y " << kHeight - 1 - S32(first / kWidth);
   }

   /// A graph of six plots of the kind of data, of types named by letters (Point, Line,
   /// Filled, Bar).
   static GuiGraphCtrl* makeGraph(const char* types, S32 data, Point2I offset, Point2I extent)
   {
      GuiGraphCtrl* graph = new GuiGraphCtrl;
      if (!graph->registerObject())
         return nullptr;
      graph->assignProfile(dynamic_cast<GuiControlProfile*>(Sim::findObject("GuiDefaultProfile")));
      for (S32 p = 0; p < GuiGraphCtrl::MaxPlots; p++)
      {
         graph->setGraphType(p, GuiGraphCtrl::GraphType(std::string("PLFB").find(types[p])));
         for (S32 i = GuiGraphCtrl::MaxDataPoints - 1; i >= 0; i--)
            graph->addDatum(p, sample(data, p, i));
      }
      graph->applyNewBounds(offset, extent);
      return graph;
   }
};

TEST_F(GraphWindow, FilledAndBarPlotsCoverWhatOneQuadPerSampleCovers)
{
   struct Case
   {
      S32 width, height;
      const char* types;  ///< one letter per plot: Point, Line, Filled, Bar
      S32 data;
      RectI update;  ///< relative to the control; none: all of it
   };
   const Case cases[] = {
      {400, 200, "FFFFFF", 0, {}},           // the waves, two pixels a sample
      {400, 200, "FFFFFF", 1, {}},           // jumps
      {333, 150, "BBBBBB", 1, {}},           // bars, a fractional step
      {333, 150, "FBFBFB", 2, {}},           // below the bottom line
      {150, 120, "FFBBFF", 3, {}},           // fewer pixels than samples: one a sample
      {201, 77, "FLFPBF", 1, {}},            // lines and points between areas
      {400, 200, "BFFBFF", 3, {}},           // steps
      {400, 200, "FFFFFF", 1, {37, 20, 150, 101}},  // a part of the control redrawn
      {250, 160, "FFFFFF", 2, {0, 90, 250, 70}},
      {300, 100, "BFBFFF", 1, {-20, -10, 360, 130}},  // more than the control redrawn
   };
   for (const Case& c : cases)
   {
      const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.types + " data " +
                                std::to_string(c.data) + " update " + std::to_string(c.update.extent.x);
      const Point2I offset(23, 31), extent(c.width, c.height);
      GuiGraphCtrl* graph = makeGraph(c.types, c.data, offset, extent);
      ASSERT_NE(graph, nullptr) << label;
      RectI update(offset, extent);
      if (c.update.extent.x)
         update = RectI(offset + c.update.point, c.update.extent);
      expectPlainFrame(graph, update, label);
      graph->deleteObject();
   }
}

TEST_F(GraphWindow, TheNextFrameFollowsNewSamplesTypesScalesAndPlaces)
{
   // Each change between two frames of the same graph shows in the second.
   GuiGraphCtrl* graph = makeGraph("FFBFFB", 1, Point2I(40, 30), Point2I(400, 200));
   ASSERT_NE(graph, nullptr);
   const RectI whole(40, 30, 400, 200);
   expectPlainFrame(graph, whole, "first");
   expectPlainFrame(graph, whole, "again");
   graph->addDatum(3, 2.5f);
   expectPlainFrame(graph, whole, "a new sample");
   graph->setGraphType(1, GuiGraphCtrl::Bar);
   expectPlainFrame(graph, whole, "a new type");
   const S32 plots[] = {0, 4};
   graph->addDatum(4, 9.0f);
   graph->matchScale(plots, 2);
   expectPlainFrame(graph, whole, "a new scale");
   graph->applyNewBounds(Point2I(60, 50), Point2I(400, 200));
   expectPlainFrame(graph, RectI(60, 50, 400, 200), "moved");
   graph->applyNewBounds(Point2I(60, 50), Point2I(380, 190));
   expectPlainFrame(graph, RectI(60, 50, 380, 190), "resized");
   expectPlainFrame(graph, RectI(100, 80, 120, 90), "a part redrawn");
   graph->deleteObject();
}
}  // namespace
