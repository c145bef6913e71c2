// Message boxes without a display answer with the default button of the named set; names
// are matched without case and unknown ones mean OK and Cancel.
echo("retry: " @ messageBox("Disk", "Try again?", "RetryCancel"));
echo("ok: " @ messageBox("t", "m"));
echo("unknown set: " @ messageBox("t", "m", "MBOkCancel", "NoIcon"));
echo("save: " @ messageBox("t", "m", "savedontsave", "question"));
echo("arguments: " @ messageBox("t"));
quit();
