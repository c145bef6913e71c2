// Console loggers copy lines of their level and above into their own files.
function onExit() {}

new ConsoleLogger(AllLog, "all.log");
new ConsoleLogger(WarnLog, "warn.log", false) { level = "warning"; };
new ConsoleLogger(ErrLog, "err.log") { level = "error"; };
echo(AllLog.level SPC WarnLog.level SPC ErrLog.level);

echo("a normal line");
warn("a warning line");
error("an error line");

// Detaching stops the copies; the other loggers go on.
echo(ErrLog.detach() SPC ErrLog.detach());
error("second error");
echo(AllLog.detach() SPC WarnLog.detach());

// Each file holds its lines, each followed by CR LF.
echo(fileSize("all.log") SPC fileSize("warn.log") SPC fileSize("err.log"));

// No file name: the object is not created.
%bad = new ConsoleLogger(NoFile);
echo(isObject(NoFile) SPC "[" @ %bad @ "]");

// Attaching again truncates the file unless appending.
echo(ErrLog.attach());
ErrLog.detach();
echo(fileSize("err.log"));
AllLog.delete();
WarnLog.delete();
ErrLog.delete();
quit();
