#pragma once
// The platform font on FreeType, with faces found through fontconfig.
//
// Cells follow the classic desktop convention: the requested height is the whole cell
// (ascent + descent of the face's OS/2 "win" metrics), so the pixels per em are
// height × unitsPerEm / (winAscent + winDescent) and the baseline lies round(winAscent ×
// ppem / unitsPerEm) below the cell's top. Coverage is quantised to 65 levels and spread
// over 0-255 (level × 4, capped), so every machine stores the same bytes for a glyph.
#include <string>

#include "platform/platformFont.h"

typedef struct FT_FaceRec_* FT_Face;

class FreeTypeFont : public PlatformFont
{
public:
   FreeTypeFont() {}
   ~FreeTypeFont() override;

   bool isValidChar(const UTF8* str) const override;
   bool isValidChar(UTF16 ch) const override;
   U32 getFontHeight() const override { return mHeight; }
   U32 getFontBaseline() const override { return mBaseline; }
   CharInfo& getCharInfo(const UTF8* str) const override;
   CharInfo& getCharInfo(UTF16 ch) const override;
   bool create(const char* name, U32 size, U32 charset) override;

   /// The face file in use (empty before a successful create).
   const std::string& getFilePath() const { return mFilePath; }
   /// Pixels per em the face is rendered at (26.6 fixed point).
   S32 getCharSize26_6() const { return mCharSize; }

   /// The file fontconfig matches for the face name, or empty when the match is neither the
   /// face itself nor a face with the same metrics. "Helvetica" takes any match.
   static std::string findFaceFile(const char* name, S32* faceIndex = nullptr);

   /// Coverage 0-255 as stored in a glyph image.
   static U8 quantiseCoverage(U8 value);

private:
   FT_Face mFace = nullptr;
   std::string mFilePath;
   U32 mHeight = 0;
   U32 mBaseline = 0;
   S32 mCharSize = 0;
   mutable CharInfo mResult;
};
