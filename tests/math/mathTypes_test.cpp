// The math console types: text written, text accepted, and the messages for bad counts.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "console/consoleTypes.h"
#include "math/mMath.h"
#include "math/mathTypes.h"

namespace
{
// Console lines caught by listen() since the last clear. The tests rely on an empty list as much
// as on a filled one.
std::vector<std::string> gMessages;
void listen(U32, const char* line) { gMessages.push_back(line); }

struct Listening : ::testing::Test
{
   void SetUp() override { gMessages.clear(); Con::addOutputListener(listen); }
   void TearDown() override { Con::removeOutputListener(listen); Con::clearLogBuffer(); }
};

std::string get(S32 type, void* data)
{
   return ConsoleBaseType::typeForId(type)->getData(data, nullptr, 0);
}

// The number of strings is the argument count the type sees: { "3 -4" } is one argument holding
// two numbers, { "7", "8" } is two arguments.
void set(S32 type, void* data, std::vector<const char*> args)
{
   ConsoleBaseType::typeForId(type)->setData(data, S32(args.size()), args.data(), nullptr, 0);
}

// Storage large enough for any of the types.
union Value
{
   // The constructor starts the union as its matrix. The tests then overwrite the bytes and pass
   // the address to a type that treats them as its own value.
   Point2I p2i; Point2F p2f; Point3F p3f; Point4F p4f; RectI ri; RectF rf; Box3F box; MatrixF mat;
   Value() : mat(true) {}
};
} // namespace

TEST_F(Listening, TextRoundTripsAndArgumentCounts)
{
   const struct
   {
      S32* type;
      const char* className;
      std::vector<const char*> args;
      // Expected text, which also pins each type's number format: Point2F prints three decimals,
      // so 1.23456 comes back as 1.235, while Point3F prints six significant digits, so 1.234567
      // comes back as 1.23457.
      const char* readBack;
   } cases[] = {
      { &TypePoint2I, "Point2I", { "3 -4" }, "3 -4" },
      { &TypePoint2I, "Point2I", { "7", "8" }, "7 8" },
      { &TypePoint2F, "Point2F", { "1.23456 2" }, "1.235 2.000" },
      { &TypePoint2F, "Point2F", { "-0.5", "4" }, "-0.500 4.000" },
      { &TypePoint3F, "Point3F", { "1.234567 2 3" }, "1.23457 2 3" },
      { &TypePoint3F, "Point3F", { "1", "2", "1e+06" }, "1 2 1e+06" },
      { &TypePoint4F, "Point4F", { "1 2 3 4" }, "1 2 3 4" },
      { &TypePoint4F, "Point4F", { "1", "2", "3", "4.5" }, "1 2 3 4.5" },
      { &TypeRectI, "RectI", { "1 2 30 40" }, "1 2 30 40" },
      { &TypeRectI, "RectI", { "-1", "-2", "3", "4" }, "-1 -2 3 4" },
      { &TypeRectF, "RectF", { "0.5 1.5 2 3" }, "0.5 1.5 2 3" },
      { &TypeRectF, "RectF", { "1", "2", "3", "4" }, "1 2 3 4" },
      { &TypeBox3F, "Box3F", { "-1 -2 -3 1 2 3" }, "-1 -2 -3 1 2 3" },
      { &TypeMatrixPosition, "MatrixPosition", { "1 2 3" }, "1 2 3" },
      { &TypeMatrixPosition, "MatrixPosition", { "1 2 3 0.5" }, "1 2 3 0.5" },
      { &TypeMatrixPosition, "MatrixPosition", { "4", "5" }, "4 5 0" },
      { &TypeMatrixRotation, "MatrixRotation", { "0 0 1 90" }, "0 0 1 90" },
      { &TypeMatrixRotation, "MatrixRotation", { "1", "0", "0", "45" }, "1 0 0 45" },
   };
   for (const auto& c : cases)
   {
      Value v;
      memset(static_cast<void*>(&v), 0, sizeof(v));
      // The matrix types replace just the position or the rotation, so the rest must already be a
      // proper matrix. Zeroed bytes alone would not be one.
      v.mat.setIdentity();
      EXPECT_STREQ(ConsoleBaseType::typeForId(*c.type)->getTypeClassName(), c.className);
      set(*c.type, &v, c.args);
      EXPECT_EQ(get(*c.type, &v), c.readBack) << c.className << " " << c.args[0];
   }
   // Nothing clears the list inside the loop, so this one check covers every row: an accepted
   // value prints no message.
   EXPECT_TRUE(gMessages.empty());
}

// A single string with fewer numbers than the type has fields is accepted, unlike a wrong number
// of arguments.
TEST_F(Listening, PartialTextKeepsTheOtherFields)
{
   Point3F p(7, 8, 9);
   set(TypePoint3F, &p, { "1 2" });
   // "1 2" supplies x and y, and z keeps its earlier 9.
   EXPECT_EQ(p, Point3F(1, 2, 9));
   RectI r(5, 6, 7, 8);
   set(TypeRectI, &r, { "1" });
   EXPECT_EQ(r, RectI(1, 6, 7, 8));
   MatrixF m(true);
   set(TypeMatrixPosition, &m, { "" }); // one argument: starts from 0 0 0 1
   EXPECT_EQ(get(TypeMatrixPosition, &m), "0 0 0");
}

TEST_F(Listening, BadCountsPrintAndKeepTheValue)
{
   const struct { S32* type; std::vector<const char*> args; const char* message; } cases[] = {
      { &TypePoint2I, { "1", "2", "3" }, "Point2I must be set as { x, y } or \"x y\"" },
      { &TypePoint2F, { "1", "2", "3" }, "Point2F must be set as { x, y } or \"x y\"" },
      { &TypePoint3F, { "1", "2" }, "Point3F must be set as { x, y, z } or \"x y z\"" },
      { &TypePoint4F, { "1", "2" }, "Point4F must be set as { x, y, z, w } or \"x y z w\"" },
      { &TypeRectI, { "1", "2" }, "RectI must be set as { x, y, w, h } or \"x y w h\"" },
      { &TypeRectF, { "1", "2", "3" }, "RectF must be set as { x, y, w, h } or \"x y w h\"" },
      { &TypeBox3F, { "1", "2" }, "Box3F must be set as \"xMin yMin zMin xMax yMax zMax\"" },
      { &TypeMatrixPosition, { "1", "2", "3", "4", "5" },
        "Matrix position must be set as { x, y, z, w } or \"x y z w\"" },
   };
   for (const auto& c : cases)
   {
      Value v;
      // A non-zero pattern makes a stray write visible, even a write of zeros. The copy taken next
      // is what the bytes must still equal after the refused set.
      memset(static_cast<void*>(&v), 0x11, sizeof(v));
      Value before = v;
      gMessages.clear();
      set(*c.type, &v, c.args);
      // This must be an ASSERT, since gMessages[0] below does not exist when nothing was printed.
      ASSERT_EQ(gMessages.size(), 1u);
      EXPECT_EQ(gMessages[0], c.message);
      EXPECT_EQ(memcmp(&v, &before, sizeof(v)), 0) << c.message;
   }

   // A bad rotation prints and leaves the identity rotation, position untouched.
   MatrixF m(EulerF(0.3f, 0.2f, 0.1f), Point3F(1, 2, 3));
   gMessages.clear();
   set(TypeMatrixRotation, &m, { "1", "2" });
   ASSERT_EQ(gMessages.size(), 1u);
   EXPECT_EQ(gMessages[0], "Matrix rotation must be set as { x, y, z, angle } or \"x y z angle\"");
   // The identity rotation has no axis of its own and reads back as the x axis with angle 0.
   EXPECT_EQ(get(TypeMatrixRotation, &m), "1 0 0 0");
   EXPECT_EQ(get(TypeMatrixPosition, &m), "1 2 3");
}
