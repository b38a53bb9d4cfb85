#include <gtest/gtest.h>

#include "case/case_record.h"

TEST(CaseRecord, StartsEmpty) {
    CaseRecord r;
    EXPECT_EQ(r.nTest, 0);
    EXPECT_EQ(r.nRate, 0);
    EXPECT_EQ(r.tTest.size(), 501u);
    EXPECT_EQ(r.qOil.size(), 26u);
    EXPECT_DOUBLE_EQ(r.pTest[500], 0.0);
    EXPECT_TRUE(r.title.empty());
}
