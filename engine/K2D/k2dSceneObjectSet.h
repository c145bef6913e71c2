#pragma once
// Sets of scene objects that scripts move, size, turn, flip, layer and group as one body,
// and object groups: sets with exclusive, nesting membership that can sit in a scene
// graph and bring their objects into it.
#include "console/simBase.h"
#include "core/tVector.h"
#include "math/mRect.h"

class k2dSceneObject;
class k2dSceneGraph;

class k2dSceneObjectSet : public SimSet
{
   typedef SimSet Parent;

public:
   explicit k2dSceneObjectSet(U8 namespaceLinkMask = 0);
   DECLARE_CONOBJECT(k2dSceneObjectSet);

   void addObject(SimObject *obj) override;
   void removeMember(SimObject *obj) override;

   /// Every scene object of the set, those of nested sets and groups included, in member order.
   void collectObjects(Vector<k2dSceneObject *> &list);
   void updateBounds();
   Point2F centre() const;
   const RectF &getBounds() const { return mBounds; }

   void setPosition(const Point2F &position);
   void setSize(const Point2F &size);
   void rotate(F32 degrees);
   /// Mirrors the set about its centre, horizontally or vertically.
   void flip(bool horizontal);
   void setGraphGroup(S32 group);
   void setLayer(S32 layer);
   S32 getGraphGroup();
   S32 getLayer();
   F32 getRotation();
   bool getFlipX() const { return mFlipX; }
   bool getFlipY() const { return mFlipY; }

   /// True when the item is a member of the set, or of a group nested in it at any depth.
   static bool containsRecursive(SimSet *set, SimObject *item);

protected:
   RectF mBounds;
   F32 mRotation;
   bool mFlipX, mFlipY;
   S32 mGraphGroup;
   S32 mLayer;
};

class k2dSceneObjectGroup : public k2dSceneObjectSet
{
   typedef k2dSceneObjectSet Parent;
   friend class k2dSceneGraph;

public:
   k2dSceneObjectGroup();
   DECLARE_CONOBJECT(k2dSceneObjectGroup);

   bool onAdd() override;
   void onRemove() override;
   void writeScript(Stream &stream, U32 indent, U32 flags = 0) override;
   void addObject(SimObject *obj) override;
   void removeMember(SimObject *obj) override;

   k2dSceneGraph *getSceneGraph() const;
   k2dSceneObjectGroup *getParentGroup() const;

   /// The group that holds an object or a group (null for anything else or none).
   static k2dSceneObjectGroup *groupOf(SimObject *item);
   static void setGroupOf(SimObject *item, k2dSceneObjectGroup *group);
   /// The scene graph an object or a group is in.
   static k2dSceneGraph *graphOf(SimObject *item);

private:
   SimObjectPtr<k2dSceneGraph> mSceneGraph;
   SimObjectPtr<k2dSceneObjectGroup> mParentGroup;
};
