#pragma once
// The GUI canvas: the root control that owns the window's content, dialogs and cursor.
#include "platform/types.h"
#include "platform/event.h"
#include "math/mPoint.h"

// stub: replaced when the GUI canvas is built
class GuiCanvas
{
public:
   /// Routes an input event to the control under the mouse or the first responder; true when consumed.
   bool routeInputEvent(const InputEvent* event);
   void processMouseMove(const MouseMoveEvent* event);
   void renderFrame(bool preRenderOnly, bool bufferSwap = true);
   void resetDirtyRects();
   Point2I getExtent() const;
};

/// The global canvas (null until a script creates one).
extern GuiCanvas* Canvas;
