#include "platform/view/View.h"
#include <gtest/gtest.h>
TEST(View, Placeholder) { auto v = plat::View::make(QRectF(0,0,10,10)); EXPECT_EQ(v->frame(), QRectF(0,0,10,10)); }
