// header line kept
//--- OBJECT WRITE BEGIN ---
old block
//--- OBJECT WRITE END ---
// trailer line kept
