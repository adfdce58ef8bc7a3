// What a window too small for the picture shows.
#include "platform/terminal/size_notice.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fenmoor {
namespace {

using Lines = std::vector<std::string>;

TEST(Size_notice, SaysTheSizeNeededTheSizeNowAndHowToLeave) {
    EXPECT_EQ(size_notice(80, 24),
              (Lines{"Fenmoor needs a window of at least 80x25; this one is 80x24.", "",
                     "Make it larger to read on, or press Ctrl-C to leave."}));
}

TEST(Size_notice, FitsANarrowWindowWithoutBreakingWords) {
    Lines lines = size_notice(24, 12);
    EXPECT_EQ(lines, (Lines{"Fenmoor needs a window", "of at least 80x25; this", "one is 24x12.",
                            "", "Make it larger to read", "on, or press Ctrl-C to", "leave."}));
}

TEST(Size_notice, AWordLongerThanTheWindowStandsAlone) {
    EXPECT_EQ(wrapped("a longish word", 4), (Lines{"a", "longish", "word"}));
    EXPECT_EQ(wrapped("", 10), Lines{});
}

}  // namespace
}  // namespace fenmoor
