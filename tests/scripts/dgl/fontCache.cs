// The font cache functions: filling a new font, errors, the report, writing, strips and
// duplicates. New caches go to the preferences folder; duplicates are written where named.
$GUI::fontCacheDirectory = "cache";

populateFontCacheString("DejaVu Sans", 12, "Hello");
populateFontCacheRange("DejaVu Sans", 12, 70, 65);
populateFontCacheRange("DejaVu Sans", 12, 65, 68);
// A font made in this run is listed, found by the "*.uft" search and written on request.
dumpFontCacheStatus();
echo("found: " @ findFirstFile("*.uft"));
writeFontCache();
purgeResources();
echo("written: " @ isFile(".local/share/Belmoth/Orvane/cache/DejaVu Sans 12 (ansi).uft"));

// Read back from its cache and known from now on.
populateFontCacheString("DejaVu Sans", 12, "Hello");
dumpFontCacheStatus();

echo("-- a missing face falls back");
populateFontCacheString("No Such Face", 10, "x");

echo("-- strips");
exportCachedFont("DejaVu Sans", 12, "strips/strip.png", 1, 1);
echo("strip: " @ isFile("strips/strip.png"));
importCachedFont("DejaVu Sans", 12, "nothing.png", 1, 1);
importCachedFont("DejaVu Sans", 12, "strips/strip.png", 1, 1);

echo("-- duplicates and writing");
duplicateCachedFont("DejaVu Sans", 12, "Copy Face");
echo("copy: " @ isFile("cache/Copy Face 12 (ansi).uft"));
populateAllFontCacheRange(80, 70);
populateAllFontCacheRange(97, 99);
populateAllFontCacheString("xyz");
writeFontCache();
dumpFontCacheStatus();
quit();
