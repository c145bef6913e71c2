%m = newmsg SimObject(Msg : Base) { x = 1; };
%n = newmsg SimObject(Other);
echo(%m, %n);
