// Drawing of tile layers: pixel-aligned in a scene window when unrotated, stretched over the
// layer without one, or walked cell by cell when rotated; tile bodies with flips, active
// tiles, the editing overlays (custom-data and script icons, cursor, grid lines), collision
// debug shapes and the "onTileScript" callback of each tile's first showing.
#include "K2D/k2dQuadBatch.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneWindow.h"
#include "K2D/k2dStaticSprite.h"
#include "K2D/k2dTileLayer.h"
#include "K2D/k2dTileLayerWalk.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "dgl/dgl.h"
#include "platform/platformGL.h"

#include <cmath>
#include <cstdio>

namespace
{
void submitQuad(const k2dSceneObject &layer, const Point2F *corners, U32 texture, F32 u0, F32 v0, F32 u1, F32 v1)
{
   k2dSubmitQuad(layer, corners, texture, u0, v0, u1, v1);
}

Point2F mid(const Point2F &a, const Point2F &b) { return (a + b) * 0.5f; }
} // namespace

// renderTile asks for frame 0 for custom data, 1 for scripts and 3 for the cursor; with a
// two-frame image the cursor therefore shows frame 1.
void k2dTileLayer::drawIcon(U32 frame, const Point2F *corners)
{
   k2dImageMapDatablock *icons = mTileIcons.get();
   if (!mTileIcons.isPresent() || icons->getFrameCount() == 0)
      return;
   // Frames past the last use the last.
   if (frame >= icons->getFrameCount())
      frame = icons->getFrameCount() - 1;
   const F32 *uv = icons->getFrameTexCoords(S32(frame));
   submitQuad(*this, corners, icons->getFrameTexture(S32(frame)).getGLName(), uv[0], uv[1], uv[2], uv[3]);
}

// Draws one showing of a cell, back to front: body, custom-data icon, script icon, cursor. Corners
// 0 and 2 of c are opposite, so their midpoint is the cell's centre. A body whose image or
// animation is absent is left out, but the overlays still follow.
void k2dTileLayer::renderTile(cTileObject *tile, const Point2F *c, S32 x, S32 y, const RectF &viewPort,
                              const RectF &viewIntersection)
{
   // a. The body.
   const k2dTileMap::cRootTileNode *node = tile->mpNode;
   bool textured = false;
   U32 texture = 0;
   F32 uv[4] = {0, 0, 1, 1};
   if (node->mType == k2dTileMap::STATIC_TILE)
   {
      auto *s = static_cast<const k2dTileMap::cStaticTileNode *>(node);
      // The frame is checked on each draw, because the frame count belongs to the image map and
      // not to the tile.
      if (s->mImageMap.isPresent() && s->mFrame < s->mImageMap->getFrameCount())
      {
         const F32 *f = s->mImageMap->getFrameTexCoords(S32(s->mFrame));
         uv[0] = f[0], uv[1] = f[1], uv[2] = f[2], uv[3] = f[3];
         texture = s->mImageMap->getFrameTexture(S32(s->mFrame)).getGLName();
         textured = true;
      }
   }
   else if (node->mType == k2dTileMap::ANIMATED_TILE)
   {
      const k2dAnimationController &a = static_cast<const k2dTileMap::cAnimationTileNode *>(node)->mController;
      if (a.hasAnimation())
      {
         const F32 *f = a.getFrameTexCoords();
         uv[0] = f[0], uv[1] = f[1], uv[2] = f[2], uv[3] = f[3];
         texture = a.getFrameTexture().getGLName();
         textured = true;
      }
   }
   else if (k2dActiveTile *active = static_cast<const k2dTileMap::cActiveTileNode *>(node)->mActiveTile)
   {
      // An active tile draws itself, so the quads queued so far must go out first to stay beneath
      // it.
      k2dQuadBatch::flushAll(true);
      active->render(viewPort, viewIntersection, c);
   }
   if (textured)
   {
      // Swapping the texture edges mirrors the picture and leaves the quad alone. uv is a local
      // copy, so other tiles using the same frame are unaffected.
      if (tile->mFlipX)
         std::swap(uv[0], uv[2]);
      if (tile->mFlipY)
         std::swap(uv[1], uv[3]);
      submitQuad(*this, c, texture, uv[0], uv[1], uv[2], uv[3]);
   }
   const bool icons = mTileIcons.isPresent();
   // b. Custom-data icon over the quarter at corner 1.
   if (mCustomIconActive && icons && tile->mCustomData && *tile->mCustomData)
   {
      const Point2F q[4] = {mid(c[0], c[1]), c[1], mid(c[1], c[2]), mid(c[0], c[2])};
      drawIcon(0, q);
   }
   // c. The script: fired once, then its icon over the quarter at corner 0.
   if (tile->mScript && *tile->mScript)
   {
      if (!tile->mScriptActioned && mpOwnerMap)
      {
         // The flag is set before the call, so a draw started from within the script cannot fire
         // it again. The callback gets the layer id, the cell as "x y" and the script text,
         // whether or not script icons are shown.
         tile->mScriptActioned = true;
         char id[16], pos[32];
         std::snprintf(id, sizeof id, "%d", S32(getId()));
         std::snprintf(pos, sizeof pos, "%d %d", x, y);
         Con::executeMethodArgs(mpOwnerMap, 4, "onTileScript", id, pos, tile->mScript);
      }
      if (mScriptIconActive && icons)
      {
         const Point2F q[4] = {c[0], mid(c[0], c[1]), mid(c[0], c[2]), mid(c[0], c[3])};
         drawIcon(1, q);
      }
   }
   // d. Collision debug.
   const U32 modes = mDebugMask | (getSceneGraph() ? getSceneGraph()->getDebugMask() : 0);
   // Bit 0x20, from the layer's own mask or the scene's, turns collision outlines on. Shapes are
   // only collected here; renderObject draws them after the tiles have been flushed.
   if (tile->mCollisionActive && (modes & 0x20))
   {
      tile->mPhysics.setPosition(mid(c[0], c[2]));
      tile->mPhysics.setRotation(getParentPhysics().getRenderRotation());
      mDebugPhysicsList.push_back(&tile->mPhysics);
   }
   // e. The cursor over the whole cell.
   if (mCursorIconActive && mCursorVisible && icons && mCursorPosition.x == x && mCursorPosition.y == y)
      drawIcon(3, c);
}

// Chooses one of three paths: rotated walk, stretched grid or pixel-aligned walk. Quads are queued
// during the walk, then flushed, and grid lines and collision outlines go on top. The parent draws
// last, once the caller's projection and viewport are back.
void k2dTileLayer::renderObject(const RectF &viewPort, const RectF &viewIntersection)
{
   if (!getSceneGraph() || mGrid.empty() || !GLBinding::isLoaded())
   {
      Parent::renderObject(viewPort, viewIntersection);
      return;
   }
   // Scripts fired while drawing may delete the layer.
   const k2dLiveObject self(this);
   // Quads queued by earlier objects must be drawn before the viewport and projection change
   // below.
   k2dQuadBatch::flushAll(true);
   // The list holds pointers into cells, which may have been released since the previous draw.
   mDebugPhysicsList.clear();
   refreshCorners();
   const F32 rotation = getParentPhysics().getRenderRotation();
   k2dSceneWindow *window = dynamic_cast<k2dSceneWindow *>(getSceneGraph()->getRenderingWindow());
   Vector<Point2F> gridLines;
   auto draw = [&](S32 x, S32 y, const Point2F *q) {
      // A script run for an earlier cell may have deleted the layer or emptied its grid, so each
      // step checks again before touching members.
      if (self.isDeleted() || mGrid.empty())
         return;
      if (mGridActive)
         for (U32 i = 0; i < 4; i++)
            gridLines.push_back(q[i]), gridLines.push_back(q[(i + 1) & 3]);
      if (cTileObject *tile = mGrid[x + size_t(y) * mTileCountX])
         renderTile(tile, q, x, y, viewPort, viewIntersection);
   };

   GLint savedViewport[4] = {0, 0, 0, 0};
   bool projected = false;
   // The walks draw with mPanRender, whereas the collision queries and pickTile use mPanPosition.
   if (std::fabs(rotation) >= 0.0001f)
      walkRotated(viewIntersection, mPanRender, rotation, draw);
   else if (!window)
   {
      // Without a scene window the whole grid is stretched over the layer.
      const Point2F *corners = getWorldBoxCorners();
      // The cell size comes from the layer's extent, not the tile size: a layer 8 units wide with
      // 4 columns gets cells 2 wide. Pan and wrap play no part here, and neither do overlays or
      // script callbacks, since renderTile is not called.
      const Point2F cell((corners[1].x - corners[0].x) / F32(mTileCountX), (corners[3].y - corners[0].y) / F32(mTileCountY));
      for (U32 y = 0; y < mTileCountY && !self.isDeleted(); y++)
         for (U32 x = 0; x < mTileCountX; x++)
         {
            const Point2F c0 = corners[0] + Point2F(cell.x * x, cell.y * y);
            const Point2F q[4] = {c0, c0 + Point2F(cell.x, 0), c0 + cell, c0 + Point2F(0, cell.y)};
            cTileObject *tile = mGrid[x + size_t(y) * mTileCountX];
            if (!tile)
               continue;
            const k2dTileMap::cRootTileNode *node = tile->mpNode;
            if (node->mType == k2dTileMap::ACTIVE_TILE)
            {
               if (k2dActiveTile *a = static_cast<const k2dTileMap::cActiveTileNode *>(node)->mActiveTile)
                  k2dQuadBatch::flushAll(true), a->render(viewPort, viewIntersection, q);
               continue;
            }
            const bool anim = node->mType == k2dTileMap::ANIMATED_TILE;
            // This cast is made for animated nodes as well, but s is read only where anim is
            // false.
            auto *s = static_cast<const k2dTileMap::cStaticTileNode *>(node);
            const k2dAnimationController *a = anim ? &static_cast<const k2dTileMap::cAnimationTileNode *>(node)->mController : nullptr;
            if (anim ? !a->hasAnimation() : !(s->mImageMap.isPresent() && s->mFrame < s->mImageMap->getFrameCount()))
               continue;
            F32 uv[4];
            const F32 *f = anim ? a->getFrameTexCoords() : s->mImageMap->getFrameTexCoords(S32(s->mFrame));
            uv[0] = f[0], uv[1] = f[1], uv[2] = f[2], uv[3] = f[3];
            if (tile->mFlipX)
               std::swap(uv[0], uv[2]);
            if (tile->mFlipY)
               std::swap(uv[1], uv[3]);
            const U32 tex = anim ? a->getFrameTexture().getGLName() : s->mImageMap->getFrameTexture(S32(s->mFrame)).getGLName();
            submitQuad(*this, q, tex, uv[0], uv[1], uv[2], uv[3]);
         }
   }
   else
   {
      // Pixel-aligned: the visible part in whole window pixels, with its own projection.
      const Point2I &offset = window->getRenderOffset();
      const RectI &update = window->getRenderUpdateRect();
      const Point2F a = window->worldToWindow(viewIntersection.point);
      const Point2F b = window->worldToWindow(viewIntersection.point + viewIntersection.extent);
      // Adding a half before the floor rounds to the nearest pixel, 15.4 to 15 and 15.6 to 16; the
      // result is then kept inside the window's update rectangle.
      const S32 left = std::max(S32(std::floor(a.x + offset.x + 0.5f)), update.point.x);
      const S32 top = std::max(S32(std::floor(a.y + offset.y + 0.5f)), update.point.y);
      const S32 right = std::min(S32(std::floor(b.x + offset.x + 0.5f)), update.point.x + update.extent.x);
      const S32 bottom = std::min(S32(std::floor(b.y + offset.y + 0.5f)), update.point.y + update.extent.y);
      if (right > left && bottom > top)
      {
         // The rounded pixel edges are turned back into world coordinates, so that the projection
         // below maps the world exactly onto whole pixels. Using the unrounded area would shift
         // and scale the tiles slightly.
         const Point2F wa = window->windowToWorld(Point2F(F32(left - offset.x), F32(top - offset.y)));
         const Point2F wb = window->windowToWorld(Point2F(F32(right - offset.x), F32(bottom - offset.y)));
         glGetIntegerv(GL_VIEWPORT, savedViewport);
         dgl::setViewport(RectI(left, top, right - left, bottom - top));
         glMatrixMode(GL_PROJECTION);
         glPushMatrix();
         glLoadIdentity();
         // The larger y is passed as the bottom, so world y grows down the screen.
         glOrtho(wa.x, wb.x, wb.y, wa.y, 0.0, 32.0);
         glMatrixMode(GL_MODELVIEW);
         projected = true;
         walkArea(RectF(wa, wb - wa), mPanRender, [&](S32 x, S32 y, const RectF &cell) {
            const Point2F q[4] = {cell.point, cell.point + Point2F(cell.extent.x, 0), cell.point + cell.extent,
                                  cell.point + Point2F(0, cell.extent.y)};
            draw(x, y, q);
         });
      }
   }
   // The queued quads have to be drawn while this function's projection is still in force.
   k2dQuadBatch::flushAll(true);
   if (self.isDeleted())
      return;
   if (!gridLines.empty())
   {
      // With texturing left on, the lines would take their colour from whatever texture was bound
      // last.
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_BLEND);
      glColor4f(0, 0, 0.5f, 1);
      glBegin(GL_LINES);
      for (const Point2F &p : gridLines)
         glVertex2f(p.x, p.y);
      glEnd();
   }
   if (!mDebugPhysicsList.empty())
   {
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_BLEND);
      glColor4f(0, 1, 0, 1);
      for (k2dPhysics *ph : mDebugPhysicsList)
      {
         F32 m[4];
         // The polygon points are local to the shape; one matrix per shape turns them before its
         // position is added.
         k2dRotationMatrix(ph->getRotation(), m, nullptr);
         glBegin(GL_LINE_LOOP);
         for (const Point2F &p : ph->getScaledPolygon())
         {
            const Point2F w = transformLocalToWorld(m, p, ph->getPosition());
            glVertex2f(w.x, w.y);
         }
         glEnd();
      }
   }
   // The current colour persists in GL, so white is restored to keep later textured drawing from
   // being tinted.
   glColor4f(1, 1, 1, 1);
   glDisable(GL_TEXTURE_2D);
   if (projected)
   {
      // Undoes the push made in the pixel-aligned path only; the other two paths leave the
      // projection and viewport alone.
      glMatrixMode(GL_PROJECTION);
      glPopMatrix();
      glMatrixMode(GL_MODELVIEW);
      glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
   }
   Parent::renderObject(viewPort, viewIntersection);
}
