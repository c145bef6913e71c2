// An input map file recreates the map: flags, values and commands with quotes and
// backslashes come back as they were, and nothing in them runs when the file is read.
new ActionMap(SaveMap);
SaveMap.bindCmd(keyboard, "ctrl k", "echo(\"make \\\\ \" @ 1);", "echo(\"break\"); //\"");
SaveMap.bindCmd(keyboard, "doublequote", "", "echo(\"q\");");
SaveMap.bind(joystick1, "xaxis", "SRDI", "-0.25 0.5", 1.5, onAxis);
SaveMap.bind(mouse, "shift-alt button1", "on\"quoted");
SaveMap.bind(keyboard, "f5", onF5);
SaveMap.save("map.cs");

%before = SaveMap.getCommand(keyboard, "ctrl k");
echo(%before);
SaveMap.delete();
exec("map.cs");
echo(SaveMap.getCommand(keyboard, "ctrl k") $= %before);
echo(SaveMap.getCommand(keyboard, "doublequote"));
echo(SaveMap.getCommand(mouse, "shift-alt button1"));
echo(SaveMap.getScale(joystick1, "xaxis") SPC SaveMap.getDeadZone(joystick1, "xaxis") SPC SaveMap.isInverted(joystick1, "xaxis"));
SaveMap.save();

// Appending adds a second map after the first.
new ActionMap(Second);
Second.bind(keyboard, "space", onSpace);
Second.save("map.cs", true);
%f = new FileObject();
%f.openForRead("map.cs");
while (!%f.isEOF())
   echo(%f.readLine());
%f.delete();
Second.save("/no/such/folder/map.cs");
quit();
