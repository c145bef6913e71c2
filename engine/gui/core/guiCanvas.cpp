#include "gui/core/guiCanvas.h"

GuiCanvas* Canvas = nullptr;
// stub: replaced when the GUI canvas is built
bool GuiCanvas::routeInputEvent(const InputEvent*) { return false; }
void GuiCanvas::processMouseMove(const MouseMoveEvent*) {}
void GuiCanvas::renderFrame(bool, bool) {}
void GuiCanvas::resetDirtyRects() {}
Point2I GuiCanvas::getExtent() const { return Point2I(0, 0); }
