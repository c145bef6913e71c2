// Fuzz target: random bytes as an XML document for SimXMLDocument (parsed by TinyXML after
// the nesting check), then walked the way scripts walk it (children, siblings, attributes,
// text, comments) and written back out in the engine's own form.
#include <cstdint>
#include <string>
#include <vector>

#include "quietEngine.h"
#include "core/memStream.h"
#include "persistence/SimXMLDocument.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine(true);
   return 0;
}

/// Visits the children of the top element (depth-first, a bounded number of steps).
static void walk(SimXMLDocument* doc, U32 depth, U32& steps)
{
   for (S32 i = 0; steps < 2000 && doc->pushChildElement(i); i++, steps++)
   {
      doc->elementValue();
      for (const char* a = doc->firstAttribute(); a && *a && steps < 2000; a = doc->nextAttribute(), steps++)
         doc->attribute(a);
      doc->lastAttribute();
      doc->prevAttribute();
      doc->attributeS32("id");
      doc->attributeF32("x");
      doc->getText();
      doc->getData();
      doc->readComment(0);
      if (depth < 64)
         walk(doc, depth + 1, steps);
      doc->popElement();
   }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   std::string text(reinterpret_cast<const char*>(data), size);
   SimXMLDocument* doc = new SimXMLDocument;
   doc->registerObject();
   doc->parse(text.c_str());
   doc->getErrorDesc();
   U32 steps = 0;
   walk(doc, 0, steps);
   std::vector<U8> out(size * 4 + 4096);
   MemStream stream(U32(out.size()), out.data());
   doc->write(stream);
   doc->deleteObject();
   return 0;
}
