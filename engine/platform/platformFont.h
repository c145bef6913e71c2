#pragma once
// The system font rasteriser: one face at one cell height, asked for glyph metrics and
// coverage images one character at a time. Fonts (dgl/gFont.h) pack what it gives into
// their sheets and cache it on disk.
#include "platform/types.h"

/// One glyph: where its image lies in a font sheet, its metrics, and (until it is packed
/// into a sheet) its coverage bytes.
struct CharInfo
{
   S16 bitmapIndex = -1;  ///< sheet index; -1 for a glyph without image
   S32 xOffset = 0;       ///< image position in its sheet
   S32 yOffset = 0;
   S32 width = 0;         ///< image size
   S32 height = 0;
   S32 xOrigin = 0;       ///< image offset from the pen; y measured up from the baseline
   S32 yOrigin = 0;
   S32 xIncrement = 0;    ///< advance
   U8* bitmapData = nullptr;  ///< width × height bytes (new[]), owned by the record
};

class PlatformFont
{
public:
   /// The first character of a UTF-8 text.
   virtual bool isValidChar(const UTF8* str) const = 0;
   virtual bool isValidChar(UTF16 ch) const = 0;
   virtual U32 getFontHeight() const = 0;
   virtual U32 getFontBaseline() const = 0;
   /// The result belongs to the font and is overwritten by the next call; its image bytes
   /// are the caller's to take (set bitmapData to null after taking them).
   virtual CharInfo& getCharInfo(const UTF8* str) const = 0;
   virtual CharInfo& getCharInfo(UTF16 ch) const = 0;
   /// Opens the face at the cell height; false when the face is not on this system.
   virtual bool create(const char* name, U32 size, U32 charset) = 0;
   virtual ~PlatformFont() {}

   /// A new, not yet created font of the platform.
   static PlatformFont* makeFont();
};

namespace Platform
{
   /// Opens the font rasteriser and the system's font configuration (the driver does this
   /// around its run; the first font opens them when nobody did).
   bool openFontLibrary();
   /// Closes them; fonts made before must be gone.
   void closeFontLibrary();
}
