// Input without a display: the device manager runs with no joysticks, the clipboard is
// empty and refuses text, and the device switches report what they did.
echo(isKoreanBuild());
echo(getClipboard() $= "" SPC setClipboard("x"));
echo(isJoystickDetected() SPC getJoystickAxes(0) $= "");
echo(enableMouse());
echo(enableMouse());
echoInputState();
activateDirectInput();
$enableDirectInput = true;
activateDirectInput();
echoInputState();
disableMouse();
disableMouse();
deactivateDirectInput();
echo(activateKeyboard());
inputPushCursor("ibeam");
inputPopCursor();
inputPopCursor();
quit();
