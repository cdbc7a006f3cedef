/*
 * Checks how RKUtils' service calls behave when nothing answers them: how permission lists are
 * parsed, which calls insist on start, which texts are rejected with a log line, and what queries
 * fall back to. Most checks read the log, since a refused call leaves little else to see. The
 * service state is static and is reset around each test.
 */
#include "framework/platform/RKUtils.h"

#include "tests/support/DirectorFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RKUtilsServicesRulesTest : public engine::test::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        RKUtils::reset();
        RKUtils::resetServices();
    }
    void TearDown() override {
        RKUtils::resetServices();
        DirectorFixture::TearDown();
    }
};

TEST_F(RKUtilsServicesRulesTest, PermissionListsReadBackPieceByPiece) {
    struct Case {
        const char* text;
        std::vector<int> codes;
    };
    // An empty or non-numeric piece reads as 0, but a trailing comma opens no further piece:
    // "3,,5," gives 3, 0, 5 and "," gives a single 0.
    for (const Case& c : {Case{"3,,5,", {3, 0, 5}}, Case{"", {}}, Case{",5", {0, 5}}, Case{"7", {7}},
                          Case{"x,2", {0, 2}}, Case{",", {0}}}) {
        EXPECT_EQ(RKUtils::str2Permission(c.text), c.codes) << '"' << c.text << '"';
    }
    std::vector<int> codes = {AndroidPermissionCamera, AndroidPermissionAccessFineLocation, 12};
    EXPECT_EQ(RKUtils::str2Permission(RKUtils::permission2Str(codes)), codes);
}

TEST_F(RKUtilsServicesRulesTest, ServicesThatNeedStartEndTheProgramAndSendNothing) {
    // A missing start requests the director's end instead of aborting, so the test can carry on
    // and try a second service.
    RKUtils::showAds("unit", '5', 0, 40, 0, 0, RKAlignmentOrigin, engine::Vec2::ZERO);
    EXPECT_TRUE(logContains("RKUtils: showAds: please call ::start"));
    EXPECT_TRUE(director()->isEndRequested());
    EXPECT_EQ(RKUtils::getAdsLastPosY(), -1) << "stopped before anything was recorded";

    RKUtils::updateMoreGameData("a", true, "app");
    EXPECT_TRUE(logContains("RKUtils: updateMoreGameData: please call ::start"));
}

TEST_F(RKUtilsServicesRulesTest, NullRequiredTextsAndFieldsHoldingTheirSeparatorAreLogged) {
    RKUtils::callRating(false, nullptr, nullptr, "url", false);
    EXPECT_TRUE(logContains("RKUtils: callRating: a required text is null"));
    RKUtils::sharePhoto("/a|b.png", nullptr, nullptr);
    // Fields are joined with a separator, so one containing it would be split wrongly by the
    // receiver. The separator differs by call: '|' here, ',' for the dialog.
    EXPECT_TRUE(logContains("facebookUploadPhoto: the field \"/a|b.png\" holds the separator '|'"));
    RKUtils::showMoreGameDialog("a,b", "c");
    EXPECT_TRUE(logContains("showMoreGameDialog: the field \"a,b\" holds the separator ','"));
}

TEST_F(RKUtilsServicesRulesTest, WithoutAnAnswerQueriesReadAsNoAndDeviceClassesStayUncachedUntilKnown) {
    EXPECT_FALSE(RKUtils::isNetworkAvailable());
    // The exception among these yes or no queries, where no answer otherwise reads as false.
    EXPECT_TRUE(RKUtils::isMoreGameEnabled()) << "an empty answer counts as enabled";
    EXPECT_EQ(RKUtils::getSystemUptime(), 0);
    EXPECT_EQ(RKUtils::getAdsSize('5'), engine::Size(0, 0));
    EXPECT_EQ(RKUtils::getDeviceType(), "");
    EXPECT_FALSE(RKUtils::isSmallScreen());
}

} // namespace
