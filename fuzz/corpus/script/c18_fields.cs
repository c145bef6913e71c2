%o = new ScriptObject();
%o.a = 1;
%o.b[1] = 2;
%o.c["x", "y"] = 3;
%o.a++;
%o.b[1] -= 1;
%o.d = {1, 2, 3};
%v = %o.a @ %o.b[1] @ %o.c["x", "y"] @ %o.d;
echo(%v);
