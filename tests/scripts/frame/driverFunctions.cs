// The driver's script functions: versions, company and product, journals and screenshots
// that cannot open their files.
echo(getVersionNumber());
echo(getBuildString());
echo(getVersionString() !$= "");
echo(strstr(getCompileTimeString(), " at ") > 0);
setCompanyAndProduct("Acme", "Rocket Game");
echo($Game::CompanyName @ "|" @ $Game::ProductName);
lockMouse(true);
lockMouse(false);
echo(getSimTime());
screenShot("no/such/folder/shot.png", "PNG");
saveJournal("no/such/folder/run.jrn");
playJournal("no/such/folder/run.jrn");
schedule(50, 0, "done");
function done()
{
   // Playback of a journal that did not open ended at once; live time goes on.
   echo("time went on: " @ (getSimTime() >= 50));
   quit();
}
