#pragma once
// Class registry and persistent field tables.
//
// Every class that scripts can name, create or inspect has one AbstractClassRep,
// built by a static ConcreteClassRep<T> before main() runs and completed once by
// AbstractClassRep::initialize() at console start-up (namespaces, field lists,
// network class ids).
//
// Field offsets are byte offsets from the start of the registered class. A
// registered class keeps its ConsoleObject-derived base as its first base class,
// so the object's address is the address its fields are counted from.

#include "platform/types.h"
#include <atomic>
#include <cstddef>
#include <typeinfo>
#include <vector>

class Namespace;
class ConsoleObject;
class SimObject;

// Offsets of members of classes that are not standard-layout: the compiler
// supports them for classes without virtual bases, which is all we register.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define Offset(member, cls) ((U32)__builtin_offsetof(cls, member))

/// A value/name table for enumerated fields.
struct EnumTable
{
   struct Enums
   {
      S32         index;
      const char *label;
   };
   S32    size;
   Enums *table;

   EnumTable(S32 sSize, Enums *sTable) : size(sSize), table(sTable) {}
};

/// Network class groups and class types.
enum NetClassGroups
{
   NetClassGroupGame = 0,
   NetClassGroupCommunity,
   NetClassGroup3,
   NetClassGroup4,
   NetClassGroupsCount,

   NetClassGroupGameMask      = BIT(NetClassGroupGame),
   NetClassGroupCommunityMask = BIT(NetClassGroupCommunity),
   NetClassGroup3Mask         = BIT(NetClassGroup3),
   NetClassGroup4Mask         = BIT(NetClassGroup4),
};

enum NetClassTypes
{
   NetClassTypeNone = -1,
   NetClassTypeObject = 0,
   NetClassTypeDataBlock,
   NetClassTypeEvent,
   NetClassTypesCount,
};

enum NetEventDirections
{
   NetEventDirAny = 0,
   NetEventDirServerToClient,
   NetEventDirClientToServer,
};

class AbstractClassRep
{
public:
   typedef bool (*SetDataNotify)(void *obj, const char *data);
   typedef const char *(*GetDataNotify)(void *obj, const char *data);

   /// Special field type ids (console types are >= 0).
   enum ACRFieldTypes
   {
      StartGroupFieldType  = -3,
      EndGroupFieldType    = -2,
      DepricatedFieldType  = -1,
      DeprecatedFieldType  = -1,
   };

   struct Field
   {
      const char   *pFieldname;     ///< interned field name
      const char   *pGroupname;     ///< interned group name on group records, else null
      const char   *pFieldDocs;     ///< interned documentation, or null
      bool          groupExpand;    ///< false on group records
      S32           type;           ///< console type id or an ACRFieldTypes value
      U32           offset;         ///< byte offset of the value in the object
      S32           elementCount;   ///< 1, n for arrays, 0 on group/deprecated records
      EnumTable    *table;          ///< enum table or null
      U32           flag;           ///< mask handed to the type's get
      void         *validator;      ///< always null
      SetDataNotify setDataFn;      ///< before a write; false = do not store
      GetDataNotify getDataFn;      ///< after a read; result is what the reader gets

      Field()
         : pFieldname(nullptr), pGroupname(nullptr), pFieldDocs(nullptr), groupExpand(false),
           type(0), offset(0), elementCount(0), table(nullptr), flag(0), validator(nullptr),
           setDataFn(nullptr), getDataFn(nullptr) {}
   };
   typedef std::vector<Field> FieldList;

   static bool defaultSetDataFn(void *obj, const char *data);
   static const char *defaultGetDataFn(void *obj, const char *data);

   // ---- record fields, in order
   U32        mClassGroupMask;
   S32        mClassType;
   S32        mNetEventDir;
   S32        mClassId[NetClassGroupsCount];
   const char *mClassName;
   AbstractClassRep *nextClass;
   AbstractClassRep *parentClass;
   Namespace *mNamespace;
   FieldList  mFieldList;

   AbstractClassRep();
   virtual ~AbstractClassRep();
   virtual ConsoleObject *create() const = 0;
   virtual void init() = 0;

   // ---- accessors
   const char *getClassName() const { return mClassName; }
   S32 getClassId(U32 netClassGroup) const { return mClassId[netClassGroup]; }
   S32 getClassType() const { return mClassType; }
   U32 getClassGroupMask() const { return mClassGroupMask; }
   S32 getNetEventDir() const { return mNetEventDir; }
   AbstractClassRep *getParentClass() const { return parentClass; }
   AbstractClassRep *getNextClass() const { return nextClass; }
   Namespace *getNameSpace() const { return mNamespace; }
   Namespace *getNamespace() const { return mNamespace; }
   const FieldList &getFieldList() const { return mFieldList; }

   // ---- registry
   static AbstractClassRep *getClassList() { return classLinkList; }
   static void addToRegistry(AbstractClassRep *rep);
   static AbstractClassRep *findClassRep(const char *name);
   static ConsoleObject *createByName(const char *name);
   static ConsoleObject *createById(U32 group, U32 classType, U32 classId);
   static bool isDerivedFrom(const AbstractClassRep *rep, const AbstractClassRep *other);
   bool isClass(const AbstractClassRep *other) const { return isDerivedFrom(this, other); }
   static const Field *findField(const AbstractClassRep *rep, const char *internedName);
   /// Moves whenever the field lists may change: an answer of findField kept with it holds
   /// while it stays.
   static U64 fieldListGeneration() { return sFieldListGeneration.load(std::memory_order_relaxed); }
   const Field *findField(const char *internedName) const { return findField(this, internedName); }
   static void initialize();
   static bool isInitialized() { return initialized; }

   static U32 getClassCount(U32 group, U32 type) { return NetClassCount[group][type]; }
   static U32 getClassIdBitSize(U32 group, U32 type) { return NetClassBitSize[group][type]; }
   static AbstractClassRep *getClassByIndex(U32 group, U32 type, U32 id);

   // ---- field registration scratch list (filled while a class's init runs)
   static FieldList &sg_tempFieldList();

protected:
   static AbstractClassRep *classLinkList;
   static AbstractClassRep **classTable[NetClassGroupsCount][NetClassTypesCount];
   static U32 NetClassCount[NetClassGroupsCount][NetClassTypesCount];
   static U32 NetClassBitSize[NetClassGroupsCount][NetClassTypesCount];
   static bool initialized;

private:
   // Moves whenever the field lists may change (starts at 1, so an empty cache slot never
   // matches).
   static inline std::atomic<U64> sFieldListGeneration{1};
};

/// The record of one registered class T.
template <class T>
class ConcreteClassRep : public AbstractClassRep
{
public:
   ConcreteClassRep(const char *name, U32 netClassGroupMask, S32 netClassType, S32 netEventDir,
                    AbstractClassRep *parent)
   {
      mClassName = name;
      mClassGroupMask = netClassGroupMask;
      mClassType = netClassType;
      mNetEventDir = netEventDir;
      for (U32 i = 0; i < NetClassGroupsCount; i++)
         mClassId[i] = -1;
      parentClass = parent;
      addToRegistry(this);
   }

   ConsoleObject *create() const override { return new T; }

   void init() override
   {
      AbstractClassRep *parent = T::getParentStaticClassRep();
      AbstractClassRep *child = T::getStaticClassRep();
      if (parent && child)
         linkNamespaces(parent, child);
      T::initPersistFields();
      T::consoleInit();
   }

private:
   static void linkNamespaces(AbstractClassRep *parent, AbstractClassRep *child);
};

/// Links a class namespace under its parent's (out of line so this header needs
/// no console header).
void conObjectChainNamespaces(AbstractClassRep *parent, AbstractClassRep *child);

template <class T>
void ConcreteClassRep<T>::linkNamespaces(AbstractClassRep *parent, AbstractClassRep *child)
{
   conObjectChainNamespaces(parent, child);
}

/// The root of every registered class.
class ConsoleObject
{
public:
   typedef AbstractClassRep::SetDataNotify SetDataNotify;
   typedef AbstractClassRep::GetDataNotify GetDataNotify;

   ConsoleObject() {}
   virtual AbstractClassRep *getClassRep() const { return nullptr; }
   virtual ~ConsoleObject() {}

   ConsoleObject(const ConsoleObject &) = delete;
   ConsoleObject &operator=(const ConsoleObject &) = delete;

   /// The class name of this object's record, or "" without one.
   const char *getClassName() const;
   /// Namespace of the object's class record.
   Namespace *getClassNamespace() const;

   static AbstractClassRep *getParentStaticClassRep() { return nullptr; }
   static AbstractClassRep *getStaticClassRep() { return nullptr; }
   static void initPersistFields() {}
   static void consoleInit() {}

   static ConsoleObject *create(const char *className) { return AbstractClassRep::createByName(className); }
   static ConsoleObject *create(U32 group, U32 type, U32 id) { return AbstractClassRep::createById(group, type, id); }

   const AbstractClassRep::Field *findField(const char *internedName) const;
   const AbstractClassRep::FieldList &getFieldList() const;
   S32 getClassId(U32 netClassGroup) const;

   // ---- field registration (only while a class's init runs)
   static void addFieldWithCount(const char *name, S32 type, U32 offset, S32 elementCount,
                                 EnumTable *table = nullptr, const char *docs = nullptr);
   static void registerField(const char *name, S32 type, U32 offset, const char *docs = nullptr);
   static void addAccessorFieldWithCount(const char *name, S32 type, U32 offset,
                                         SetDataNotify setDataFn, GetDataNotify getDataFn,
                                         S32 elementCount, EnumTable *table = nullptr,
                                         const char *docs = nullptr);
   static void addAccessorField(const char *name, S32 type, U32 offset, SetDataNotify setDataFn,
                                GetDataNotify getDataFn, const char *docs = nullptr);
   static void addDeprecatedField(const char *name);
   static void beginFieldGroup(const char *groupName, const char *docs = nullptr);
   static void endFieldGroup(const char *groupName);

   // Short forms.
   static void addField(const char *name, S32 type, U32 offset, const char *docs = nullptr)
   { registerField(name, type, offset, docs); }
   static void addField(const char *name, S32 type, U32 offset, S32 elementCount,
                        EnumTable *table = nullptr, const char *docs = nullptr)
   { addFieldWithCount(name, type, offset, elementCount, table, docs); }
   static void addProtectedField(const char *name, S32 type, U32 offset, SetDataNotify setDataFn,
                                 GetDataNotify getDataFn = &AbstractClassRep::defaultGetDataFn,
                                 S32 elementCount = 1, EnumTable *table = nullptr,
                                 const char *docs = nullptr)
   { addAccessorFieldWithCount(name, type, offset, setDataFn, getDataFn, elementCount, table, docs); }
   static void addGroup(const char *groupName, const char *docs = nullptr) { beginFieldGroup(groupName, docs); }
   static void endGroup(const char *groupName) { endFieldGroup(groupName); }
};

/// dynamic_cast<T *>(obj), remembered for the last dynamic type seen here: objects of one class
/// made or added over and over are cast by one type test. (The place of a base in an object
/// depends only on the object's own class, so the remembered offset holds for all of them.)
template <class T, class From>
T *cachedDynamicCast(From *obj)
{
   if (!obj)
      return nullptr;
   thread_local const std::type_info *lastType = nullptr;
   thread_local std::ptrdiff_t lastOffset = 0;
   thread_local bool lastIsT = false;
   const std::type_info *type = &typeid(*obj);
   if (type != lastType)
   {
      T *cast = dynamic_cast<T *>(obj);
      lastType = type;
      lastIsT = cast != nullptr;
      lastOffset = cast ? reinterpret_cast<char *>(cast) - reinterpret_cast<char *>(obj) : 0;
      return cast;
   }
   return lastIsT ? reinterpret_cast<T *>(reinterpret_cast<char *>(obj) + lastOffset) : nullptr;
}

// ---- declaration / implementation macros -------------------------------------

#define DECLARE_CONOBJECT(className)                                              \
   static ConcreteClassRep<className> dynClassRep;                                \
   static AbstractClassRep *getParentStaticClassRep();                            \
   static AbstractClassRep *getStaticClassRep();                                  \
   AbstractClassRep *getClassRep() const override

#define ORV_IMPLEMENT_CLASS(className, mask, type, dir)                           \
   AbstractClassRep *className::getClassRep() const { return &className::dynClassRep; } \
   AbstractClassRep *className::getStaticClassRep() { return &dynClassRep; }      \
   AbstractClassRep *className::getParentStaticClassRep() { return Parent::getStaticClassRep(); } \
   ConcreteClassRep<className> className::dynClassRep(#className, mask, type, dir, \
                                                      className::getParentStaticClassRep())

/// A plain script class.
#define IMPLEMENT_CONOBJECT(className) ORV_IMPLEMENT_CLASS(className, 0, -1, 0)
/// A plain script class that also travels as a network object.
#define IMPLEMENT_CO_NETOBJECT_V1(className) ORV_IMPLEMENT_CLASS(className, NetClassGroupGameMask, NetClassTypeObject, 0)
/// A datablock class.
#define IMPLEMENT_CO_DATABLOCK_V1(className) ORV_IMPLEMENT_CLASS(className, NetClassGroupGameMask, NetClassTypeDataBlock, 0)
/// Network events (any direction, server to client, client to server).
#define IMPLEMENT_CO_NETEVENT_V1(className) ORV_IMPLEMENT_CLASS(className, NetClassGroupGameMask, NetClassTypeEvent, NetEventDirAny)
#define IMPLEMENT_CO_CLIENTEVENT_V1(className) ORV_IMPLEMENT_CLASS(className, NetClassGroupGameMask, NetClassTypeEvent, NetEventDirServerToClient)
#define IMPLEMENT_CO_SERVEREVENT_V1(className) ORV_IMPLEMENT_CLASS(className, NetClassGroupGameMask, NetClassTypeEvent, NetEventDirClientToServer)
