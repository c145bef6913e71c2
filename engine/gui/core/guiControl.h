#pragma once
// The base of every GUI control: a group whose members are its child controls, with a
// rectangle in its parent's coordinates, a profile for its look, and what every control
// shares: waking and sleeping with the canvas, sizing modes, key focus and tab order,
// accelerators, dirty marking, tooltips, default drawing and script callbacks.
#include "gui/core/guiTypes.h"
#include "platform/event.h"

class GuiCanvas;
class LangTable;

class GuiControl : public SimGroup
{
   typedef SimGroup Parent;

public:
   enum HorizSizingOptions { horizResizeRight = 0, horizResizeWidth, horizResizeLeft, horizResizeCenter, horizResizeRelative };
   enum VertSizingOptions { vertResizeBottom = 0, vertResizeHeight, vertResizeTop, vertResizeCenter, vertResizeRelative };

   GuiControl();
   ~GuiControl() override;
   DECLARE_CONOBJECT(GuiControl);
   static void initPersistFields();

   // ---- overrides of the group
   bool onAdd() override;
   void onRemove() override;
   void beforeInspectorApply() override;
   void afterInspectorApply() override;
   void writeScript(Stream& stream, U32 indent, U32 flags = 0) override;
   void addObject(SimObject* obj) override;
   void removeMember(SimObject* obj) override; ///< removes a child control

   // ---- new virtual operations
   virtual void setVisible(bool value);
   virtual void scrollLineSizes(U32* rowHeight, U32* columnWidth);
   virtual void chooseCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastGuiEvent);
   virtual void applyNewBounds(const Point2I& newPosition, const Point2I& newExtent);
   virtual void moveTo(const Point2I& newPosition);
   virtual void resizeTo(const Point2I& newExtent);
   virtual void setBoundsRect(const RectI& newBounds);
   virtual void setX(S32 newLeft);
   virtual void setY(S32 newTop);
   virtual void setWidth(S32 newWidth);
   virtual void setHeight(S32 newHeight);
   virtual void childResized(GuiControl* child);
   virtual void followParentResize(const Point2I& oldParentExtent, const Point2I& newParentExtent);
   virtual void drawControl(Point2I offset, const RectI& updateRect);
   virtual bool drawTooltip(Point2I cursorPos, const char* tipText = nullptr);
   virtual void markDirty();
   virtual bool onWake();
   virtual void onSleep();
   virtual void beforeRender() {}
   virtual void onChildRemoved(GuiControl*) {}
   virtual void onChildAdded(GuiControl*) {}
   virtual const char* getValueText() { return nullptr; }
   virtual void setValueText(const char*) {}
   virtual bool containsPoint(const Point2I& parentCoordPoint);
   virtual GuiControl* hitTestChildren(const Point2I& pt, S32 initialLayer = -1);
   virtual bool onInputEvent(const InputEvent&) { return false; }
   virtual void onMouseUp(const GuiEvent&) {}
   virtual void onMouseDown(const GuiEvent&) {}
   virtual void onMouseMove(const GuiEvent& event);
   virtual void onMouseDragged(const GuiEvent&) {}
   virtual void onMouseEnter(const GuiEvent&) {}
   virtual void onMouseLeave(const GuiEvent&) {}
   virtual bool onMouseWheelUp(const GuiEvent& event);
   virtual bool onMouseWheelDown(const GuiEvent& event);
   virtual void onRightMouseDown(const GuiEvent&) {}
   virtual void onRightMouseUp(const GuiEvent&) {}
   virtual void onRightMouseDragged(const GuiEvent&) {}
   virtual void onMiddleMouseDown(const GuiEvent&) {}
   virtual void onMiddleMouseUp(const GuiEvent&) {}
   virtual void onMiddleMouseDragged(const GuiEvent&) {}
   virtual bool editorMouseDown(const GuiEvent&, Point2I) { return false; }
   virtual bool editorMouseUp(const GuiEvent&, Point2I) { return false; }
   virtual bool editorRightMouseDown(const GuiEvent&, Point2I) { return false; }
   virtual bool editorMouseDragged(const GuiEvent&, Point2I) { return false; }
   virtual GuiControl* firstTabbable();
   virtual GuiControl* lastTabbable(bool firstCall = true);
   virtual GuiControl* prevTabbable(GuiControl* curResponder, bool firstCall = true);
   virtual GuiControl* nextTabbable(GuiControl* curResponder, bool firstCall = true);
   virtual bool containsControl(GuiControl* child);
   virtual void takeKeyFocus();
   virtual void recordKeyFocusChild(GuiControl* descendant);
   virtual void setKeyFocus(bool value);
   virtual void onLoseFirstResponder();
   virtual void registerAcceleratorsRecursive();
   virtual void onAcceleratorPress(U32 index);
   virtual void onAcceleratorRelease(U32) {}
   virtual bool onKeyDown(const GuiEvent& event);
   virtual bool handleKeyRelease(const GuiEvent& event);
   virtual bool handleKeyRepeat(const GuiEvent& event);
   virtual void onAction();
   virtual void receiveMessage(GuiControl*, S32) {}
   virtual void onDialogPush();
   virtual void onDialogPop();

   // ---- non-virtual operations
   GuiControl* parentControl();
   GuiCanvas* owningCanvas();
   Point2I localToScreen(const Point2I& src);
   Point2I screenToLocal(const Point2I& src);
   void markDirtyRegion(Point2I pos, Point2I ext);
   void assignProfile(GuiControlProfile* prof);
   /// Sets a field of the control's class from text through its console type; false for an
   /// empty name, no value, or a name that is no field of the class.
   bool setFieldValueByName(const char* name, const char* value);
   void setCanSaveFlag(bool value) { mCanSave = value; }
   void setSizingModes(S32 horz, S32 vert) { mHorizSizing = horz; mVertSizing = vert; }
   void writeVariableString(const char* value);
   void writeVariableInt(S32 value);
   void writeVariableFloat(F32 value);
   const char* readVariable();
   bool isCursorInside();
   bool hasMouseCapture();
   void captureMouse();
   void captureMouseFor(GuiControl* lockingControl);
   void releaseMouse();
   bool hasKeyFocus();
   void dropKeyFocusFromAncestors();
   void applyActiveState(bool value);
   bool isActive() const { return mActive; }
   bool isAwake() const { return mAwake; }
   bool isVisible() const { return mVisible; }
   const char* evalCommand();
   const char* evalAltCommand();
   const UTF8* getLocalizedText(S32 id);
   void awaken();
   void sleepTree();
   void preRenderTree();
   void drawVisibleChildren(Point2I offset, const RectI& updateRect);
   void drawAlignedText(const Point2I& offset, const Point2I& extent, const char* text);
   void drawAlignedText(S32 x, S32 y, S32 width, S32 height, const char* text);
   void messageSiblings(S32 message);
   void registerAccelerator();
   GuiControl* getFirstResponder() const { return mFirstResponder; }

   const Point2I& getPosition() const { return mBounds.point; }
   const Point2I& getExtent() const { return mBounds.extent; }
   const RectI& getBounds() const { return mBounds; }
   const Point2I& getMinExtent() const { return mMinExtent; }
   S32 getLayer() const { return mLayer; }
   void setLayer(S32 layer) { mLayer = layer; }
   GuiControlProfile* getProfile() const { return mProfile; }
   GuiControl* childAt(S32 i) const { return static_cast<GuiControl*>(at(i)); }

   /// The platform cursor shape a control pushed on the system cursor stack, -1 for none.
   static S32 smCursorChanged;
   /// Shows a cursor shape through the one push all controls share (popping the shape
   /// pushed before); -1 pops it.
   static void showCursorShape(S32 shape);

   // ---- state (in the record's order)
   StringTableEntry mScriptFile;
   GuiControlProfile* mProfile;
   GuiControlProfile* mTooltipProfile;
   S32 mTipHoverTime;
   bool mVisible;
   bool mActive;
   bool mAwake;
   bool mCanSave;
   bool mIsContainer;
   S32 mLayer;
   RectI mBounds;
   Point2I mMinExtent;
   StringTableEntry mLangTableName;
   LangTable* mLangTable;
   GuiControl* mFirstResponder;
   S32 mHorizSizing;
   S32 mVertSizing;
   StringTableEntry mConsoleVariable;
   StringTableEntry mConsoleCommand;
   StringTableEntry mAltConsoleCommand;
   StringTableEntry mAcceleratorKey;
   StringTableEntry mTooltip;

protected:
   static GuiControl* smPrevResponder;
   static GuiControl* smCurResponder;
};

namespace Sim
{
   /// The control of that name or id text, or null.
   GuiControl* findGuiControl(const char* name);
}
