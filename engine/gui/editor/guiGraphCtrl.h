#pragma once
// A strip chart of six plots of the latest 200 values each, fed by scripts or sampled from
// global variables on a timer, drawn as points, a line, a filled area or bars.
#include <vector>

#include "core/color.h"
#include "core/tVector.h"
#include "gui/core/guiControl.h"

class GuiGraphCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum { MaxPlots = 6, MaxDataPoints = 200 };
   enum GraphType { Point, Polyline, Filled, Bar };

   struct Plot
   {
      StringTableEntry autoPlotVariable = nullptr;
      U32 autoPlotInterval = 0;
      U32 lastAutoPlotTime = 0;
      ColorF colour;
      Vector<F32> samples;  ///< newest first, always MaxDataPoints
      F32 maximum = 1.0f;
      GraphType graphType = Polyline;
   };

   GuiGraphCtrl();
   DECLARE_CONOBJECT(GuiGraphCtrl);

   bool onWake() override;
   void drawControl(Point2I offset, const RectI& updateRect) override;

   /// Puts v in front of the plot's samples (the oldest drops out); raises the maximum.
   void addDatum(S32 plot, F32 v);
   F32 getDatum(S32 plot, S32 sample) const { return mPlots[plot].samples[U32(sample)]; }
   /// Samples the global variable (reset to 0) every interval milliseconds.
   void addAutoPlot(S32 plot, const char* variable, S32 interval);
   void removeAutoPlot(S32 plot) { mPlots[plot].autoPlotVariable = nullptr; }
   void setGraphType(S32 plot, GraphType type)
   {
      mPlots[plot].graphType = type;
      mGeometryChanged = true;
   }
   /// Every plot of the list gets the largest maximum among them.
   void matchScale(const S32* plots, S32 count);
   const Plot& getPlot(S32 plot) const { return mPlots[plot]; }

   /// True for a plot id 0..5; else prints "Invalid plotID.".
   static bool validPlot(S32 plot);

private:
   /// The background's and the plots' vertices for the control at offset redrawing updateRect.
   void buildGeometry(Point2I offset, const RectI& updateRect);

   Plot mPlots[MaxPlots];
   // What was drawn last, kept while the samples, the place and the update rectangle stay.
   std::vector<F32> mVertices[MaxPlots];  ///< each plot's x, y pairs
   U32 mModes[MaxPlots] = {};             ///< the GL primitives they make
   std::vector<F32> mBackground;          ///< the background's triangles
   bool mGeometryChanged = true;
   Point2I mBuiltOffset, mBuiltExtent;
   RectI mBuiltUpdate;
};
