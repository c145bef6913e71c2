// The CD audio functions with no CD device installed (Linux has none): every one fails
// safely and says why.
echo("count" SPC redbookGetDeviceCount());
echo("name [" @ redbookGetDeviceName(0) @ "] " @ redbookGetLastError());
echo("open " @ redbookOpen() @ " " @ redbookGetLastError());
echo("open named " @ redbookOpen("D:\\") @ " " @ redbookGetLastError());
echo("close " @ redbookClose() @ " " @ redbookGetLastError());
echo("play " @ redbookPlay(0) @ " stop " @ redbookStop());
echo("tracks " @ redbookGetTrackCount() @ " volume " @ redbookGetVolume());
echo("set volume " @ redbookSetVolume(0.5) @ " " @ redbookGetLastError());
function onExit() {}
quit();
