#pragma once
// A tick control that keeps a swirled vector field over a test texture and a copy of its
// screen rectangle, and draws a rectangle that adds a faint green to what lies below it
// (a constant-colour blend). Its ticks do nothing.
#include "dgl/dgl.h"
#include "dgl/gTexManager.h"
#include "gui/containers/guiTickCtrl.h"

class GuiVectorFieldCtrl : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

public:
   GuiVectorFieldCtrl();
   ~GuiVectorFieldCtrl() override;
   DECLARE_CONOBJECT(GuiVectorFieldCtrl);

   bool onAdd() override;
   void onRemove() override;
   void applyNewBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void drawControl(Point2I offset, const RectI& updateRect) override;

   /// Turns a texture coordinate about the texture's centre by an angle growing with the
   /// point's distance from the field's centre.
   static void swirlTexCoords(S32 i, S32 j, VectorField* field, F32 extentX, F32 extentY, Point2F* texCoord);

   const VectorField* getVectorField() const { return mVectorField; }

private:
   VectorField* mVectorField;
   TextureRef mTexture;
   DynamicTexture mDynamicTexture;
   F32 mBorderColor[4];
};
