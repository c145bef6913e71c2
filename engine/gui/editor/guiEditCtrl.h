#pragma once
// The GUI editor: a control lying over a GUI being edited (its root) that turns mouse and key
// input into editing. It selects controls, moves and resizes them with an optional snap grid,
// moves them into other containers, nudges, aligns and spreads them, brings them to the front
// or back, deletes them into a trash group and copies them through a clipboard script file,
// drawing the selection over the edited GUI and telling scripts of every change through
// callbacks. While it is awake it is the current editor, which controls tell before and after
// an inspector edit. The ruler beside it draws pixel ticks following a scroll view.
#include <vector>

#include "gui/core/guiControl.h"

class GuiCursor;
#include "util/undo.h"

class GuiEditCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum MouseMode { None = 0, Moving = 1, Sizing = 2, DragSelecting = 3 };
   enum Knob { NoKnob = 0, SizingLeft = 1, SizingRight = 2, SizingTop = 4, SizingBottom = 8 };
   enum Justification { JUSTIFY_LEFT, JUSTIFY_CENTER, JUSTIFY_RIGHT, JUSTIFY_TOP, JUSTIFY_BOTTOM, SPACING_VERTICAL,
                        SPACING_HORIZONTAL };

   GuiEditCtrl();
   DECLARE_CONOBJECT(GuiEditCtrl);

   // ---- overrides
   bool onAdd() override;
   void onRemove() override;
   void chooseCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastGuiEvent) override;
   void drawControl(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void beforeRender() override { markDirty(); }
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

   // ---- operations
   void setRoot(GuiControl* root);
   GuiControl* getRoot() const { return mRoot; }
   void setCurrentAddSet(GuiControl* ctrl, bool clearSelection = true);
   GuiControl* getCurrentAddSet() const { return mCurrentAddSet; }
   void addNewControl(GuiControl* ctrl);
   void selectControl(GuiControl* ctrl);
   void addSelection(GuiControl* ctrl);
   void removeSelection(GuiControl* ctrl);
   void clearSelection();
   /// onClearSelected, then the selection is emptied.
   void announceClearSelection();
   /// onClearSelected, empty selection; the root becomes the add set, any other control the
   /// only selection (onAddSelected).
   void replaceSelection(GuiControl* ctrl);
   void setEditingActive(bool value);
   void justifySelection(S32 mode);
   void bringToFront();
   void pushToBack();
   void trashSelection();
   void nudgeSelection(const Point2I& delta);
   void moveSelectionBy(const Point2I& delta);
   void reparentSelection(GuiControl* container);
   void saveSelection(const char* fileName);
   void loadSelection(const char* fileName);
   void selectAll();
   void setSnapToGrid(S32 gridSize) { mGridSnap.set(gridSize, gridSize); }
   const Point2I& getGridSize() const { return mGridSnap; }
   /// The selection set rebuilt from the selection, in order.
   SimSet* refreshSelectionSet();
   SimGroup* getTrash() const { return mTrash; }
   UndoManager* getUndoManager() const { return mUndoManager; }
   S32 getSelectionCount();
   GuiControl* selectionAt(S32 i);
   bool isSelected(GuiControl* ctrl);
   MouseMode getMouseMode() const { return mMouseMode; }

   /// The knob code (1-10) whose centre lies within 4 pixels of the point (editor coordinates)
   /// on the control's rectangle, 0 for none.
   S32 hitSizingKnob(GuiControl* ctrl, const Point2I& pt);
   /// A control's rectangle in the editor's coordinates.
   RectI editorRect(GuiControl* ctrl);
   /// The rubber band: both corner pixels included.
   RectI getDragRect() const;
   /// The nudge's snapping of one coordinate.
   static S32 snapNudged(S32 value, S32 delta, S32 grid);

   void notifyInspectPreApply(GuiControl* ctrl);
   void notifyInspectPostApply(GuiControl* ctrl);

private:
   /// Drops selected controls that were deleted.
   void pruneSelection();
   /// The control under an editor-local point (the root's hit test, the add set's layer).
   GuiControl* hitAt(const Point2I& pt, S32 layer);
   struct SelectionBatch;
   /// Gathers a selected control's guide lines and knobs.
   void drawSelectionGuides(GuiControl* ctrl, SelectionBatch& batch);
   /// Draws the gathered guides and knobs (black knobs with white outlines for one control,
   /// white with black for several, grey without key focus).
   void drawSelection(const SelectionBatch& batch, bool single, bool focused);
   void drawGridDots();
   void callback(const char* name);
   void callback(const char* name, SimObject* obj);
   void callbackWithSet(const char* name);
   bool findCursors();

   std::vector<SimObjectPtr<GuiControl>> mSelection;
   SimObjectPtr<GuiControl> mCurrentAddSet;
   SimObjectPtr<GuiControl> mRoot;
   Point2I mLastMousePos;
   Point2I mSelectionAnchor;
   Point2I mGridSnap;
   Point2I mDragBeginPoint;
   std::vector<Point2I> mDragBeginPoints;
   SimObjectPtr<UndoManager> mUndoManager;
   SimObjectPtr<SimGroup> mTrash;
   SimObjectPtr<SimSet> mSelectedSet;
   GuiCursor* mDefaultCursor;
   GuiCursor* mLeftRightCursor;
   GuiCursor* mUpDownCursor;
   GuiCursor* mNWSECursor;
   GuiCursor* mNESWCursor;
   GuiCursor* mMoveCursor;
   MouseMode mMouseMode;
   S32 mSizingKnob;
};

/// A strip of pixel ticks (every 10, longer at 20 and longest at 100) that follows the
/// scroll position of the scroll control `refCtrl` names; horizontal when wider than tall.
class GuiEditorRuler : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiEditorRuler();
   DECLARE_CONOBJECT(GuiEditorRuler);
   static void initPersistFields();

   void drawControl(Point2I offset, const RectI& updateRect) override;
   void beforeRender() override { markDirty(); }

   StringTableEntry mRefCtrl;
};

// The current editor: the awake GUI editor with editing on, which controls tell before and
// after an inspector edit.
namespace GuiEditor
{
   void setCurrent(SimObject* editor);
   SimObject* getCurrent();
   /// Fires "onControlInspectPreApply" / "onControlInspectPostApply" on the current editor
   /// with the control's id.
   void notifyInspectPreApply(GuiControl* control);
   void notifyInspectPostApply(GuiControl* control);
   /// The current editor's container for new controls; null when no editor is current.
   GuiControl* getCurrentAddSet();
   /// Makes the control the current editor's only selection; false when no editor is current.
   bool replaceSelection(GuiControl* control);
}
