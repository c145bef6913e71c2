#pragma once
// Small registered classes used by the object-model tests.
#include "console/simBase.h"
#include <string>
#include <vector>

class SimTestObject : public SimObject
{
   typedef SimObject Parent;

public:
   S32 mValue = 0;
   S32 mTiles[3] = {0, 0, 0};
   const char *mLabel = nullptr;
   std::vector<std::string> mModified;

   DECLARE_CONOBJECT(SimTestObject);
   static void initPersistFields();
   void onStaticFieldModified(const char *fieldName, const char *) override
   {
      mModified.push_back(fieldName);
   }
};

/// Records the order in which objects are unregistered; can delete others
/// while it is being removed.
class SimTestRemover : public SimObject
{
   typedef SimObject Parent;

public:
   static std::vector<U32> sRemoved;
   std::vector<SimObjectId> mDeleteOnRemove;

   DECLARE_CONOBJECT(SimTestRemover);
   void onRemove() override;
};
