// A path grid over a real tile layer: routes round a wall of custom data "10", weights,
// route queries, the path list, and the layer's deletion.
function onExit() {}
exec("game/grid.cs");
