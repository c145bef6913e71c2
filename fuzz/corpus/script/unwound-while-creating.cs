for (%i & 0; %i < 4; %iQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ++)%o = 
   new ScriptObject(Child) { e = 1; };
   neworpus