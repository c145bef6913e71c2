//! project: game
//! unchanged: outside
// Every write, create and delete lands inside the game folder or the preferences folder:
// ".." in absolute paths and symbolic links are resolved first, the company and product
// names cannot move the preferences folder, and nothing outside changes. Fixture:
// game/link -> ../outside (a link a mod could ship), outside/ the files that must survive.
// Made with: mkdir -p game outside/sub; ln -s ../outside game/link; echo victim >
// outside/victim.txt; echo 'old dso' > outside/broken.cs.dso; echo 'function broken( {' >
// outside/broken.cs; echo keep > outside/sub/keep.txt; echo inside > game/inside.txt

$game = getDSOPath("main.cs");
$obj = new ScriptObject(Saved) { value = 1; };
$chunk = new SimChunk();
$zip = new ZipObject();
$stream = new FileStreamObject();
$file = new FileObject();

function try(%label, %code)
{
   eval("$r = " @ %code @ ";");
   echo(%label @ ": " @ $r);
}

// Escapes: each is refused (0) and outside/ stays as it was.
try("delete absolute ..", "fileDelete($game @ \"/../outside/victim.txt\")");
try("delete through link", "fileDelete(\"link/victim.txt\")");
try("saveObject absolute", "saveObject($obj, $game @ \"/../outside/victim.txt\")");
try("saveObject link", "saveObject($obj, \"link/new.bin\")");
try("compile outside", "compile(\"../outside/broken.cs\")");
try("compile link", "compile(\"link/broken.cs\")");
try("chunk link", "saveChunkFile($chunk, \"link/new.chunk\")");
try("zip write link", "$zip.openArchive(\"link/new.zip\", \"write\")");
try("stream write link", "$stream.open(\"link/victim.txt\", \"Write\")");
try("file write absolute ..", "$file.openForWrite($game @ \"/../outside/victim.txt\")");
screenShot("link/shot.png", "PNG");
screenShot($game @ "/../outside/shot.png", "PNG");
saveJournal("link/run.jnl");
profilerDumpToFile("link/profile.txt");
profilerDumpToFile($game @ "/../outside/profile.txt");
new ConsoleLogger(Logger, "link/console.txt");

// The preference names are names: this would have been <scratch>/outside/p.
$Game::CompanyName = "../../outside";
$Game::ProductName = "/p";
$pref::flag = 1;
export("$pref::*", "prefs.cs");
echo("prefs file found: " @ isFile("prefs.cs"));
$Game::CompanyName = "";
$Game::ProductName = "";

// Inside the game and the preferences folders writes still work.
try("delete inside", "fileDelete(\"inside.txt\")");
try("saveObject in a folder", "saveObject($obj, \"data/o.bin\")");
try("saveObject without folder", "saveObject($obj, \"o.bin\")");
try("zip write inside", "$zip.openArchive(\"data/new.zip\", \"write\")");
try("zip add inside", "$zip.addFile(\"writeEscapes.cs\", \"m.cs\")");
$zip.closeArchive();
$zip.openArchive("data/new.zip");
try("extract through link", "$zip.extractFile(\"m.cs\", \"link/m.cs\")");
try("extract inside", "$zip.extractFile(\"m.cs\", \"data/m.cs\")");
$zip.closeArchive();
try("stream write inside", "$stream.open(\"data/s.txt\", \"Write\")");
$stream.close();
try("file write prefs", "$file.openForWrite(\"notes.txt\")");
$file.close();
try("loaded back", "loadObject(\"data/o.bin\").value");
quit();
