// The graph control.
#include "gui/editor/guiGraphCtrl.h"

#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "console/simBase.h"
#include "dgl/dgl.h"
#include "platform/platformGL.h"
#include "gui/core/guiCanvas.h"
#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(GuiGraphCtrl);

GuiGraphCtrl::GuiGraphCtrl()
{
   static const ColorF colours[MaxPlots] = {ColorF(1, 1, 1, 1), ColorF(1, 0, 0, 1), ColorF(0, 1, 0, 1),
                                            ColorF(0, 0, 1, 1), ColorF(0, 1, 1, 1), ColorF(0, 0, 0, 1)};
   for (S32 i = 0; i < MaxPlots; i++)
   {
      mPlots[i].colour = colours[i];
      mPlots[i].samples.setSize(MaxDataPoints);
      for (F32& s : mPlots[i].samples)
         s = 0.0f;
   }
}

bool GuiGraphCtrl::validPlot(S32 plot)
{
   if (plot >= 0 && plot < MaxPlots)
      return true;
   Con::printError("Invalid plotID.");
   return false;
}

bool GuiGraphCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   applyActiveState(true);
   return true;
}

void GuiGraphCtrl::addDatum(S32 plot, F32 v)
{
   Plot& p = mPlots[plot];
   p.samples.insert(0u, v);
   mGeometryChanged = true;
   p.samples.setSize(MaxDataPoints);
   if (v > p.maximum)
      p.maximum = v;
}

void GuiGraphCtrl::addAutoPlot(S32 plot, const char* variable, S32 interval)
{
   mPlots[plot].autoPlotVariable = StringTable->insert(variable);
   mPlots[plot].autoPlotInterval = U32(std::max(interval, 0));
   Con::setIntVariable(variable, 0);
}

void GuiGraphCtrl::matchScale(const S32* plots, S32 count)
{
   F32 most = 0.0f;
   for (S32 i = 0; i < count; i++)
   {
      if (!validPlot(plots[i]))
         return;
      most = std::max(most, mPlots[plots[i]].maximum);
   }
   for (S32 i = 0; i < count; i++)
      mPlots[plots[i]].maximum = most;
   mGeometryChanged = true;
}

namespace
{
/// Rows of the coarse grid that area pieces are cut at.
constexpr S32 GridRows = 16;

/// The first row of the grid at or below row y.
S32 gridRowBelow(S32 y)
{
   return y >= 0 ? (y + GridRows - 1) / GridRows * GridRows : -(-y / GridRows * GridRows);
}

/// Two triangles filling the rectangle from (left, top) to (right, bottom) inside the clip.
void addRect(std::vector<F32>& out, const RectI& clip, S32 left, S32 top, S32 right, S32 bottom)
{
   left = std::max(left, clip.point.x);
   top = std::max(top, clip.point.y);
   right = std::min(right, clip.point.x + clip.extent.x);
   bottom = std::min(bottom, clip.point.y + clip.extent.y);
   if (left < right && top < bottom)
      for (S32 v : {left, top, right, top, left, bottom, right, top, right, bottom, left, bottom})
         out.push_back(F32(v));
}

/// Triangles covering the area between columns' top edges and a bottom line, the pixels the
/// columns' own quads would cover. A column is cut at the first row of a coarse grid at or
/// below its top: the piece above (its top edge down to that row) is drawn on its own, and
/// the rest joins its neighbours' into wide bands. Band tops thus fall on few rows, so the
/// bands are few, wide and tall (a rasteriser fills those much faster than thin quads or
/// thin bands). Columns come left to right, side by side. Rows a plot drawn later certainly
/// paints (from hidden[k] down in column k) are left out where that saves whole pieces.
class AreaFill
{
public:
   AreaFill(std::vector<F32>& out, S32 bottom, const S32* hidden, S32* covered)
      : mOut(out), mBottom(bottom), mHidden(hidden), mCovered(covered)
   {
   }

   void column(S32 k, S32 left, S32 right, S32 topLeft, S32 topRight)
   {
      mLeft[k] = left;
      if (left >= right)
         return;
      if (topLeft > mBottom || topRight > mBottom)
      {
         // A top under the bottom line: the column's quad as it stands.
         closeBands(k, left, mBottom);
         triangle(left, topLeft, right, topRight, left, mBottom);
         triangle(right, topRight, right, mBottom, left, mBottom);
         return;
      }
      // The column covers every row from low down; the band part starts at the grid row cut.
      const S32 low = std::max(topLeft, topRight), high = std::min(topLeft, topRight);
      const S32 cut = std::min(mBottom, gridRowBelow(low));
      if (high < mHidden[k])
      {
         // The top piece, down to the cut or to where a later plot paints.
         const S32 floor = std::min(cut, std::max(low, mHidden[k]));
         if (floor > low)
         {
            triangle(left, topLeft, right, topRight, left, floor);
            triangle(right, topRight, right, floor, left, floor);
         }
         else if (topLeft != topRight)
            triangle(left, topLeft, right, topRight, topLeft < topRight ? left : right, low);
      }
      closeBands(k, left, cut);
      mCovered[k] = std::min(mCovered[k], low);
   }

   /// Closes the bands still open at the right edge of the last column, k - 1.
   void finish(S32 k, S32 right) { closeBands(k, right, mBottom); }

private:
   struct Band
   {
      S32 column, left, top;
   };

   void triangle(S32 x0, S32 y0, S32 x1, S32 y1, S32 x2, S32 y2)
   {
      for (S32 v : {x0, y0, x1, y1, x2, y2})
         mOut.push_back(F32(v));
   }

   /// Ends the open bands above top at column k (left edge x); opens one down from top when
   /// none reaches it.
   void closeBands(S32 k, S32 x, S32 top)
   {
      Band open = {k, x, top};
      while (!mOpen.empty() && mOpen.back().top < top)
      {
         const Band band = mOpen.back();
         mOpen.pop_back();
         const S32 floor = std::min(top, mOpen.empty() ? mBottom : mOpen.back().top);
         // The band is drawn over the runs of its columns that a later plot does not paint
         // from its top down, each down to where later plots paint all of the run.
         for (S32 c = band.column; c < k;)
         {
            if (mHidden[c] <= band.top)
            {
               c++;
               continue;
            }
            const S32 start = c;
            S32 hidden = band.top;
            for (; c < k && mHidden[c] > band.top; c++)
               hidden = std::max(hidden, mHidden[c]);
            const S32 left = mLeft[start], right = c == k ? x : mLeft[c];
            const S32 runFloor = std::min(floor, hidden);
            triangle(left, band.top, right, band.top, left, runFloor);
            triangle(right, band.top, right, runFloor, left, runFloor);
         }
         open.column = band.column;
         open.left = band.left;
      }
      if (top < mBottom && (mOpen.empty() || mOpen.back().top > top))
         mOpen.push_back(open);
   }

   std::vector<F32>& mOut;
   S32 mBottom;
   const S32* mHidden;
   S32* mCovered;
   std::vector<Band> mOpen;  ///< bands still growing rightwards, highest last
   S32 mLeft[GuiGraphCtrl::MaxDataPoints];  ///< each column's left edge
};
}

void GuiGraphCtrl::drawControl(Point2I offset, const RectI& updateRect)
{
   const U32 now = Sim::getCurrentTime();
   for (Plot& p : mPlots)
      if (p.autoPlotVariable && now - p.lastAutoPlotTime > p.autoPlotInterval)
      {
         p.lastAutoPlotTime = now;
         addDatum(S32(&p - mPlots), Con::getFloatVariable(p.autoPlotVariable, 0.0f));
         Con::setIntVariable(p.autoPlotVariable, 0);
      }
   if (mGeometryChanged || offset != mBuiltOffset || mBounds.extent != mBuiltExtent || updateRect != mBuiltUpdate)
      buildGeometry(offset, updateRect);

   if (mProfile->mBorder)
      dgl::drawRectOutline(offset, offset + mBounds.extent - Point2I(1, 1), mProfile->mBorderColor);
   glDisable(GL_TEXTURE_2D);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR);
   glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
   glVertexPointer(2, GL_FLOAT, 0, mBackground.data());
   glDrawArrays(GL_TRIANGLES, 0, GLsizei(mBackground.size() / 2));
   glDisable(GL_BLEND);
   for (S32 i = 0; i < MaxPlots; i++)
   {
      if (mVertices[i].empty())
         continue;
      const ColorF& c = mPlots[i].colour;
      glColor4f(c.red, c.green, c.blue, c.alpha);
      glVertexPointer(2, GL_FLOAT, 0, mVertices[i].data());
      glDrawArrays(mModes[i], 0, GLsizei(mVertices[i].size() / 2));
   }
   glDisableClientState(GL_VERTEX_ARRAY);
}

void GuiGraphCtrl::buildGeometry(Point2I offset, const RectI& updateRect)
{
   mGeometryChanged = false;
   mBuiltOffset = offset;
   mBuiltExtent = mBounds.extent;
   mBuiltUpdate = updateRect;
   const S32 width = mBounds.extent.x, height = mBounds.extent.y;
   const S32 count = std::min<S32>(MaxDataPoints, width);
   const S32 bottom = offset.y + height;
   const F32 step = MaxDataPoints < width ? F32(width) / F32(MaxDataPoints) : 1.0f;
   auto xAt = [&](S32 k) { return k < 0 ? offset.x : offset.x + S32(step * F32(k)); };

   // The plots are built last first, each knowing the rows the ones above it will paint.
   S32 hidden[MaxDataPoints], covered[MaxDataPoints];
   std::fill(hidden, hidden + MaxDataPoints, bottom);
   for (S32 i = MaxPlots - 1; i >= 0; i--)
   {
      const Plot& p = mPlots[i];
      const F32 scale = F32(height) / (p.maximum * 1.05f);
      // A sample far past the graph (or not a number) is held to a band around it, so its
      // pixel fits an int; what shows inside the graph is the same.
      auto yAt = [&](S32 k) {
         const F64 rise = F64(p.samples[U32(k)]) * F64(scale);
         const F64 limit = 2.0 * F64(height) + 2.0;
         return bottom - S32(std::isfinite(rise) ? std::clamp(rise, -limit, limit) : (rise > 0 ? limit : 0.0));
      };
      std::vector<F32>& out = mVertices[i];
      out.clear();
      switch (p.graphType)
      {
         case Point:
         case Polyline:
            mModes[i] = p.graphType == Point ? GL_POINTS : GL_LINE_STRIP;
            for (S32 k = 0; k < count; k++)
            {
               out.push_back(F32(xAt(k)));
               out.push_back(F32(yAt(k)));
            }
            break;
         case Filled:
         case Bar:
         {
            // Column k runs from x(k - 1) to x(k); a filled plot's top goes from sample k to
            // sample k + 1 across it, a bar's stays at sample k.
            mModes[i] = GL_TRIANGLES;
            std::copy(hidden, hidden + MaxDataPoints, covered);
            AreaFill fill(out, bottom, hidden, covered);
            const S32 columns = p.graphType == Filled ? count - 1 : count;
            for (S32 k = 0; k < columns; k++)
               fill.column(k, xAt(k - 1), xAt(k), yAt(k), yAt(p.graphType == Filled ? k + 1 : k));
            fill.finish(std::max(columns, 0), xAt(columns - 1));
            std::copy(covered, covered + MaxDataPoints, hidden);
            break;
         }
      }
   }

   // The background: the update rectangle blended with white, except the rows the filled and
   // bar plots paint over anyway (from hidden[k] down in column k). Above the plots it reaches
   // down to a grid row, so that columns join into few pieces.
   std::vector<F32>& back = mBackground;
   back.clear();
   const S32 top = updateRect.point.y, end = updateRect.point.y + updateRect.extent.y;
   const S32 columnsEnd = xAt(count - 1);
   addRect(back, updateRect, updateRect.point.x, top, offset.x, end);
   for (S32 k = 0, runLeft = offset.x; k < count; k++)
   {
      const S32 level = std::min(bottom, gridRowBelow(hidden[k]));
      if (k + 1 == count || std::min(bottom, gridRowBelow(hidden[k + 1])) != level)
      {
         addRect(back, updateRect, runLeft, top, xAt(k), level);
         runLeft = xAt(k);
      }
   }
   addRect(back, updateRect, offset.x, bottom, columnsEnd, end);
   addRect(back, updateRect, columnsEnd, top, updateRect.point.x + updateRect.extent.x, end);
}

namespace
{
/// The graph method's plot id, checked.
bool plotArg(const char* text, S32& plot)
{
   plot = dAtoi(text);
   return GuiGraphCtrl::validPlot(plot);
}
}

ConsoleMethod(GuiGraphCtrl, addDatum, void, 4, 4, "(plotID, v) Puts v in front of the plot's samples.")
{
   S32 plot;
   if (plotArg(argv[2], plot))
      object->addDatum(plot, dAtof(argv[3]));
}

ConsoleMethod(GuiGraphCtrl, getDatum, F32, 4, 4, "(plotID, sample) The sample (0: the newest); -1 when invalid.")
{
   S32 plot;
   if (!plotArg(argv[2], plot))
      return -1.0f;
   const S32 sample = dAtoi(argv[3]);
   if (sample < 0 || sample >= GuiGraphCtrl::MaxDataPoints)
   {
      Con::printError("Invalid sample.");
      return -1.0f;
   }
   return object->getDatum(plot, sample);
}

ConsoleMethod(GuiGraphCtrl, addAutoPlot, void, 5, 5, "(plotID, variable, update) Samples the global variable every update ms.")
{
   S32 plot;
   if (plotArg(argv[2], plot))
      object->addAutoPlot(plot, argv[3], dAtoi(argv[4]));
}

ConsoleMethod(GuiGraphCtrl, removeAutoPlot, void, 3, 3, "(plotID) Stops sampling the plot's variable.")
{
   S32 plot;
   if (plotArg(argv[2], plot))
      object->removeAutoPlot(plot);
}

ConsoleMethod(GuiGraphCtrl, setGraphType, void, 4, 4, "(plotID, type) Bar, Filled, Point or Polyline.")
{
   S32 plot;
   if (!plotArg(argv[2], plot))
      return;
   static const char* const names[] = {"Point", "Polyline", "Filled", "Bar"};
   for (S32 t = 0; t < 4; t++)
      if (!dStricmp(argv[3], names[t]))
         object->setGraphType(plot, GuiGraphCtrl::GraphType(t));
}

ConsoleMethod(GuiGraphCtrl, matchScale, void, 3, 8, "(plotID, plotID, ...) The plots share their largest maximum.")
{
   S32 plots[GuiGraphCtrl::MaxPlots];
   for (S32 i = 2; i < argc; i++)
      plots[i - 2] = dAtoi(argv[i]);
   object->matchScale(plots, argc - 2);
}
