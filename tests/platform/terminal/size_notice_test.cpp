// What a window too small for the picture shows, and the room it is asked to grow to first.
#include "platform/terminal/size_notice.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/window_request.hpp"

namespace fenmoor {
namespace {

using Lines = std::vector<std::string>;

TEST(Size_notice, SaysTheSizeNeededTheSizeNowAndHowToLeave) {
    EXPECT_EQ(size_notice(80, 24),
              (Lines{"Fenmoor needs a window of at least 80x25; this one is 80x24.", "",
                     "Make it larger to read on, or press Ctrl-C to leave.", "",
                     "fenmoor --plain reads the work line by line in any window."}));
}

TEST(Size_notice, FitsANarrowWindowWithoutBreakingWords) {
    Lines lines = size_notice(24, 12);
    EXPECT_EQ(lines, (Lines{"Fenmoor needs a window", "of at least 80x25; this", "one is 24x12.",
                            "", "Make it larger to read", "on, or press Ctrl-C to", "leave.", "",
                            "fenmoor --plain reads", "the work line by line in", "any window."}));
}

TEST(Window_request, GrowsOnlyTheSidesThatAreShort) {
    struct Case {
        Window_size window;
        std::optional<Window_size> asked;
    };
    for (const Case& c :
         {Case{{80, 24}, Window_size{80, 25}}, Case{{132, 24}, Window_size{132, 25}},
          Case{{60, 40}, Window_size{80, 40}}, Case{{10, 5}, Window_size{80, 25}},
          Case{{80, 25}, std::nullopt}, Case{{200, 60}, std::nullopt}}) {
        EXPECT_EQ(room_to_ask_for(c.window), c.asked) << c.window.columns << "x" << c.window.rows;
    }
    EXPECT_EQ(window_size_request({80, 25}), "\x1b[8;25;80t");
}

TEST(Size_notice, AWordLongerThanTheWindowStandsAlone) {
    EXPECT_EQ(wrapped("a longish word", 4), (Lines{"a", "longish", "word"}));
    EXPECT_EQ(wrapped("", 10), Lines{});
}

}  // namespace
}  // namespace fenmoor
