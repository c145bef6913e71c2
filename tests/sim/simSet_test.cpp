// Sets, groups, paths and the lookup of objects.
#include <gtest/gtest.h>
#include <algorithm>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/stringTable.h"
#include "simTestClasses.h"

namespace
{
   template <class T> T *make(const char *name = nullptr)
   {
      T *o = new T;
      if (name)
         o->assignName(name);
      EXPECT_TRUE(o->registerObject());
      return o;
   }
}

TEST(SimSetBasics, MembershipAndOrder)
{
   SimSet *set = make<SimSet>();
   SimObject *a = make<SimObject>(), *b = make<SimObject>(), *c = make<SimObject>();
   set->addObject(a);
   set->addObject(b);
   set->addObject(c);
   set->addObject(a);  // already a member
   EXPECT_EQ(set->size(), 3);

   struct Case { SimObject *obj, *target; bool ok; const char *order; };
   std::string names = "abc";
   auto order = [&]() {
      std::string s;
      for (SimObject *o : *set)
         s += o == a ? 'a' : o == b ? 'b' : 'c';
      return s;
   };
   SimObject *stranger = make<SimObject>();
   const Case cases[] = {
      {c, a, true, "cab"},        // before the first
      {c, c, true, "cab"},        // onto itself: nothing changes
      {a, stranger, false, "cab"},// target not a member
      {stranger, a, false, "cab"},// object not a member
      {c, nullptr, true, "abc"},  // to the end
      {c, nullptr, true, "abc"},  // already last
   };
   for (const Case &k : cases)
   {
      EXPECT_EQ(set->moveBefore(k.obj, k.target), k.ok);
      EXPECT_EQ(order(), k.order);
   }

   // Removal keeps the order of the others; deletion removes from every set.
   SimSet *other = make<SimSet>();
   other->addObject(b);
   set->removeMember(a);
   EXPECT_EQ(order(), "bc");
   b->deleteObject();
   EXPECT_EQ(order(), "c");
   EXPECT_EQ(other->size(), 0);

   a->deleteObject();
   c->deleteObject();
   stranger->deleteObject();
   set->deleteObject();
   other->deleteObject();
}

TEST(SimSetBasics, GroupsOwnTheirMembers)
{
   SimGroup *g1 = make<SimGroup>(), *g2 = make<SimGroup>();
   SimSet *set = make<SimSet>();
   SimObject *o = make<SimObject>("OwnedThing");
   g1->addObject(o);
   set->addObject(o);
   EXPECT_EQ(o->getGroup(), g1);
   g2->addObject(o);
   EXPECT_EQ(o->getGroup(), g2);
   EXPECT_FALSE(g1->isMember(o));
   EXPECT_TRUE(set->isMember(o));
   EXPECT_EQ(g2->findObject(internString("OwnedThing")), o);
   EXPECT_EQ(g1->findObject(internString("OwnedThing")), nullptr);

   // Clearing a group leaves the children registered and without group.
   g2->removeAll();
   EXPECT_EQ(o->getGroup(), nullptr);
   EXPECT_EQ(Sim::findObjectById(o->getId()), o);

   // Deleting a group deletes its members.
   g2->addObject(o);
   SimObjectId id = o->getId();
   g2->deleteObject();
   EXPECT_EQ(Sim::findObjectById(id), nullptr);
   EXPECT_EQ(set->size(), 0);
   g1->deleteObject();
   set->deleteObject();
}

TEST(SimGroupRemoval, MembersLeaveFromAnywhereInOrder)
{
   // Members leave a group from its middle, its front, its end and after a reorder (their
   // slots then stale); every walk of the list sees the others in order and no gap.
   SimGroup *g = make<SimGroup>();
   std::vector<SimObject *> kids, kept, removed;
   for (int i = 0; i < 200; i++)
   {
      kids.push_back(make<SimObject>());
      g->addObject(kids.back());
   }
   auto inOrder = [&]() {
      std::vector<SimObject *> seen(g->begin(), g->end()), byIndex;
      for (S32 i = 0; i < g->size(); i++)
         byIndex.push_back(g->at(i));
      return seen == kept && byIndex == kept && g->last() == kept.back();
   };
   g->moveBefore(kids[150], kids[10]);
   for (int i = 0; i < 200; i++)
   {
      if (i % 3 == 1 || i == 0 || i == 150 || i == 199)
      {
         if (i % 2)
            kids[i]->deleteObject();
         else
         {
            g->removeMember(kids[i]);
            removed.push_back(kids[i]);
         }
      }
      else
         kept.push_back(kids[i]);
   }
   EXPECT_TRUE(inOrder());
   EXPECT_EQ(kids[150]->getGroup(), nullptr);
   // New members go after the survivors; a group with gaps deletes its members.
   kept.push_back(make<SimObject>());
   g->addObject(kept.back());
   EXPECT_TRUE(inOrder());
   g->removeMember(kept[5]);
   removed.push_back(kept[5]);
   SimObjectId last = kept.back()->getId();
   g->deleteObject();
   EXPECT_EQ(Sim::findObjectById(last), nullptr);
   for (SimObject *o : removed)
   {
      EXPECT_EQ(o->getGroup(), nullptr);
      o->deleteObject();
   }
}

TEST(SimSetCycles, RefusedOrSurvived)
{
   SimGroup *outer = make<SimGroup>(), *mid = make<SimGroup>(), *inner = make<SimGroup>();
   outer->addObject(mid);
   mid->addObject(inner);
   inner->addObject(inner);
   inner->addObject(outer);
   inner->addObject(mid);
   EXPECT_EQ(inner->size(), 0);
   EXPECT_EQ(outer->getGroup(), nullptr);
   EXPECT_EQ(mid->getGroup(), outer);

   // Sets may hold each other; walks still end.
   SimSet *a = make<SimSet>(), *b = make<SimSet>();
   a->addObject(a);
   EXPECT_EQ(a->size(), 0);
   a->addObject(b);
   b->addObject(a);
   SimObject *leaf = make<SimObject>();
   leaf->setInternalName("leafy");
   b->addObject(leaf);
   EXPECT_EQ(a->findObjectByInternalName(internString("leafy"), true), leaf);
   EXPECT_EQ(a->findObjectByInternalName(internString("nothing"), true), nullptr);
   EXPECT_TRUE(a->containsDeep(leaf));
   int n = 0;
   for (SimSetTreeIterator it(a); !it.atEnd(); ++it)
      n++;
   EXPECT_EQ(n, 2);  // b and leaf; a, reached again through b, is not walked twice

   leaf->deleteObject();
   a->deleteObject();
   b->deleteObject();
   outer->deleteObject();
}

TEST(SimGroupRemoval, ChildrenUnregisteredHighestIdFirst)
{
   SimGroup *g = make<SimGroup>();
   SimTestRemover *kids[3];
   const SimObjectId ids[3] = {91100, 91092, 91095};
   for (int i = 0; i < 3; i++)
   {
      kids[i] = new SimTestRemover;
      ASSERT_TRUE(kids[i]->registerObject(ids[i]));
      g->addObject(kids[i]);
   }
   SimTestRemover::sRemoved.clear();
   g->deleteObject();
   EXPECT_EQ(SimTestRemover::sRemoved, (std::vector<U32>{91100, 91095, 91092}));
}

TEST(SimGroupRemoval, ChildDeletingSiblingsDuringRemoval)
{
   // Every child deletes all the others while it is removed; under the address
   // sanitizer this shows any walk over a freed member.
   SimGroup *g = make<SimGroup>();
   std::vector<SimTestRemover *> kids;
   for (int i = 0; i < 6; i++)
   {
      SimTestRemover *k = make<SimTestRemover>();
      g->addObject(k);
      kids.push_back(k);
   }
   for (SimTestRemover *k : kids)
   {
      for (SimTestRemover *other : kids)
         k->mDeleteOnRemove.push_back(other->getId());
      k->mDeleteOnRemove.push_back(g->getId());
   }
   std::vector<SimObjectId> ids;
   for (SimTestRemover *k : kids)
      ids.push_back(k->getId());
   SimObjectId gid = g->getId();
   g->deleteObject();
   EXPECT_EQ(Sim::findObjectById(gid), nullptr);
   for (SimObjectId id : ids)
      EXPECT_EQ(Sim::findObjectById(id), nullptr);

   // The same when a member of a plain set deletes the set's other members.
   SimSet *set = make<SimSet>();
   SimTestRemover *a = make<SimTestRemover>(), *b = make<SimTestRemover>();
   set->addObject(a);
   set->addObject(b);
   SimObjectId bid = b->getId(), sid = set->getId();
   a->mDeleteOnRemove = {bid, sid};
   a->deleteObject();
   EXPECT_EQ(Sim::findObjectById(bid), nullptr);
   EXPECT_EQ(Sim::findObjectById(sid), nullptr);
}

TEST(SimResolve, NamesIdsAndPaths)
{
   SimGroup *gui = Sim::getGuiGroup();
   ASSERT_NE(gui, nullptr);
   SimGroup *menu = make<SimGroup>("ResolveMenu");
   gui->addObject(menu);
   SimObject *button = make<SimObject>("ResolveButton");
   menu->addObject(button);

   std::string idPath = std::to_string(gui->getId()) + "/ResolveMenu";
   struct Case { std::string text; SimObject *expect; };
   const Case cases[] = {
      {"/GuiGroup/ResolveMenu", menu},
      {"/GuiGroup/ResolveMenu/ResolveButton", button},
      {"GuiGroup/ResolveMenu/ResolveButton", button},
      {idPath, menu},
      {std::to_string(button->getId()), button},
      {"resolvebutton", button},
      {"/ResolveMenu", nullptr},          // not a direct child of the root
      {"/GuiGroup/ResolveButton", nullptr},
      {"4294967295", Sim::getRootGroup()},
      {"NeverInternedNameXyzzy", nullptr},
      {"", nullptr},
   };
   for (const Case &c : cases)
      EXPECT_EQ(Sim::resolveObject(c.text.c_str()), c.expect) << c.text;
   EXPECT_EQ(StringTable->lookup("NeverInternedNameXyzzy"), nullptr);
   EXPECT_EQ(Sim::resolveObject(nullptr), nullptr);

   menu->deleteObject();
   EXPECT_EQ(Sim::resolveObject("ResolveButton"), nullptr);
}

TEST(SimResolve, StartUpObjects)
{
   const char *named[] = {"RootGroup", "ActiveActionMapSet", "GhostAlwaysSet", "LightSet",
                          "WayPointSet", "fxReplicatorSet", "fxFoliageSet", "ActionMapGroup",
                          "ClientGroup", "GuiGroup", "GuiDataGroup", "TCPGroup",
                          "ClientConnectionGroup", "ChunkFileGroup", "BehaviorSet", "DataBlockGroup"};
   SimObjectId expect = DynamicObjectIdFirst;
   for (const char *name : named)
   {
      SimObject *o = Sim::resolveObject(name);
      ASSERT_NE(o, nullptr) << name;
      if (o == Sim::getRootGroup())
         EXPECT_EQ(o->getId(), 0xFFFFFFFFu);
      else
      {
         EXPECT_EQ(o->getId(), expect++) << name;
         EXPECT_EQ(o->getGroup(), Sim::getRootGroup());
      }
   }
}

TEST(SimSetModel, OperationsMatchAPlainList)
{
   // Random operations on two sets and two groups, each beside a plain list of what it
   // should hold; the lists cross the short-list length often, so members leave both by
   // closing up and by leaving gaps. After every step each set must read as its list, by
   // place, by iteration and by membership.
   enum { Pool = 90, Steps = 6000 };
   SimSet *sets[4] = {make<SimSet>(), make<SimSet>(), make<SimGroup>(), make<SimGroup>()};
   std::vector<SimObject *> model[4];
   std::vector<SimObject *> pool;
   for (int i = 0; i < Pool; i++)
      pool.push_back(make<SimObject>());
   U32 seed = 12345;
   auto next = [&](U32 n) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % n;
   };
   auto place = [](std::vector<SimObject *> &list, SimObject *obj) {
      return std::find(list.begin(), list.end(), obj);
   };
   auto drop = [&](int s, SimObject *obj) {
      auto it = place(model[s], obj);
      if (it != model[s].end())
         model[s].erase(it);
   };
   auto matches = [&](int s) {
      SimSet *set = sets[s];
      // By place first, from the front: places before a gap left by the last step are read
      // while the gap is still open.
      std::vector<SimObject *> byIndex;
      for (S32 i = 0; i < set->size(); i++)
         byIndex.push_back(set->at(i));
      std::vector<SimObject *> walked(set->begin(), set->end());
      if (walked != model[s] || byIndex != model[s] || set->empty() != model[s].empty())
         return false;
      for (SimObject *obj : pool)
      {
         const auto it = place(model[s], obj);
         const S32 expect = it == model[s].end() ? -1 : S32(it - model[s].begin());
         if (set->isMember(obj) != (expect >= 0) || set->memberIndexFrom(obj, 0) != expect)
            return false;
      }
      return true;
   };
   for (int step = 0; step < Steps; step++)
   {
      const int s = (int)next(4);
      const bool group = s >= 2;
      SimSet *set = sets[s];
      SimObject *obj = pool[next(Pool)];
      SimObject *target = pool[next(Pool)];
      const U32 op = next(100);
      if (op < 45)
      {
         set->addObject(obj);
         if (group)
            drop(5 - s, obj);  // an object leaves its other group
         if (place(model[s], obj) == model[s].end())
            model[s].push_back(obj);
      }
      else if (op < 75)
      {
         set->removeMember(obj);
         drop(s, obj);
      }
      else if (op < 85)
      {
         const bool inModel = place(model[s], obj) != model[s].end();
         const bool targetIn = place(model[s], target) != model[s].end();
         SimObject *to = op < 80 ? target : nullptr;
         const bool ok = inModel && (!to || targetIn || to == obj);
         EXPECT_EQ(set->moveBefore(obj, to), ok) << step;
         if (ok && to != obj)
         {
            drop(s, obj);
            model[s].insert(to ? place(model[s], to) : model[s].end(), obj);
         }
      }
      else if (op < 90 && !group)
      {
         set->pushObject(obj);
         drop(s, obj);
         model[s].push_back(obj);
      }
      else if (op < 93 && !group)
      {
         set->popObject();
         if (!model[s].empty())
            model[s].pop_back();
      }
      else if (op < 99)
      {
         // Deleted, the object leaves every set; a fresh one takes its place in the pool.
         obj->deleteObject();
         for (int k = 0; k < 4; k++)
            drop(k, obj);
         *std::find(pool.begin(), pool.end(), obj) = make<SimObject>();
      }
      else if (!group)
      {
         set->removeAll();
         model[s].clear();
      }
      ASSERT_TRUE(matches(s)) << "step " << step << ", set " << s << ", operation " << op;
   }
   for (int s = 0; s < 4; s++)
      EXPECT_TRUE(matches(s)) << s;
   // A set deleted while its members live on leaves nothing behind: a set made next holds
   // them, in its own order, and lets them go from anywhere.
   sets[0]->deleteObject();
   sets[0] = make<SimSet>();
   model[0].clear();
   for (size_t i = 0; i < pool.size(); i++)
   {
      sets[0]->addObject(pool[pool.size() - 1 - i]);
      model[0].push_back(pool[pool.size() - 1 - i]);
   }
   for (size_t i = 0; i < pool.size(); i += 3)
   {
      sets[0]->removeMember(pool[i]);
      drop(0, pool[i]);
   }
   EXPECT_TRUE(matches(0));
   std::vector<SimObjectId> ids;
   for (SimObject *obj : pool)
      ids.push_back(obj->getId());
   for (SimSet *set : sets)
      set->deleteObject();
   for (SimObjectId id : ids)
      if (SimObject *obj = Sim::findObjectById(id))
         obj->deleteObject();
}

TEST(SimSetModel, MembershipTakesConstantSteps)
{
   // Joining, testing and leaving a large set or group takes a few steps per member, from
   // whichever place the member leaves.
   for (bool group : {false, true})
   {
      SimSet *set = group ? make<SimGroup>() : make<SimSet>();
      std::vector<SimObject *> members;
      const U64 before = SimSet::smMemberSearchSteps;
      for (int i = 0; i < 20000; i++)
      {
         members.push_back(make<SimObject>());
         set->addObject(members.back());
      }
      for (size_t i = 0; i < members.size(); i += 2)
         EXPECT_TRUE(set->isMember(members[i]));
      for (size_t i = members.size() / 2; i < members.size(); i += 2)
         set->removeMember(members[i]);
      for (size_t i = 0; i < members.size() / 2; i += 2)
         members[i]->deleteObject();
      const U64 steps = SimSet::smMemberSearchSteps - before;
      EXPECT_LE(steps, U64(8) * 20000) << group;
      EXPECT_EQ(set->size(), 10000) << group;
      EXPECT_EQ(set->at(0), members[1]) << group;
      EXPECT_EQ(set->last(), members[members.size() - 1]) << group;
      set->deleteObject();
      for (size_t i = members.size() / 2; i < members.size(); i += 2)
         members[i]->deleteObject();
      if (!group)
         for (size_t i = 1; i < members.size(); i += 2)
            members[i]->deleteObject();
   }
}

TEST(SimSetLock, RecursiveForItsHolderExclusiveAcrossThreads)
{
   SimSetLock lock;
   // The holder takes it again; it is free once each taking is left.
   lock.lock();
   lock.lock();
   lock.unlock();
   lock.unlock();
   // Two threads counting under it lose no step (the count is a plain integer).
   U32 count = 0;
   const U32 steps = 20000;
   auto work = [&] {
      for (U32 i = 0; i < steps; i++)
      {
         std::lock_guard<SimSetLock> outer(lock);
         std::lock_guard<SimSetLock> inner(lock);
         count++;
      }
   };
   std::thread other(work);
   work();
   other.join();
   EXPECT_EQ(count, 2 * steps);
}
