/*
 * Manages a vector field whose texture coordinates are swirled, and draws a blended rectangle over
 * the control's area. onAdd creates the field and the texture reference, applyNewBounds refills
 * the field through swirlTexCoords, and onRemove drops both. drawControl uses neither of them: it
 * needs only the offset, the extent and the GL state it sets itself.
 */
#include "gui/utility/guiVectorFieldCtrl.h"

#include <cmath>

#include "platform/platformGL.h"

IMPLEMENT_CONOBJECT(GuiVectorFieldCtrl);

GuiVectorFieldCtrl::GuiVectorFieldCtrl() : mVectorField(nullptr), mBorderColor{ 1, 0, 0, 1 } {}

GuiVectorFieldCtrl::~GuiVectorFieldCtrl()
{
   delete mVectorField;
}

bool GuiVectorFieldCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Frees the earlier field if onAdd runs again without an onRemove; otherwise the pointer is
   // null and the delete does nothing.
   delete mVectorField;
   mVectorField = new VectorField(Point2I(16, 21), 1.0f, 1.0f, 0, nullptr);
   mTexture = TextureRef("common/TestMap", PlainTexture, false);
   mDynamicTexture.setScreenRect(mBounds);
   mBorderColor[0] = 1;
   mBorderColor[1] = 0;
   mBorderColor[2] = 0;
   mBorderColor[3] = 1;
   return true;
}

void GuiVectorFieldCtrl::onRemove()
{
   delete mVectorField;
   // The null keeps applyNewBounds from filling a deleted field and the destructor from deleting
   // it twice.
   mVectorField = nullptr;
   mTexture = TextureRef();
   Parent::onRemove();
}

void GuiVectorFieldCtrl::applyNewBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::applyNewBounds(newPosition, newExtent);
   mDynamicTexture.setScreenRect(RectI(newPosition, newExtent));
   if (!mVectorField)
      return;
   // The used part of the power-of-two texture; all of it when there is no texture.
   F32 extentX = 1.0f, extentY = 1.0f;
   if (mTexture.getWidth() && mTexture.getHeight())
   {
      // A bitmap 200 texels wide in a texture 256 wide gives 200 / 256 = 0.78125.
      extentX = F32(mTexture.getBitmapWidth()) / F32(mTexture.getWidth());
      extentY = F32(mTexture.getBitmapHeight()) / F32(mTexture.getHeight());
   }
   mVectorField->fill(extentX, extentY, 0, &swirlTexCoords);
}

void GuiVectorFieldCtrl::swirlTexCoords(S32 i, S32 j, VectorField* field, F32, F32, Point2F* texCoord)
{
   const S32 columns = field->getSize().x, rows = field->getSize().y;
   F32 u = texCoord->x - 0.5f, v = texCoord->y - 0.5f;
   const F32 di = F32(i) - F32(columns) * 0.5f, dj = F32(j) - F32(rows) * 0.5f;
   const F32 d = std::sqrt(di * di + dj * dj);
   // The angle is pi/64 per grid step from the centre: 8 steps turn by 22.5 degrees, 32 by a
   // quarter turn.
   const F64 theta = F64(d) * M_PI * (1.0 / 64.0);
   const F64 c = std::cos(theta), s = std::sin(theta);
   u = F32(u * c - v * s);
   v = F32(u * s + v * c);   // with the new u
   texCoord->x = u + 0.5f;
   texCoord->y = v + 0.5f;
}

void GuiVectorFieldCtrl::drawControl(Point2I offset, const RectI&)
{
   glDisable(GL_LIGHTING);
   glEnable(GL_BLEND);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
   glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, mBorderColor);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   // The blend equation and colour are extension calls, made only where the driver has them.
   if (gGLState.blendMinmax)
      glBlendEquationEXT(GL_FUNC_ADD_EXT);
   if (gGLState.blendColor)
      glBlendColorEXT(0.1f, 0.1f, 0.1f, 0.0f);
   // The source is scaled by the constant colour and the destination kept whole, so with the 0.1
   // set above green 128 adds about 13 of 255 to each pixel.
   glBlendFunc(GL_CONSTANT_COLOR_EXT, GL_ONE);
   glColor4ub(0, 128, 0, 255);
   glRecti(offset.x, offset.y, offset.x + mBounds.extent.x, offset.y + mBounds.extent.y);
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
}
