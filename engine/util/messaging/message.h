#pragma once
// Message objects and the script listeners of the dispatcher.
#include "console/simBase.h"
#include "core/stringTable.h"
#include "util/messaging/dispatcher.h"

class Message : public SimObject
{
   typedef SimObject Parent;

public:
   Message();
   DECLARE_CONOBJECT(Message);
   static void initPersistFields() { Parent::initPersistFields(); }

   bool onAdd() override;
   void onRemove() override;

   /// The lowest free id of the message range (1027-1089), or -1 when all are taken.
   static S32 nextFreeMessageId();

   void addReference() { mRefCount++; }
   /// Deletes the message when no reference remains.
   void freeReference();
   /// The script class name when set, else the class name.
   const char *getType();

protected:
   S32 mRefCount;
};

class ScriptMsgListener : public SimObject, public Dispatcher::IMessageListener
{
   typedef SimObject Parent;

public:
   ScriptMsgListener();
   ~ScriptMsgListener() override;
   DECLARE_CONOBJECT(ScriptMsgListener);
   static void initPersistFields() { Parent::initPersistFields(); }

   bool onAdd() override;
   void onRemove() override;

   bool onMessageReceived(const char *queue, const char *event, const char *data) override;
   bool onMessageObjectReceived(const char *queue, Message *msg) override;
   void onAddToQueue(const char *queue) override;
   void onRemoveFromQueue(const char *queue) override;
};

class MessageForwarder : public ScriptMsgListener
{
   typedef ScriptMsgListener Parent;

public:
   MessageForwarder();
   DECLARE_CONOBJECT(MessageForwarder);
   static void initPersistFields();

   bool onMessageReceived(const char *queue, const char *event, const char *data) override;
   bool onMessageObjectReceived(const char *queue, Message *msg) override;

protected:
   const char *mToQueue;
};
