// Orvane control gallery: every GUI control the engine has, one page per family.
//
//    tools/run demo/gallery                 opens the gallery; Escape quits
//    tools/run demo/gallery -shots DIR      saves each page as DIR/<page>.png and quits
//                                           (DIR: an existing folder inside this one,
//                                           where the engine lets the game write)

$Game::CompanyName = "Orvane";
$Game::ProductName = "Orvane Gallery";

function exit()
{
   quit();
}

exec("gallery.cs");

// The directory after -shots, or "".
$Gallery::shots = "";
for (%i = 1; %i < $Game::argc - 1; %i++)
   if ($Game::argv[%i] $= "-shots")
      $Gallery::shots = $Game::argv[%i + 1];

$pref::Video::windowedRes = "1024 768 32";
if (!createCanvas("Orvane Gallery"))
{
   echo("The gallery needs a display.");
   quit();
}
else
{
   galleryBuild("");
   if ($Gallery::shots !$= "")
   {
      galleryShots($Gallery::shots);
      quit();
   }
   else
      GlobalActionMap.bindCmd(keyboard, "escape", "quit();", "");
}
