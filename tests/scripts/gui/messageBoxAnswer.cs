//! env: ORVANE_MESSAGEBOX_ANSWER=dontsave
// A test build answers every box with the seam's answer.
echo("answer: " @ messageBox("t", "m", "SaveDontSaveCancel", "Stop"));
echo("is DontSave: " @ (messageBox("t", "m", "SaveDontSave") == $MRDontSave));
quit();
