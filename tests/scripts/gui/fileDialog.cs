//! env: PATH=<scratch>/bin:/usr/bin:/bin
// File dialogs run the desktop's chooser with an argument vector: a stand-in chooser first
// on PATH records the arguments of each dialog kind and answers from bin/answers.
function showLog(%path)
{
   %f = new FileObject();
   %f.openForRead(%path);
   while (!%f.isEOF())
      echo("  " @ %f.readLine());
   %f.close();
   %f.delete();
}

// An open dialog with filters, a title and a default path.
%d = new OpenFileDialog() { Filters = "Text files|*.txt;*.cs|All files|*.*"; Title = "Pick one"; };
%d.DefaultPath = "docs/";
%d.FileName = "refused";
echo("flags: MustExist " @ %d.MustExist @ ", MultipleFiles " @ %d.MultipleFiles @ ", ChangePath " @ %d.ChangePath);
echo("open: " @ %d.Execute() @ " " @ %d.FileName @ " [" @ (%d.FileName $= "refused") @ "]");

// Several files: files[i] and fileCount; FileName stays.
%d.MultipleFiles = true;
%d.DefaultFile = "docs/a.txt";
echo("multiple: " @ %d.Execute() @ " count " @ %d.fileCount @ ": " @ %d.files0 @ " " @ %d.files1 @ ", FileName " @ %d.FileName);
echo("one of multiple: " @ %d.Execute() @ " count " @ %d.fileCount @ ": " @ %d.files0);

// Cancel changes nothing.
echo("cancel: " @ %d.Execute() @ " " @ %d.FileName);

// A save dialog prompts before overwriting.
%s = new SaveFileDialog() { DefaultPath = "docs"; };
echo("save fields: OverwritePrompt " @ %s.OverwritePrompt @ ", MustExist [" @ %s.MustExist @ "]");
echo("save: " @ %s.Execute() @ " " @ %s.FileName);

// A folder dialog: fileMustExist reopens the dialog until the folder holds the file;
// ChangePath moves the working folder.
%o = new OpenFolderDialog() { DefaultPath = "docs"; fileMustExist = "main.cs"; ChangePath = true; };
echo("folder: " @ %o.Execute() @ " " @ %o.FileName);
echo("moved: " @ isFile("main.cs"));

// The root and missing folders are refused; the path stays.
%o.DefaultPath = "/";
%o.DefaultPath = "nowhere";
echo("default path: " @ %o.DefaultPath);
echo("chooser runs:");
showLog("../../bin/zenity.log");
quit();
