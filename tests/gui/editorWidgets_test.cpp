// The filter curve, the graph, the image list and the separator on a canvas without a
// window: values read and set by script, mouse edits, samples and scales, ids.
#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

#include "console/console.h"
#include "gui/core/guiCanvas.h"
#include "gui/editor/guiFilterCtrl.h"
#include "gui/editor/guiGraphCtrl.h"
#include "gui/editor/guiImageList.h"
#include "gui/editor/guiSeparatorCtrl.h"
#include "guiTestUtil.h"

namespace
{
   using guitest::eval;
   using guitest::find;

   class EditorWidgets : public testing::Test
   {
   protected:
      // Images is created apart from the content because it is not a control. Releasing the filter
      // runs its Command, which counts in $released.
      void SetUp() override
      {
         eval("new GuiControlProfile(GuiDefaultProfile) { fontType = \"DejaVu Sans\"; fontSize = 14; };"
              "new GuiCanvas(WidgetCanvas);"
              "new GuiControl(WidgetContent) { Extent = \"640 480\";"
              "  new GuiFilterCtrl(Filter) { Position = \"10 10\"; Extent = \"104 54\"; Command = \"$released++;\"; };"
              "  new GuiGraphCtrl(Graph) { Position = \"200 10\"; Extent = \"300 100\"; };"
              "};"
              "new GuiImageList(Images);"
              "$released = 0;");
         canvas = find<GuiCanvas>("WidgetCanvas");
         ASSERT_NE(canvas, nullptr);
         canvas->setContent(find<GuiControl>("WidgetContent"));
      }
      // The image list is deleted by its own name, since it does not belong to the content. The
      // profile goes last.
      void TearDown() override
      {
         for (const char* n : { "WidgetCanvas", "WidgetContent", "Images", "GuiDefaultProfile" })
            if (SimObject* obj = Sim::findObject(n))
               obj->deleteObject();
      }

      /// The error lines printed while the script runs.
      static std::vector<std::string> errors(const std::string& script)
      {
         // The listener is a plain function and cannot capture lines, so it reaches them through
         // this static pointer. The pointer is set anew on each call, and the listener is removed
         // before lines is returned, so no later output is written through it.
         static std::vector<std::string>* sink;
         std::vector<std::string> lines;
         sink = &lines;
         auto listener = [](U32 level, const char* line) {
            if (level == ConsoleLogEntry::Error)
               sink->push_back(line);
         };
         Con::addOutputListener(listener);
         eval(script);
         Con::removeOutputListener(listener);
         return lines;
      }

      GuiCanvas* canvas = nullptr;
   };
}

// Seven points on the straight line from 0 to 1 are 1/6 apart, hence 0.16667. setValue takes its
// values as one string or as separate arguments, and the number of values becomes the number of
// points.
TEST_F(EditorWidgets, FilterValuesBySetValueAndControlPoints)
{
   GuiFilterCtrl* filter = find<GuiFilterCtrl>("Filter");
   ASSERT_NE(filter, nullptr);
   EXPECT_STREQ(eval("return Filter.getValue();"), "0.00000 0.16667 0.33333 0.50000 0.66667 0.83333 1.00000 ");

   for (const char* call : { "Filter.setValue(\"0 0.5 1\");", "Filter.setValue(0, 0.5, 1);" })
   {
      // Back to the straight line, so that the second form cannot pass on values left by the
      // first.
      eval("Filter.identity();");
      eval(call);
      EXPECT_STREQ(eval("return Filter.getValue();"), "0.00000 0.50000 1.00000 ") << call;
      EXPECT_STREQ(eval("return Filter.controlPoints;"), "3");
   }
   // The curve passes through its points and stays within [0, 1].
   eval("Filter.setValue(\"0 1 0\");");
   // With values 0, 1, 0 the middle point lies at 0.5 and the last at 1. Input below 0 is held to
   // 0, so -3 gives the first point's value. At 0.4 a smooth curve could rise above its peak,
   // which the limit prevents.
   EXPECT_FLOAT_EQ(filter->evaluate(0.5f), 1.0f);
   EXPECT_FLOAT_EQ(filter->evaluate(1.0f), 0.0f);
   EXPECT_FLOAT_EQ(filter->evaluate(-3.0f), 0.0f);
   EXPECT_LE(filter->evaluate(0.4f), 1.0f);

   // A new count resets the points on the next frame; fewer than two points are not kept.
   eval("Filter.controlPoints = 5;");
   // Setting the field stores just the number; the points are rebuilt here, before drawing. Five
   // points give steps of 1/4.
   filter->beforeRender();
   EXPECT_STREQ(eval("return Filter.getValue();"), "0.00000 0.25000 0.50000 0.75000 1.00000 ");
   eval("Filter.controlPoints = 1;");
   filter->beforeRender();
   EXPECT_STREQ(eval("return Filter.getValue();"), "0.00000 1.00000 ");
   eval("Filter.setValue(\"0.5\");");
   EXPECT_EQ(filter->getPoints().size(), 2u);
   eval("Filter.controlPoints = 2000000000;");  // held to 65,536
   filter->beforeRender();
   EXPECT_EQ(filter->getPoints().size(), 65536u);

   // Values past 512 bytes of text are all there.
   std::string many;
   // Each value is printed as "0.25000 ", 8 characters, so 120 of them make 960.
   for (S32 i = 0; i < 120; i++)
      many += "0.25 ";
   eval("Filter.setValue(\"" + many + "\");");
   EXPECT_EQ(std::string(eval("return Filter.getValue();")).size(), 120u * 8u);
}

// The press takes the nearest point and sets its value from the height: y 27 of 54 is 0.5. The
// drag ends at x 90, near another point, yet still moves point 2, because the point is chosen at
// the press. The command waits for the release.
TEST_F(EditorWidgets, FilterDragSetsThePointAndReleaseRunsTheCommand)
{
   GuiFilterCtrl* filter = find<GuiFilterCtrl>("Filter");
   ASSERT_NE(filter, nullptr);
   // 7 points over 100 pixels: one every 16.67; x 36 grabs point 2.
   GuiEvent e;
   e.mousePoint = filter->localToScreen(Point2I(36, 27));
   filter->onMouseDown(e);
   EXPECT_NEAR(filter->getPoints()[2], 0.5f, 1e-6f);
   e.mousePoint = filter->localToScreen(Point2I(90, -20));  // dragged above the control: 1
   filter->onMouseDragged(e);
   EXPECT_FLOAT_EQ(filter->getPoints()[2], 1.0f);
   EXPECT_STREQ(Con::getGlobalVariable("$released"), "0");
   filter->onMouseUp(e);
   EXPECT_STREQ(Con::getGlobalVariable("$released"), "1");
}

TEST_F(EditorWidgets, GraphSamplesOfAnySizeDrawSafely)
{
   // Samples far past the graph, infinite or not numbers, in every graph type, with and without
   // a positive maximum: drawing converts none of them to a pixel it cannot hold.
   GuiGraphCtrl* graph = find<GuiGraphCtrl>("Graph");
   ASSERT_NE(graph, nullptr);
   eval("Graph.setGraphType(0, \"Point\"); Graph.setGraphType(1, \"Polyline\");"
        "Graph.setGraphType(2, \"Filled\"); Graph.setGraphType(3, \"Bar\");");
   // The sole positive sample is 1e-30, which becomes the maximum. Scaling -1e30 by it gives about
   // -1e60, far past what an F32 can hold.
   for (S32 plot = 0; plot < 4; plot++)
      for (F32 v : { -1e30f, 1e-30f, -std::numeric_limits<F32>::infinity(), std::numeric_limits<F32>::quiet_NaN() })
         graph->addDatum(plot, v);
   graph->addDatum(5, -3e38f);  // a plot whose maximum stays 0
   graph->drawControl(Point2I(200, 10), RectI(200, 10, 300, 100));
   // Gives plot 0 a huge maximum, so the second drawing scales the same samples the other way,
   // down towards zero. The test has no value to compare; it passes when both drawings finish.
   graph->addDatum(0, 3e38f);
   graph->drawControl(Point2I(200, 10), RectI(200, 10, 300, 100));
}

TEST_F(EditorWidgets, GraphKeepsTheNewest200AndChecksPlotIds)
{
   GuiGraphCtrl* graph = find<GuiGraphCtrl>("Graph");
   ASSERT_NE(graph, nullptr);
   // Samples 0 to 249 go in and the last 200 stay. Index 0 is the newest, 249, so index 199 is 249
   // - 199 = 50.
   eval("for ($i = 0; $i < 250; $i++) Graph.addDatum(1, $i);");
   EXPECT_EQ(graph->getPlot(1).samples.size(), 200u);
   EXPECT_STREQ(eval("return Graph.getDatum(1, 0);"), "249");
   EXPECT_STREQ(eval("return Graph.getDatum(1, 199);"), "50");
   EXPECT_FLOAT_EQ(graph->getPlot(1).maximum, 249.0f);

   EXPECT_EQ(errors("$d = Graph.getDatum(1, 200);"), std::vector<std::string>{ "Invalid sample." });
   EXPECT_STREQ(Con::getGlobalVariable("$d"), "-1");
   // Plot ids run from 0 to 5, so 6 and -1 are refused, each call printing exactly one error.
   for (const char* call : { "Graph.addDatum(6, 1);", "Graph.addDatum(-1, 1);", "Graph.setGraphType(6, \"Bar\");",
                             "Graph.matchScale(0, 6);", "Graph.removeAutoPlot(6);" })
      EXPECT_EQ(errors(call), std::vector<std::string>{ "Invalid plotID." }) << call;

   // Maxima 2 and 5 become 5 for both; an invalid id changes nothing.
   eval("Graph.addDatum(2, 2); Graph.addDatum(3, 5);");
   // Id 7 is invalid, so even the valid plots 2 and 3 keep their own maxima.
   eval("Graph.matchScale(2, 3, 7);");
   EXPECT_FLOAT_EQ(graph->getPlot(2).maximum, 2.0f);
   eval("Graph.matchScale(2, 3);");
   EXPECT_FLOAT_EQ(graph->getPlot(2).maximum, 5.0f);
   EXPECT_FLOAT_EQ(graph->getPlot(3).maximum, 5.0f);

   // Type names ignore case. "Columns" names no type, and plot 5 is a polyline afterwards.
   eval("Graph.setGraphType(4, \"bar\"); Graph.setGraphType(5, \"Columns\");");
   EXPECT_EQ(graph->getPlot(4).graphType, GuiGraphCtrl::Bar);
   EXPECT_EQ(graph->getPlot(5).graphType, GuiGraphCtrl::Polyline);

   // Adding an auto plot resets the variable to 0, so the 7 is lost. Removing it leaves a null
   // name, which marks a plot without a variable.
   eval("$load = 7; Graph.addAutoPlot(0, \"$load\", 100);");
   EXPECT_STREQ(Con::getGlobalVariable("$load"), "0");
   EXPECT_STREQ(graph->getPlot(0).autoPlotVariable, "$load");
   eval("Graph.removeAutoPlot(0);");
   EXPECT_EQ(graph->getPlot(0).autoPlotVariable, nullptr);
}

// The same path may be inserted twice and gets a new id each time. Failed inserts return -1 and
// use up no id: after 1 and 2, two failures and the removal of 2, the next id is 3. Ids start
// again at 1 only after clear().
TEST_F(EditorWidgets, ImageIdsGrowPastRemovedOnesAndRestartAfterClear)
{
   const std::string image = std::string(ORVANE_SOURCE_DIR) + "/tests/gui/split.png";
   EXPECT_STREQ(eval("return Images.insert(\"" + image + "\");"), "1");
   EXPECT_STREQ(eval("return Images.insert(\"" + image + "\");"), "2");
   EXPECT_STREQ(eval("return Images.insert(\"no/such/image.png\");"), "-1");
   EXPECT_STREQ(eval("return Images.insert(\"\");"), "-1");
   EXPECT_STREQ(eval("return Images.count();"), "2");
   EXPECT_STREQ(eval("return Images.remove(2);"), "1");
   EXPECT_STREQ(eval("return Images.remove(2);"), "0");
   EXPECT_STREQ(eval("return Images.getImage(2);"), "");
   EXPECT_STREQ(eval("return Images.getImage(1);"), image.c_str());
   EXPECT_STREQ(eval("return Images.insert(\"" + image + "\");"), "3");
   // The path is found whatever its case. Both 1 and 3 hold it by now, and the lower id is
   // returned.
   std::string upper = image;
   for (char& c : upper)
      c = char(toupper(c));
   EXPECT_STREQ(eval("return Images.getIndex(\"" + upper + "\");"), "1");
   EXPECT_STREQ(eval("return Images.clear();"), "1");
   EXPECT_STREQ(eval("return Images.count();"), "0");
   EXPECT_STREQ(eval("return Images.insert(\"" + image + "\");"), "1");
}

// The script sets just the caption and the type, so the margin of 2 and the extent of 12 by 35 are
// the control's defaults. The separator is outside the content, so the test deletes it itself.
TEST_F(EditorWidgets, SeparatorFields)
{
   eval("new GuiSeparatorCtrl(Sep) { Caption = \"Tools\"; Type = \"Horizontal\"; };");
   GuiSeparatorCtrl* sep = find<GuiSeparatorCtrl>("Sep");
   ASSERT_NE(sep, nullptr);
   EXPECT_EQ(sep->mSeparatorType, GuiSeparatorCtrl::Horizontal);
   EXPECT_STREQ(sep->mText, "Tools");
   EXPECT_EQ(sep->mMargin, 2);
   EXPECT_EQ(sep->getExtent(), Point2I(12, 35));
   sep->deleteObject();
}
