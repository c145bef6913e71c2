// A spinner's format comes from scripts: bytes as the format (up to the first NUL) and,
// after it, four bytes as the value. A format the check lets through must print any value
// without reading a missing argument or making an absurdly long text.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzzCommon.h"
#include "gui/controls/guiTextEditSliderCtrl.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
   FuzzCommon::startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   const std::string format(reinterpret_cast<const char *>(data), strnlen(reinterpret_cast<const char *>(data), size));
   F32 value = 0.0f;
   if (size >= format.size() + 1 + sizeof(value))
      std::memcpy(&value, data + format.size() + 1, sizeof(value));
   GuiTextEditSliderCtrl spinner;
   // The format as the field holds one, but not interned: the string table keeps every text it
   // is given, and millions of formats filled the memory.
   spinner.mFormat = format.c_str();
   const std::string text = spinner.formatValue(value);
   // At most three digits of width and of precision: a float's text stays short.
   if (text.size() > 2 * 999 + 64 + format.size())
      __builtin_trap();
   return 0;
}
