// The base 2D datablock, the global datablock set and the 2D console types.
#include "K2D/k2dBaseDatablock.h"
#include "console/console.h"
#include "core/stringTable.h"
#include "core/tVector.h"
#include "math/mPoint.h"
#include "platform/platformString.h"
#include <cstring>
#include <string>

// Keeps every added 2D datablock in one global set and converts datablock pointers and point lists
// to and from console text. The set is made on first request, and registered and put in the root
// group when the first datablock is added. Adding marks a datablock valid, and removal clears the
// mark before taking it out of the set. Derived classes reuse the two pointer helpers for console
// types of their own.
IMPLEMENT_CO_DATABLOCK_V1(k2dBaseDatablock);

k2dBaseDatablock::k2dBaseDatablock() : mValid(false), mDefaultConfig(StringTable->insert("")) {}

void k2dBaseDatablock::initPersistFields()
{
   Parent::initPersistFields();
   addField("defaultConfig", TypeString, Offset(mDefaultConfig, k2dBaseDatablock));
}

/// The set of every 2D datablock; the object model owns it once registered.
static SimObjectPtr<SimSet> gDatablockSet;

// The set returned may not be registered yet; onAdd does that, so that the object model is asked
// to register it only when there is something to hold.
SimSet *k2dBaseDatablock::getDatablockSet()
{
   // Made again after the object model deleted it (a restart of the object model).
   if (gDatablockSet.isNull())
      gDatablockSet = new SimSet;
   return gDatablockSet;
}

bool k2dBaseDatablock::onAdd()
{
   if (!Parent::onAdd())
      return false;
   SimSet *set = getDatablockSet();
   // The first datablock added registers the set; later ones find it registered and skip this. The
   // root group takes it only if registration succeeded.
   if (!set->isProperlyAdded() && set->registerObject())
      Sim::getRootGroup()->addObject(set);
   set->addObject(this);
   mValid = true;
   return true;
}

void k2dBaseDatablock::onRemove()
{
   mValid = false;
   // Looks at the pointer itself, since getDatablockSet() would make a new set if the old one were
   // already deleted, as can happen during shutdown.
   if (!gDatablockSet.isNull())
      gDatablockSet->removeObject(this);
   Parent::onRemove();
}

void k2dBaseDatablock::setDefaultConfig(const char *name)
{
   mDefaultConfig = StringTable->insert(name ? name : "");
}

//-----------------------------------------------------------------------------
// Console types
//-----------------------------------------------------------------------------

void k2dSetDatablockPtr(void *dptr, S32 argc, const char **argv, AbstractClassRep *cls, const char *className)
{
   if (argc != 1)
   {
      Con::printError("Cannot set multiple args to a single pointer.");
      return;
   }
   // Emptied before the lookup, so an empty, unknown or wrongly typed name leaves null and not the
   // former datablock. The argument error above returns earlier and keeps the old value.
   SimObject **slot = (SimObject **)dptr;
   *slot = nullptr;
   if (!argv[0][0])
      return;
   SimObject *obj = Sim::resolveObject(argv[0]);
   if (obj && obj->getClassRep() && AbstractClassRep::isDerivedFrom(obj->getClassRep(), cls))
      *slot = obj;
   else
      Con::printError("Object '%s' is not a member of the '%s' data block class", argv[0], className);
}

const char *k2dGetDatablockPtr(void *dptr)
{
   SimObject *obj = *(SimObject **)dptr;
   if (!obj)
      return "";
   // Sixteen bytes are enough: the longest 32-bit id takes 11 characters and the terminator.
   char *buf = Con::allocReturnBuffer(16);
   dSprintf(buf, 16, "%d", (S32)obj->getId());
   return buf;
}

DatablockConsoleType(k2dBaseDatablock, Typek2dBaseDatablockPtr, sizeof(k2dBaseDatablock *), k2dBaseDatablock)

ConsoleSetType(Typek2dBaseDatablockPtr)
{
   k2dSetDatablockPtr(dptr, argc, argv, k2dBaseDatablock::getStaticClassRep(), "k2dBaseDatablock");
}

ConsoleGetType(Typek2dBaseDatablockPtr)
{
   return k2dGetDatablockPtr(dptr);
}

ConsoleType(point2FList, TypePoint2FVector, sizeof(Vector<Point2F>))

ConsoleGetType(TypePoint2FVector)
{
   Vector<Point2F> &vec = *(Vector<Point2F> *)dptr;
   std::string text;
   char buf[96];
   for (U32 i = 0; i < vec.size(); i++)
   {
      // The largest F32 prints as 39 digits, a sign and ".000", 44 characters; two of them with
      // both blanks and the terminator need 91 of the 96 bytes.
      dSprintf(buf, sizeof(buf), "%.3f %.3f ", vec[i].x, vec[i].y);
      text += buf;
   }
   if (!text.empty())
      text.pop_back();
   char *ret = Con::allocReturnBuffer(U32(text.size() + 1));
   memcpy(ret, text.c_str(), text.size() + 1);
   return ret;
}

ConsoleSetType(TypePoint2FVector)
{
   Vector<Point2F> &vec = *(Vector<Point2F> *)dptr;
   // Cleared before parsing, so an empty text sets an empty list, and a text that breaks off keeps
   // just the pairs read before that point.
   vec.clear();
   if (argc == 1)
   {
      // Pairs from the start of the text, each next pair after the second following blank.
      const char *p = argv[0];
      // For "1 2 3 4" the first pass reads (1, 2), steps over the blanks after 1 and 2, and starts
      // again at "3 4". In "1 2 3" the second pass finds one number and stops, so the 3 is
      // dropped.
      while (*p)
      {
         Point2F pt;
         if (dSscanf(p, "%g %g", &pt.x, &pt.y) != 2)
            break;
         vec.push_back(pt);
         const char *blank = strchr(p + 1, ' ');
         if (!blank)
            break;
         blank = strchr(blank + 1, ' ');
         if (!blank)
            break;
         p = blank + 1;
      }
   }
   else if (argc >= 2)
   {
      // The bound on i + 1 drops an odd last argument instead of reading past argv.
      for (S32 i = 0; i + 1 < argc; i += 2)
         vec.push_back(Point2F(dAtof(argv[i]), dAtof(argv[i + 1])));
   }
   else
      Con::printWarning("Vector<Point2F> must be set as { a, b, c, ... } or \"a b c ...\"");
}

//-----------------------------------------------------------------------------
// Script methods and functions
//-----------------------------------------------------------------------------

ConsoleMethod(k2dBaseDatablock, setDefaultConfigDatablock, const char *, 3, 3, "(block) Names the default configuration.")
{
   object->setDefaultConfig(argv[2]);
   return object->getDefaultConfig();
}

ConsoleMethod(k2dBaseDatablock, getDefaultConfigDatablock, const char *, 2, 2, "() The default configuration name.")
{
   return object->getDefaultConfig();
}

ConsoleMethod(k2dBaseDatablock, getDatablockClassName, const char *, 2, 2, "() The datablock's class name.")
{
   return object->getClassName();
}

ConsoleMethod(k2dBaseDatablock, getIsValid, bool, 2, 2, "() True once the datablock was added.")
{
   return object->getIsValid();
}

ConsoleFunction(getK2DDatablockSet, S32, 1, 1, "() The id of the set of every 2D datablock.")
{
   return (S32)k2dBaseDatablock::getDatablockSet()->getId();
}
