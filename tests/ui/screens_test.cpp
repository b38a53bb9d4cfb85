#include "ui/screens.h"

#include <gtest/gtest.h>

#include "case/screens/inp.h"
#include "pvt/screens/mox.h"
#include "support/ui_fixture.h"

namespace {

class ScreensTest : public ScreenTest {};

TEST_F(ScreensTest, TypedAccessFindsOnlyAMadeScreenOfThatClass) {
    EXPECT_EQ(screens.find<inp>(), nullptr) << "find must not make the screen";
    inp* input = screens.ensure<inp>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->objectName(), QString::fromLatin1(inp::kScreenName));
    EXPECT_EQ(screens.find<inp>(), input);
    EXPECT_EQ(screens.find("inp"), input);

    // A stand-in under the name is no mox: callers fall back as when there is no screen.
    stubScreen("mox");
    EXPECT_NE(screens.open("mox"), nullptr);
    EXPECT_EQ(screens.find<mox>(), nullptr);
    EXPECT_EQ(screens.ensure<mox>(), nullptr);
}

}  // namespace
