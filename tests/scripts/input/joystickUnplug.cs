// A joystick pulled out during play: the console says so once, its stick falls back to the
// centre (a last move of 0, so nothing stays pushed) and the game goes on.
function onExit() {}
$enableDirectInput = true;
activateDirectInput();
echo("plugged " @ testSeamPlugJoystick(2, 2) SPC isJoystickDetected());
echo("enabled " @ enableJoystick());
new ActionMap(PadMap);
function onStick(%value)
{
   %x = mFloatLength(%value, 2);
   if (%x !$= $lastX)
      echo("x " @ %x);
   $lastX = %x;
}
PadMap.bind(joystick0, "xaxis", onStick);
PadMap.push();
// Each stage waits for what the one before it should bring, not for a count of timer steps:
// a loaded machine may run several overdue steps before the input is read again.
$step = 0;
$stage = 0;
function step()
{
   $step++;
   if ($step > 200)
   {
      echo("gave up in stage " @ $stage);
      quit();
      return;
   }
   if ($stage == 0 && $step >= 2)
   {
      testSeamSetJoystickAxis(0, 32767);
      $stage = 1;
   }
   else if ($stage == 1 && $lastX $= "1.00")
   {
      echo("unplugged " @ testSeamUnplugJoystick());
      $stage = 2;
   }
   else if ($stage == 2 && $lastX $= "0.00")
   {
      $stage = 3;
      $goneOn = 0;
   }
   else if ($stage == 3 && $goneOn++ == 3)   // a few steps more: the game goes on
   {
      echo("still running");
      quit();
      return;
   }
   schedule(50, 0, step);
}
step();
