// The scene window without a display: camera views, moves, history, shake, mount and view
// limit as ticked logic, and the mouse routing fed with GUI events.
#include <gtest/gtest.h>

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dSceneWindow.h"
#include "console/console.h"

#include <string>

namespace
{
   // Looks an object up by its name and type, giving null when there is none, so it also serves to
   // check that something was deleted.
   template <class T> T *find(const char *name)
   {
      T *obj = nullptr;
      Sim::findObject(name, obj);
      return obj;
   }

   void run(const std::string &script) { Con::evaluateScript(script.c_str()); }

   /// A 640 x 480 window (named W) on a scene (named S); both deleted afterwards.
   struct WindowFixture : ::testing::Test
   {
      k2dSceneWindow *w = nullptr;
      k2dSceneGraph *s = nullptr;
      void SetUp() override
      {
         // The objects are created by script, so their names S and W can be used by the scripts of
         // the tests. $log is a global and survives from test to test, hence the reset.
         run("new k2dSceneGraph(S); new k2dSceneWindow(W) { position = \"0 0\"; extent = \"640 480\"; };"
             "W.setSceneGraph(S); $log = \"\";");
         w = find<k2dSceneWindow>("W");
         s = find<k2dSceneGraph>("S");
         // A fatal failure here makes gtest skip the test body but still run TearDown.
         ASSERT_TRUE(w && s);
      }
      void TearDown() override
      {
         // Goes by name rather than by the stored pointers, because some tests delete the scene or
         // an object themselves; a name that is no longer found is skipped. A and B exist in just
         // some of the tests.
         for (const char *n : {"W", "S", "A", "B"})
            if (SimObject *o = Sim::findObject(n))
               o->deleteObject();
      }
      // Recalculates the view from the current camera before reading it, so a changed zoom, area
      // or limit shows up. The reference points into the window, and the next call overwrites what
      // it refers to.
      const RectF &zoomed()
      {
         w->calculateCameraView(&w->mCameraCurrent);
         return w->getCurrentView().mCameraZoomArea;
      }
      // Ticks the window alone. The scene does not move, so a test that moves an object has to
      // update its mount nodes itself.
      void ticks(U32 n)
      {
         for (U32 i = 0; i < n; i++)
            w->processTick();
      }
   };

   // Compares a rectangle by its top-left corner and its size, while the camera position calls
   // take a centre; expected corners are therefore the centre minus half the size.
   void expectRect(const RectF &r, F32 x, F32 y, F32 wd, F32 ht)
   {
      EXPECT_NEAR(r.point.x, x, 1e-4);
      EXPECT_NEAR(r.point.y, y, 1e-4);
      EXPECT_NEAR(r.extent.x, wd, 1e-4);
      EXPECT_NEAR(r.extent.y, ht, 1e-4);
   }
}

TEST_F(WindowFixture, ZoomShrinksTheAreaAboutItsCentreAndDegenerateZoomsGiveAUnitArea)
{
   // The area is 100 x 75 around the origin. Zoom 2 halves it to 50 x 37.5, an inset of 25 and
   // 18.75 per side. Zoom -1 gives a width of -100 and an inset of (100 + 100) / 2 = 100, so the
   // corner lands at -50 + 100 = 50 and the size falls back to 1.
   struct Case { F32 zoom, x, y, w, h; } cases[] = {
      {1, -50, -37.5f, 100, 75},
      {2, -25, -18.75f, 50, 37.5f},
      {0, 0, 0, 1, 1},          // inset by half: the centre
      {-1, 50, 37.5f, 1, 1},    // inset by the whole size: the bottom-right corner
   };
   for (const Case &c : cases)
   {
      w->setCurrentCameraZoom(c.zoom);
      SCOPED_TRACE(c.zoom);
      expectRect(zoomed(), c.x, c.y, c.w, c.h);
   }
   w->setCurrentCameraZoom(1);
   // Called for its side effect: the conversions below use the calculated view, which would
   // otherwise still be that of zoom -1.
   zoomed();
   // 100 world units over 640 pixels; the conversions are inverse.
   const Point2F p = w->windowToWorld(Point2F(256, 176));
   // One pixel is 100 / 640 = 0.15625 units, so x is -50 + 256 * 0.15625 = -10 and y is -37.5 +
   // 176 * 0.15625 = -10.
   EXPECT_NEAR(p.x, -10, 1e-4);
   EXPECT_NEAR(p.y, -10, 1e-4);
   const Point2F q = w->worldToWindow(p);
   EXPECT_NEAR(q.x, 256, 1e-3);
   EXPECT_NEAR(q.y, 176, 1e-3);
}

TEST_F(WindowFixture, ViewLimitShiftsANarrowViewInsideAndCentresAWideOne)
{
   // The larger corner is passed first, so the limit has to put the two in order itself; the
   // region is 0 to 200 by 0 to 150.
   w->setViewLimitOn(Point2F(200, 150), Point2F(0, 0));
   w->setCurrentCameraArea(RectF(-10, 0, 100, 75));
   expectRect(zoomed(), 0, 0, 100, 75);
   w->setCurrentCameraArea(RectF(150, 100, 100, 75));
   // The furthest corner that still fits is 200 - 100 = 100 and 150 - 75 = 75.
   expectRect(zoomed(), 100, 75, 100, 75);
   w->setCurrentCameraArea(RectF(500, 0, 300, 75));
   // A view 300 wide cannot fit into 200, so it is centred on the region's middle: 100 - 150 =
   // -50. The height fits and is left alone.
   expectRect(zoomed(), -50, 0, 300, 75);
   w->setViewLimitOff();
   // The limit changes the calculated view and not the stored area, so switching it off brings
   // back the x of 500.
   expectRect(zoomed(), 500, 0, 300, 75);
}

TEST_F(WindowFixture, MovesFollowTheirCurveTickByTick)
{
   // 1.28 s is 40 ticks; the displayed time at a tick boundary is the latest tick's.
   struct Case { const char *mode; U32 ticks; F32 fraction, tolerance; } cases[] = {
      {"LINEAR", 10, 0.25f, 1e-4f},
      {"SIGMOID", 16, 0.0474f, 0.001f},
      {"SIGMOID", 20, 0.5f, 1e-4f},
      {"SIGMOID", 24, 0.9526f, 0.001f},
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.ticks));
      w->setCurrentCameraPosition(0, 0, 100, 75);
      w->setTargetCameraPosition(100, 0, 100, 75);
      w->setCameraInterpolationMode(k2dSceneWindow::getInterpolationModeEnum(c.mode));
      w->startCameraMove(1.28f);
      ticks(c.ticks);
      // Ticks advance the move, but the displayed view is set by the interpolation; 0 asks for the
      // state of the latest tick.
      w->interpolateTick(0.0f);
      // The centre travels from 0 to 100, so the left edge goes from -50 to 50. The tolerance is a
      // fraction of the path and is scaled by the same 100 units.
      EXPECT_NEAR(w->getCurrentView().mCameraArea.point.x, -50 + 100 * c.fraction, 100 * c.tolerance);
      EXPECT_TRUE(w->getIsCameraMoving());
      w->stopCameraMove();
   }
   // The move completes at its end and stays there.
   w->startCameraMove(0.32f);
   // 0.32 s are 10 ticks; the eleventh goes past the end, so rounding in the summed time cannot
   // leave the move unfinished.
   ticks(11);
   EXPECT_FALSE(w->getIsCameraMoving());
   // Mode names are matched without regard to case, and an unknown name falls back to SIGMOID.
   EXPECT_EQ(k2dSceneWindow::getInterpolationModeEnum("linear"), k2dSceneWindow::LINEAR);
   EXPECT_EQ(k2dSceneWindow::getInterpolationModeEnum("bouncy"), k2dSceneWindow::SIGMOID);
}

TEST_F(WindowFixture, AnInstantMoveCanBeUndoneAndTheHistoryKeeps64Views)
{
   w->setTargetCameraPosition(30, 40, 10, 10);
   // A duration of 0 jumps at once, without a tick, yet still records the start view so that it
   // can be undone.
   w->startCameraMove(0);
   expectRect(w->getCurrentView().mCameraArea, 25, 35, 10, 10);
   EXPECT_FALSE(w->getIsCameraMoving());
   w->undoCameraMove(0);
   expectRect(w->getCurrentView().mCameraArea, -50, -37.5f, 100, 75);
   // Undoing takes its view out of the history and does not record a new one, so two undos cannot
   // swap back and forth.
   EXPECT_EQ(w->getHistorySize(), 0u);
   w->undoCameraMove(0); // empty history: nothing
   expectRect(w->getCurrentView().mCameraArea, -50, -37.5f, 100, 75);

   // Each move stores the view it starts from: the default, then those centred at 1 to 64. That is
   // 65 entries for 64 places, so the oldest is dropped.
   for (U32 i = 1; i <= 65; i++)
   {
      w->setTargetCameraPosition(F32(i), 0, 10, 10);
      w->startCameraMove(0);
   }
   EXPECT_EQ(w->getHistorySize(), 64u);
   // The first start view (the default) fell out; the oldest kept is the first move's end.
   for (U32 i = 0; i < 64; i++)
      w->undoCameraMove(0);
   // After 64 undos the view is centred at (1, 0), and with a size of 10 x 10 its corner is (1 -
   // 5, 0 - 5).
   expectRect(w->getCurrentView().mCameraArea, -4, -5, 10, 10);
}

TEST_F(WindowFixture, ShakeDecaysAndEnds)
{
   // A negative strength counts by its size, 8. It falls evenly over the 10 ticks of 0.32 s, by
   // 0.8 a tick, which leaves 4 after five of them.
   w->startCameraShake(-8, 0.32f);
   EXPECT_TRUE(w->getIsShaking());
   EXPECT_FLOAT_EQ(w->mCurrentShake, 8);
   ticks(5);
   EXPECT_NEAR(w->mCurrentShake, 4, 1e-3);
   ticks(5);
   EXPECT_FALSE(w->getIsShaking());
   // The offset must go back to zero when the shake ends, or the view would stay displaced.
   EXPECT_EQ(w->getShakeOffset().x, 0);
   w->startCameraShake(1, 1);
   // Starting a shake of zero strength and length stops the one that is running.
   w->startCameraShake(0, 0);
   EXPECT_FALSE(w->getIsShaking());
}

TEST_F(WindowFixture, AMountedCameraFollowsItsObjectAndRefusesCameraCommands)
{
   run("new k2dSceneObject(A) { scenegraph = S; Size = \"2 2\"; Position = \"0 0\"; };");
   k2dSceneObject *a = find<k2dSceneObject>("A");
   ASSERT_TRUE(a);
   // The camera is centred on the object at once, although the force is 5, since the object sits
   // where the camera already is.
   w->mountCamera(a, Point2F(0, 0), 5, true);
   EXPECT_TRUE(w->getIsCameraMounted());
   expectRect(w->getCurrentView().mCameraArea, -50, -37.5f, 100, 75);

   a->setPosition(Point2F(100, 0));
   // The camera follows the object's mount nodes, not its position. The scene's tick is not run
   // here, so the nodes must be recalculated by hand after each setPosition.
   a->calculateMountNodes(a->getParentPhysics().getPosition());
   w->updateCameraMount(0.032f);
   w->interpolateCameraMount(0.0f);
   // 16 % of the remaining 100 units per tick.
   EXPECT_NEAR(w->getCurrentView().mCameraArea.point.x, -50 + 16, 1e-3);
   w->updateCameraMount(0.032f);
   w->interpolateCameraMount(0.0f);
   // 84 units remain after the first step and 16% of them are 13.44, so the corner moves from -34
   // to -20.56.
   EXPECT_NEAR(w->getCurrentView().mCameraArea.point.x, -34 + 0.16f * 84, 1e-3);

   w->setCurrentCameraArea(RectF(0, 0, 1, 1)); // refused while mounted
   EXPECT_NEAR(w->getCurrentView().mCameraArea.extent.x, 100, 1e-4);

   // Rigid follow, then the object leaves the scene: the camera dismounts.
   w->mountCamera(a, Point2F(0, 0), 0, false);
   a->setPosition(Point2F(10, 20));
   a->calculateMountNodes(a->getParentPhysics().getPosition());
   w->updateCameraMount(0.032f);
   w->interpolateCameraMount(0.0f);
   // Force 0 goes all the way in one update: centred on (10, 20), the corner is 10 - 50 = -40 and
   // 20 - 37.5 = -17.5.
   expectRect(w->getCurrentView().mCameraArea, -40, -17.5f, 100, 75);
   s->removeFromScene(a);
   EXPECT_FALSE(w->getIsCameraMounted());
   // The object holds a pointer back to the window, which has to be cleared with the mount so that
   // neither side keeps a stale one.
   EXPECT_EQ(a->mpCameraMountWindow, nullptr);
}

TEST_F(WindowFixture, ObjectMouseEventsReachObjectsFrontFirstAndSurviveADeletingCallback)
{
   // Both objects cover the same place, and B on layer 1 lies in front of A on layer 2. B's
   // handler deletes B while the event is still being passed on, so the routing must not touch B
   // afterwards and must still reach A.
   run("new k2dSceneObject(A) { scenegraph = S; Size = \"20 20\"; Layer = 2; UseMouseEvents = 1; };"
       "new k2dSceneObject(B) { scenegraph = S; Size = \"20 20\"; Layer = 1; UseMouseEvents = 1; };"
       "function A::onMouseDown(%this, %m, %p, %c) { $log = $log @ \"A.down(\" @ %m @ \",\" @ %c @ \") \"; }"
       "function B::onMouseDown(%this, %m, %p, %c) { $log = $log @ \"B.down \"; B.delete(); }"
       "function A::onMouseEnter(%this) { $log = $log @ \"A.enter \"; }"
       "function B::onMouseEnter(%this) { $log = $log @ \"B.enter \"; }"
       "function A::onMouseLeave(%this) { $log = $log @ \"A.leave \"; }"
       "function W::onMouseDown(%this, %m, %p, %c) { $log = $log @ \"W.down(\" @ %p @ \") \"; }"
       "");
   w->mUseObjectMouseEvents = true;
   GuiEvent e;
   // The middle of the 640 x 480 window is the world origin, where both objects lie.
   e.mousePoint = Point2I(320, 240);
   e.mouseClickCount = 1;
   e.modifier = 1;
   w->onMouseDown(e);
   // The window's own callback comes first, then the enter events for both objects, then the
   // button events, each front to back. A's arguments are the modifier and the click count, both
   // 1.
   EXPECT_EQ(Con::getGlobalVariable("$log"),
             std::string("W.down(0.000000 0.000000) B.enter A.enter B.down A.down(1,1) "));
   EXPECT_EQ(find<k2dSceneObject>("B"), nullptr);
   // B was entered before it was deleted, so the set must have dropped it and hold A alone.
   ASSERT_EQ(w->getMouseOverSet().size(), 1u);

   Con::setGlobalVariable("$log", "");
   // About (-48.4, -35.9) in the world, far outside the 20 x 20 objects around the origin.
   e.mousePoint = Point2I(10, 10);
   w->onMouseMove(e);
   // The second move at the same point must not report the leave again.
   w->onMouseMove(e);
   EXPECT_EQ(Con::getGlobalVariable("$log"), std::string("A.leave "));
   EXPECT_TRUE(w->getMouseOverSet().empty());
}

TEST_F(WindowFixture, DeletingTheSceneDetachesItsWindows)
{
   s->deleteObject();
   // The fixture's pointer would dangle from here on. TearDown looks S up by name and finds
   // nothing left to delete.
   s = nullptr;
   EXPECT_EQ(w->getSceneGraph(), nullptr);
}
