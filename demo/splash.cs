// The demo's opening splash: its title (art/title.png) fades in from black, stays and fades
// out, then the menu (DemoContent) takes the window. A click or any key skips it. Recorded
// and replayed runs (-record, -replay, -shot) open on the menu at once, so a journal sees
// the same run with or without the splash.

/// Shows the splash (again, when called again: its fade starts over).
function splashShow()
{
   if ($Game::journal !$= "" || $Game::shotFile !$= "")
   {
      Canvas.setContent(DemoContent);
      return;
   }
   if (!isObject(DemoSplash))
      splashBuild();
   Canvas.setContent(DemoSplash);
   DemoSplash.setFirstResponder();
   cancel($Demo::splashCheck);
   $Demo::splashCheck = schedule(100, 0, splashCheck);
}

function splashBuild()
{
   new GuiControlProfile(DemoSplashProfile)
   {
      canKeyFocus = true;
      modal = true;
   };
   new GuiFadeinBitmapCtrl(DemoSplash)
   {
      Profile = DemoSplashProfile;
      Position = "0 0";
      Extent = "1024 768";
      HorizSizing = "width";
      VertSizing = "height";
      bitmap = "art/title";
      fadeinTime = 1000;
      waitTime = 2000;
      fadeoutTime = 1000;
   };
}

/// Polls the fade: the control reports done once its fade-out has been drawn.
function splashCheck()
{
   if (DemoSplash.done)
      splashEnd();
   else
      $Demo::splashCheck = schedule(100, 0, splashCheck);
}

function DemoSplash::click(%this)
{
   splashEnd();
}

function splashEnd()
{
   cancel($Demo::splashCheck);
   if (Canvas.getContent() == DemoSplash.getId())
   {
      Canvas.setContent(DemoContent);
      echo("Menu shown.");
   }
}
