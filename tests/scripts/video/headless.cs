// Without a display device every video function answers safely: no mode, no devices, false
// results and the warnings of unknown devices; GL calls reach their stubs.
echo("devices [" @ getDisplayDeviceList() @ "] res [" @ getRes() @ "] full " @ isFullScreen());
echo("setScreenMode " @ setScreenMode(640, 480, 32, 0));
echo("setRes " @ setRes(800, 600));
echo("toggle " @ toggleFullScreen() @ " next " @ nextResolution() @ " prev " @ prevResolution());
echo("switchBitDepth " @ switchBitDepth());
echo("setDisplayDevice " @ setDisplayDevice("OpenGL", 640, 480, 32, 0));
echo("list [" @ getResolutionList("OpenGL") @ "]");
echo("fullScreenOnly " @ isDeviceFullScreenOnly("D3D"));
echo("driver [" @ getVideoDriverInfo() @ "] vsync " @ setVerticalSync(1));
videoSetGammaCorrection(0.8);
GLEnableMetrics(1);
echo("metrics " @ $OpenGL::triCount0 SPC $OpenGL::primCount3);
GLEnableMetrics(0);
GLEnableOutline(1);
GLEnableOutline(0);
quit();
