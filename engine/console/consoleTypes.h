#pragma once
// Console value types: conversion between script text and typed engine memory.
//
// Each type is one static ConsoleBaseType instance with a numeric id stored in a global
// id variable (TypeS32, TypeString ...). Field tables and bound variables name a type by
// that id; Con::setTypedValue / Con::getTypedValue look the type up and call it.
//
// Declaring a type in a header:    DefineConsoleType(TypePoint2F)
// Defining it in a .cpp:           ConsoleType(point2F, TypePoint2F, sizeof(Point2F))
//                                  ConsoleGetType(TypePoint2F) { ... return text; }
//                                  ConsoleSetType(TypePoint2F) { ... uses dptr, argc, argv }
// Datablock pointers:              DatablockConsoleType(className, TypeXPtr, sizeof(void*), className)
#include "console/console.h"

class ConsoleBaseType
{
protected:
   ConsoleBaseType* mListNext;
   S32 mTypeID;
   dsize_t mTypeSize;
   const char* mTypeName;
   const char* mInspectorFieldType;

   static ConsoleBaseType* smListHead;
   static S32 smConsoleTypeCount;
   static ConsoleBaseType** smTypeLookup;

public:
   ConsoleBaseType(const S32 size, S32* idPtr, const char* aTypeName);

   // Slot order: setData, getData, getTypeClassName, isDatablock, prepData.
   virtual void setData(void* dptr, S32 argc, const char** argv, EnumTable* tbl, U32 flag) = 0;
   virtual const char* getData(void* dptr, EnumTable* tbl, U32 flag) = 0;
   virtual const char* getTypeClassName() = 0;
   virtual bool isDatablock() { return false; }
   virtual const char* prepData(const char* data, char* buffer, U32 bufferLen)
   {
      (void)buffer;
      (void)bufferLen;
      return data;
   }

   static ConsoleBaseType* getListHead() { return smListHead; }
   ConsoleBaseType* getListNext() const { return mListNext; }

   // Builds the id-indexed table (called by Con::startUp).
   static void initialize();
   // The type of an id; null for an id no type has.
   static ConsoleBaseType* typeForId(const S32 typeID);
   static S32 getTypeCount() { return smConsoleTypeCount; }

   S32 getTypeID() const { return mTypeID; }
   dsize_t getTypeSize() const { return mTypeSize; }
   const char* getTypeName() const { return mTypeName; }

   // Name of the inspector field class that edits this type (null by default).
   const char*& inspectorFieldType() { return mInspectorFieldType; }
   void setInspectorFieldType(const char* type) { mInspectorFieldType = type; }
   const char* getInspectorFieldType() const { return mInspectorFieldType; }
};

#define DefineConsoleType(type) extern S32 type;

#define ConsoleType(typeName, type, size)                                                    \
   class ConsoleType##type : public ConsoleBaseType                                          \
   {                                                                                         \
   public:                                                                                   \
      ConsoleType##type(const S32 aSize, S32* idPtr, const char* aTypeName)                  \
         : ConsoleBaseType(aSize, idPtr, aTypeName) {}                                       \
      void setData(void* dptr, S32 argc, const char** argv, EnumTable* tbl, U32 flag) override; \
      const char* getData(void* dptr, EnumTable* tbl, U32 flag) override;                    \
      const char* getTypeClassName() override { return #typeName; }                          \
   };                                                                                        \
   S32 type = -1;                                                                            \
   ConsoleType##type gConsoleType##type##Instance(size, &type, #type);

#define ConsolePrepType(typeName, type, size)                                                \
   class ConsoleType##type : public ConsoleBaseType                                          \
   {                                                                                         \
   public:                                                                                   \
      ConsoleType##type(const S32 aSize, S32* idPtr, const char* aTypeName)                  \
         : ConsoleBaseType(aSize, idPtr, aTypeName) {}                                       \
      void setData(void* dptr, S32 argc, const char** argv, EnumTable* tbl, U32 flag) override; \
      const char* getData(void* dptr, EnumTable* tbl, U32 flag) override;                    \
      const char* getTypeClassName() override { return #typeName; }                          \
      const char* prepData(const char* data, char* buffer, U32 bufferLen) override;          \
   };                                                                                        \
   S32 type = -1;                                                                            \
   ConsoleType##type gConsoleType##type##Instance(size, &type, #type);

#define DatablockConsoleType(typeName, type, size, className)                                \
   class ConsoleType##type : public ConsoleBaseType                                          \
   {                                                                                         \
   public:                                                                                   \
      ConsoleType##type(const S32 aSize, S32* idPtr, const char* aTypeName)                  \
         : ConsoleBaseType(aSize, idPtr, aTypeName) {}                                       \
      void setData(void* dptr, S32 argc, const char** argv, EnumTable* tbl, U32 flag) override; \
      const char* getData(void* dptr, EnumTable* tbl, U32 flag) override;                    \
      const char* getTypeClassName() override { return #className; }                         \
      bool isDatablock() override { return true; }                                           \
   };                                                                                        \
   S32 type = -1;                                                                            \
   ConsoleType##type gConsoleType##type##Instance(size, &type, #type);

#define ConsoleSetType(type) \
   void ConsoleType##type::setData([[maybe_unused]] void* dptr, [[maybe_unused]] S32 argc, \
                                   [[maybe_unused]] const char** argv,                     \
                                   [[maybe_unused]] EnumTable* tbl, [[maybe_unused]] U32 flag)

#define ConsoleGetType(type) \
   const char* ConsoleType##type::getData([[maybe_unused]] void* dptr,            \
                                          [[maybe_unused]] EnumTable* tbl,        \
                                          [[maybe_unused]] U32 flag)

#define ConsoleProcessData(type) \
   const char* ConsoleType##type::prepData(const char* data, char* buffer, U32 bufferSz)

// The basic types. Pointer-sized values (strings, object pointers) take 8 bytes here.
DefineConsoleType(TypeString)
DefineConsoleType(TypeCaseString)
DefineConsoleType(TypeFilename)
DefineConsoleType(TypeS8)
DefineConsoleType(TypeS32)
DefineConsoleType(TypeF32)
DefineConsoleType(TypeBool)
DefineConsoleType(TypeEnum)
DefineConsoleType(TypeFlag)
DefineConsoleType(TypeColorF)
DefineConsoleType(TypeColorI)
DefineConsoleType(TypeSimObjectPtr)
DefineConsoleType(TypeSimObjectName)
DefineConsoleType(TypeS32Vector)
DefineConsoleType(TypeF32Vector)
DefineConsoleType(TypeBoolVector)

namespace Platform
{
   // Replaces every backslash of a writable text by '/', in place.
   void forwardSlashes(char* str);
}
