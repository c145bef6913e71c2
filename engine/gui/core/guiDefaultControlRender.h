#pragma once
// Drawing helpers of control profiles: bevelled boxes, frames, bitmap patches and the
// profile's border styles. Rectangles are window pixels; r and b are the last column and row.
#include "core/color.h"
#include "math/mRect.h"

class GuiControlProfile;

void guiDrawRaisedBox(const RectI& bounds, GuiControlProfile* profile);
void guiDrawSunkenBox(const RectI& bounds, GuiControlProfile* profile);
void guiDrawThinSunkenBox(const RectI& bounds, GuiControlProfile* profile);
void guiDrawFilledFrame(const RectI& bounds, const ColorI& outline, const ColorI& fill);
void guiDrawProfileFilledFrame(const RectI& bounds, GuiControlProfile* profile);
void guiDrawNinePatchForState(const RectI& bounds, S32 state, GuiControlProfile* profile);
void guiDrawNinePatchFrom(const RectI& bounds, S32 firstIndex, GuiControlProfile* profile);
void guiDrawThreePatchForState(const RectI& bounds, S32 state, GuiControlProfile* profile);
void guiDrawProfileBorder(const RectI& bounds, GuiControlProfile* profile);
/// Where a text of that width starts in the room by the profile's justification: 0 for
/// left, or when the text is longer than the room.
S32 guiJustifyOffset(const GuiControlProfile* profile, S32 room, S32 textWidth);
