// Arbitrary bytes as UTF-8 text: conversions both ways, the wide text buffer and the
// delimited-item helpers must stay in bounds and give valid, stable results.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include "core/unicode.h"
#include "core/wideTextBuffer.h"
#include "platform/platformString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   std::string text(reinterpret_cast<const char*>(data), size);
   const char* t = text.c_str(); // stops at the first NUL, like every engine text

   UTF16* wide = convertUTF8toUTF16_create(t);
   char* back = convertUTF16toUTF8_create(wide);
   UTF16* again = convertUTF8toUTF16_create(back);
   // After one pass the text is clean: a second pass changes nothing.
   if (strlenUTF16(wide) != strlenUTF16(again) ||
       std::memcmp(wide, again, sizeof(UTF16) * strlenUTF16(wide)) != 0)
      std::abort();
   for (U32 n = 0; n < 6; n++)
   {
      UTF16 w[6];
      char c[6];
      if (convertUTF8toUTF16(t, w, n) > (n ? n - 1 : 0)) std::abort();
      if (convertUTF16toUTF8(wide, c, n) > (n ? n - 1 : 0)) std::abort();
   }
   skipUTF8Chars(t, U32(size));

   WideTextBuffer b(t);
   b.insertUtf8(U32(size % 7), t);
   b.cut(U32(size % 5), U32(size % 11));
   delete[] b.createSubstringUtf8(U32(size % 3), U32(size));
   b.getUtf8();

   const char* seps = " \t\n";
   U32 count = countDelimitedItems(t, seps);
   getDelimitedItem(t, S32(size % 9), seps);
   getDelimitedItems(t, 1, S32(count), seps);
   setDelimitedItem(t, S32(size % 13), "x", seps);
   removeDelimitedItem(t, S32(size % 4), seps);

   delete[] wide;
   delete[] back;
   delete[] again;
   return 0;
}
