#pragma once
// A driver that keeps every posted record instead of running it.
#include "platform/gameInterface.h"

#include <vector>

class RecordingDriver : public GameInterface
{
public:
   std::vector<std::vector<U8>> records;

   void queueEvent(const Event* event) override
   {
      const U8* p = reinterpret_cast<const U8*>(event);
      records.emplace_back(p, p + event->size);
   }

   /// The input records, optionally only those of one object type.
   std::vector<InputEvent> inputs(U16 objType = 0) const
   {
      std::vector<InputEvent> out;
      for (const auto& r : records)
      {
         const InputEvent* e = reinterpret_cast<const InputEvent*>(r.data());
         if (e->type == InputEventType && (!objType || e->objType == objType))
            out.push_back(*e);
      }
      return out;
   }

   std::vector<MouseMoveEvent> moves() const
   {
      std::vector<MouseMoveEvent> out;
      for (const auto& r : records)
         if (reinterpret_cast<const Event*>(r.data())->type == MouseMoveEventType)
            out.push_back(*reinterpret_cast<const MouseMoveEvent*>(r.data()));
      return out;
   }
};
