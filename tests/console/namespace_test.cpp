/*
 * Builds small namespace chains and package layers and checks lookups, link counts, argument
 * limits and the exact text printed when a request is refused. Names given to find, lookup and
 * addCommand are interned first. Namespaces, their entries and the active packages outlive a
 * single test, so each test uses names of its own and both package tests end with no package
 * active. A PrintCapture made ahead of the refused calls collects what they print.
 */
#include <gtest/gtest.h>

#include "consoleTestUtil.h"

namespace
{
StringTableEntry ste(const char* s) { return StringTable->insert(s); }

const char* retA(SimObject*, S32, const char**) { return "A"; }
const char* retB(SimObject*, S32, const char**) { return "B"; }
const char* retC(SimObject*, S32, const char**) { return "C"; }
const char* retBase(SimObject*, S32, const char**) { return "base"; }
// The count includes the function name, so a call with one argument gives 2, which the caller sees
// as the text "2".
S32 retArgc(SimObject*, S32 argc, const char**) { return argc; }

// The name itself is element 0, so a call without arguments still has a count of 1.
const char* callGlobal(const char* name)
{
   const char* argv[] = {name};
   return Con::executeFunction(1, argv);
}
}

TEST(Namespace, LookupFollowsParentsAndClosestWins)
{
   ensureConsole();
   Namespace* parent = Namespace::find(ste("NsTestParent"));
   Namespace* child = Namespace::find(ste("NsTestChild"));
   parent->addCommand(ste("onlyParent"), retA, "", 0, 0);
   parent->addCommand(ste("both"), retA, "", 0, 0);
   child->addCommand(ste("both"), retB, "", 0, 0);
   ASSERT_TRUE(child->linkTo(parent));

   ASSERT_NE(child->lookup(ste("onlyParent")), nullptr);
   EXPECT_EQ(child->lookup(ste("onlyParent"))->mNamespace, parent);
   EXPECT_EQ(child->lookup(ste("both"))->mNamespace, child);
   EXPECT_EQ(child->lookup(ste("missing")), nullptr);

   // Redefinition replaces the entry in place.
   Namespace::Entry* before = child->lookup(ste("both"));
   child->addCommand(ste("both"), retC, "", 0, 0);
   // The same pointer must come back with the new callback, so an entry found earlier stays usable
   // after a redefinition.
   EXPECT_EQ(child->lookup(ste("both")), before);
   EXPECT_EQ(before->cb.mStringCallbackFunc, &retC);

   std::vector<Namespace::Entry*> list;
   child->getEntryList(&list);
   // Three definitions were added, but the child's "both" hides the parent's, which leaves two
   // entries.
   ASSERT_EQ(list.size(), 2u);
   EXPECT_STREQ(list[0]->mFunctionName, "both");
   EXPECT_STREQ(list[1]->mFunctionName, "onlyParent");
}

TEST(Namespace, LinkCountsAndConflicts)
{
   ensureConsole();
   Namespace* a = Namespace::find(ste("NsLinkA"));
   Namespace* b = Namespace::find(ste("NsLinkB"));
   Namespace* c = Namespace::find(ste("NsLinkC"));
   EXPECT_TRUE(c->linkTo(a));
   // Linking again to the same parent succeeds and raises the count, here from 1 to 2.
   EXPECT_TRUE(c->linkTo(a));
   EXPECT_EQ(c->mRefCountToParent, 2u);

   PrintCapture cap;
   EXPECT_FALSE(c->linkTo(b));
   EXPECT_EQ(cap.all(), "Error: cannot change namespace parent linkage of NsLinkC from NsLinkA to NsLinkB.\n");

   // Each unlink takes one link back. With a count of 2 the parent is still set after the first
   // call and cleared by the second.
   EXPECT_TRUE(c->unlinkClass(a));
   EXPECT_EQ(c->mParent, a);
   EXPECT_TRUE(c->unlinkClass(a));
   EXPECT_EQ(c->mParent, nullptr);

   c->linkTo(a);
   PrintCapture cap2;
   EXPECT_FALSE(c->unlinkClass(b));
   EXPECT_EQ(cap2.all(), "Namespace::unlinkClass - cannot unlink namespace parent linkage for NsLinkC for NsLinkA.\n");
}

// A namespace never becomes its own ancestor, directly or through its parents; the link is
// refused and the chain stays as it was, so walks up the parents end.
TEST(Namespace, LinksThatCloseACycleAreRefused)
{
   ensureConsole();
   Namespace* top = Namespace::find(ste("NsCycleTop"));
   Namespace* mid = Namespace::find(ste("NsCycleMid"));
   Namespace* low = Namespace::find(ste("NsCycleLow"));
   ASSERT_TRUE(mid->linkTo(top));
   ASSERT_TRUE(low->linkTo(mid));
   struct Case { Namespace* child; Namespace* parent; };
   // With low under mid under top, the three cases would close loops of one, two and three
   // namespaces. top has no parent before or after each attempt, and its count stays 0.
   for (Case c : { Case{ top, top }, Case{ top, mid }, Case{ top, low } })
   {
      PrintCapture cap;
      EXPECT_FALSE(c.child->linkTo(c.parent));
      EXPECT_EQ(cap.all(), std::string("Error: cannot link namespace NsCycleTop under ") + c.parent->mName +
                              ": NsCycleTop is already one of its parents.\n");
      EXPECT_EQ(top->mParent, nullptr);
      EXPECT_EQ(top->mRefCountToParent, 0u);
   }
   // The entry sits at the bottom of the chain: the search from top must end without it, while low
   // finds its own.
   low->addCommand(ste("cycleProbe"), retA, "", 0, 0);
   EXPECT_EQ(top->lookup(ste("cycleProbe")), nullptr);
   EXPECT_NE(low->lookup(ste("cycleProbe")), nullptr);
}

TEST(Namespace, NativeCallsCheckArgumentCounts)
{
   ensureConsole();
   // Both limits count the name: 2 to 3 elements mean one required and one optional argument.
   Namespace::global()->addCommand(ste("nsArgTest"), retArgc, "nsArgTest(a, b)", 2, 3);
   PrintCapture cap;
   const char* argv[] = {"nsArgTest", "1", "2", "3"};
   EXPECT_STREQ(Con::executeFunction(2, argv), "2");
   EXPECT_STREQ(Con::executeFunction(3, argv), "3");
   // Nothing has been printed so far, so the text checked below comes from the two refused calls
   // alone, one with too few elements and one with too many.
   EXPECT_EQ(cap.all(), "");
   EXPECT_STREQ(Con::executeFunction(1, argv), "");
   EXPECT_STREQ(Con::executeFunction(4, argv), "");
   EXPECT_EQ(cap.all(), "::nsArgTest - wrong number of arguments.\nusage: nsArgTest(a, b)\n"
                        "::nsArgTest - wrong number of arguments.\nusage: nsArgTest(a, b)\n");
   PrintCapture cap2;
   EXPECT_STREQ(callGlobal("noSuchFunctionAnywhere"), "");
   EXPECT_EQ(cap2.all(), "noSuchFunctionAnywhere: Unknown command.\n");
   ASSERT_EQ(cap2.lines().size(), 1u);
   EXPECT_EQ(cap2.lines()[0].first, (U32)ConsoleLogEntry::Warning);
}

TEST(Namespace, GroupMarkersTakeTheOpeningUsage)
{
   ensureConsole();
   Namespace* ns = Namespace::find(ste("NsGroups"));
   ns->markGroup("Grp", "Group usage.");
   // A null usage closes the group; its marker still reports the text given when the group was
   // opened.
   ns->markGroup("Grp", nullptr);
   std::vector<Namespace::Entry*> list;
   ns->getEntryList(&list);
   ASSERT_EQ(list.size(), 2u);
   for (Namespace::Entry* e : list)
   {
      EXPECT_EQ(e->mType, Namespace::Entry::GroupMarker);
      EXPECT_STREQ(e->mUsage, "Group usage.");
      EXPECT_EQ(e->mMinArgs, -1);
      EXPECT_EQ(e->mMaxArgs, -2);
      EXPECT_EQ(std::string(e->mFunctionName).rfind("Grp_", 0), 0u);
   }
}

TEST(Packages, LayerOverTheGlobalNamespaceAndUnwindInOrder)
{
   ensureConsole();
   StringTableEntry f = ste("pkgTestFn");
   Namespace::global()->addCommand(f, retBase, "", 0, 0);
   // Passing the package name as the second argument keeps each definition apart from the global
   // one until that package is activated.
   Namespace::find(nullptr, ste("PkgA"))->addCommand(f, retA, "", 0, 0);
   Namespace::find(nullptr, ste("PkgB"))->addCommand(f, retB, "", 0, 0);
   Namespace::find(nullptr, ste("PkgC"))->addCommand(f, retC, "", 0, 0);
   EXPECT_TRUE(Namespace::isPackage(ste("PkgA")));
   EXPECT_FALSE(Namespace::isPackage(ste("PkgNone")));

   EXPECT_STREQ(callGlobal("pkgTestFn"), "base");
   Namespace::activatePackage(ste("PkgA"));
   EXPECT_STREQ(callGlobal("pkgTestFn"), "A");
   Namespace::activatePackage(ste("PkgB"));
   Namespace::activatePackage(ste("PkgC"));
   Namespace::activatePackage(ste("PkgA"));   // already active: nothing
   EXPECT_EQ(Namespace::getActivePackageCount(), 3u);
   EXPECT_STREQ(callGlobal("pkgTestFn"), "C");

   // The replaced definition sits right behind the global namespace.
   Namespace* behind = Namespace::global()->mParent;
   ASSERT_NE(behind, nullptr);
   // PkgC is on top, so the definition behind it is that of PkgB, activated just before.
   EXPECT_EQ(behind->lookup(f)->cb.mStringCallbackFunc, &retB);

   // Taking out a package also takes out those activated after it: A, B, C becomes A alone.
   Namespace::deactivatePackage(ste("PkgB"));
   EXPECT_EQ(Namespace::getActivePackageCount(), 1u);
   EXPECT_EQ(Namespace::getActivePackage(0), ste("PkgA"));
   EXPECT_STREQ(callGlobal("pkgTestFn"), "A");
   Namespace::deactivatePackage(ste("PkgB"));   // not active: ignored
   Namespace::deactivatePackage(ste("PkgA"));
   EXPECT_STREQ(callGlobal("pkgTestFn"), "base");
   EXPECT_EQ(Namespace::global()->mParent, nullptr);
}

TEST(Packages, LimitOf512)
{
   ensureConsole();
   std::vector<StringTableEntry> names;
   for (int i = 0; i < 513; i++)
      names.push_back(ste(("LimitPkg" + std::to_string(i)).c_str()));
   for (int i = 0; i < 512; i++)
      Namespace::activatePackage(names[i]);
   PrintCapture cap;
   Namespace::activatePackage(names[512]);
   EXPECT_EQ(cap.all(), "ActivatePackage(LimitPkg512) failed - Max package limit reached: 512\n");
   EXPECT_EQ(Namespace::getActivePackageCount(), 512u);
   // names[0] is the lowest layer, so removing it removes all 512. A package left active by an
   // earlier test would lie below it and make the last count 1.
   Namespace::deactivatePackage(names[0]);
   EXPECT_EQ(Namespace::getActivePackageCount(), 0u);
}
