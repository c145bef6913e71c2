// Every area's script functions and classes reach the executable: registrations are made by
// static objects, and one that the linker dropped would be missing here.
%functions = "echo isFunction schedule VectorAdd screenShot profilerMarkerEnable shellExecute" SPC
             "mathInit FreeMemoryDump findFirstFile addResPath saveChunkFile getCoreLangTable" SPC
             "unitTest_runTests dbgSetParameters enableWinConsole enumerateConsoleClasses exec";
for (%i = 0; %i < getWordCount(%functions); %i++)
{
   %f = getWord(%functions, %i);
   if (!isFunction(%f))
      echo("missing function: " @ %f);
}
%classes = enumerateConsoleClasses();
%wanted = "SimObject SimSet SimGroup ScriptObject ScriptGroup ConsoleLogger FileObject" SPC
          "FileStreamObject ZipObject TextChunk LangTable SimXMLDocument UndoManager" SPC
          "EventManager BehaviorComponent ActionMap";
for (%i = 0; %i < getWordCount(%wanted); %i++)
{
   %c = getWord(%wanted, %i);
   %found = false;
   for (%j = 0; %j < getFieldCount(%classes); %j++)
      if (getField(%classes, %j) $= %c)
         %found = true;
   if (!%found)
      echo("missing class: " @ %c);
}
echo("registrations checked");
quit();
