// Scene time, pausing and timers under a fixed 32 ms step.
function onExit() {}
$timeAdvance = 32;

new k2dSceneGraph(Scene);
$ticks = 0;
$bad = 0;
function Scene::onUpdateSceneTick(%this)
{
   $ticks++;
   %expected = 0.032 * $ticks;
   if (mAbs(%this.getSceneTime() - %expected) > 0.00001)
   {
      $bad++;
      echo("tick " @ $ticks @ ": scene time " @ %this.getSceneTime() @ ", expected " @ %expected);
   }
   if ($ticks == 20)
   {
      echo("20 ticks, scene time " @ %this.getSceneTime() @ ", " @ $bad @ " off");
      %this.setScenePause(true);
      $pausedAt = %this.getSceneTime();
      schedule(200, 0, checkPaused);
   }
}

function checkPaused()
{
   echo("paused for 200 ms: time kept " @ (Scene.getSceneTime() $= $pausedAt) @ ", ticks " @ $ticks);
   Scene.setScenePause(false);
}

// A period-100 timer: ten calls once simulation time passes 1,050 ms; it stops when
// "onTimer" switches it off.
k2dBeginScene(Scene);
new k2dSceneObject(Ticker) { class = "Clock"; };
$timerCalls = 0;
function Clock::onTimer(%this)
{
   $timerCalls++;
   if ($timerCalls == 12)
      %this.setTimerOff();
}
Ticker.setTimerOn(100);
schedule(1050, 0, checkTimer, 1050);
schedule(2000, 0, checkTimer, 2000);
function checkTimer(%at)
{
   echo("timer calls after " @ %at @ " ms: " @ $timerCalls);
   if (%at == 2000)
   {
      echo("scene time after the pause and 2 s: " @ Scene.getSceneTime() @ " (" @ $ticks @ " ticks, " @ $bad @ " off)");
      quit();
   }
}

// Refused periods.
Ticker.setTimerOn(0.5);
Ticker.setTimerOn(-10);
Ticker.setTimerOn("3000000000"); // beyond the 32-bit simulation clock
