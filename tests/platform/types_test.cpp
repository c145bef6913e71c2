/*
 * Checks that the integer and floating-point typedefs have exactly the expected byte sizes.
 */
#include <gtest/gtest.h>
#include "platform/types.h"

TEST(Types, FixedWidths)
{
   EXPECT_EQ(sizeof(S8), 1u);
   EXPECT_EQ(sizeof(U16), 2u);
   EXPECT_EQ(sizeof(S32), 4u);
   EXPECT_EQ(sizeof(U32), 4u);
   EXPECT_EQ(sizeof(F32), 4u);
   EXPECT_EQ(sizeof(F64), 8u);
}
