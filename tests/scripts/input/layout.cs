//! env: XKB_DEFAULT_LAYOUT=de
// On a German layout the letters z and y swap places: a binding of z fires on the key
// that a US layout calls Y (bindings name characters, events carry key places).
function onZ(%v) { echo("z" SPC %v); }
function onY(%v) { echo("y" SPC %v); }
new ActionMap(LayoutMap);
LayoutMap.bind(keyboard, "z", onZ);
LayoutMap.bind(keyboard, "y", onY);
LayoutMap.push();
echo(LayoutMap.getBinding(onZ));
playJournal("keys.jrn", true);
