#include "page/show_page.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_pc.hpp"
#include "screen/video.hpp"
#include "support/screen_text.hpp"

namespace fenmoor {
namespace {

using testing::attribute_at;
using testing::row_text;

struct Page_fixture : ::testing::Test {
    Headless_pc pc;
    Reader reader{pc};
    std::vector<std::uint8_t> story;

    void show(const std::string& stream) {
        story.assign(stream.begin(), stream.end());
        reader.story_text = story.data();
        reader.story_length = static_cast<std::uint16_t>(story.size());
        reader.video_base = colour_video_memory;
        show_page(reader, 0);
    }
};

TEST(End_sign_attribute, KeepsDarkBackgroundsAndStepsDownTheOthers) {
    const std::pair<std::uint16_t, std::uint16_t> cases[] = {
        {0x07, 0x0F}, {0x0F, 0x0F}, {0x17, 0x1F}, {0x3E, 0x3F},
        {0x47, 0x3F}, {0x70, 0x6F}, {0x87, 0x7F}, {0xF0, 0xEF},
    };
    for (auto [text, sign] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(end_sign_attribute(text), sign);
    }
}

TEST_F(Page_fixture, DrawsTheWholePageInTheTextAttribute) {
    reader.text_attr = 0x1E;
    show("Reeds\x0A\xFE");
    auto cells = pc.shown_cells();
    EXPECT_EQ(row_text(cells, 1, 1, 6), "Reeds ");
    EXPECT_EQ(attribute_at(cells, 1, 1), 0x1E);
    EXPECT_EQ(attribute_at(cells, 25, 80), 0x1E);
    EXPECT_EQ(reader.pages_decoded, 1u);
    EXPECT_EQ(reader.page_buffer[2000], 0);
}

TEST_F(Page_fixture, EndOfBranchSignTakesItsOwnAttributeOnlyWhenFirst) {
    reader.text_attr = 0x47;
    show("\xF0 end\xFE");
    EXPECT_EQ(testing::char_at(pc.shown_cells(), 1, 1), 0xF0);
    EXPECT_EQ(attribute_at(pc.shown_cells(), 1, 1), 0x3F);
    EXPECT_EQ(attribute_at(pc.shown_cells(), 1, 2), 0x47);

    show("x\xF0\xFE");
    EXPECT_EQ(testing::char_at(pc.shown_cells(), 1, 2), 0xF0);
    EXPECT_EQ(attribute_at(pc.shown_cells(), 1, 2), 0x47);
}

TEST_F(Page_fixture, LiteralNulEndsTheWriteAndLeavesTheRestOfTheScreen) {
    for (int cell = 0; cell < screen_cells; ++cell) {
        pc.write_video(colour_video_memory + 2 * cell, 0x4E2A);
    }
    reader.text_attr = 0x07;
    show(std::string("ab\0cd", 5) + "\xFE");
    auto cells = pc.shown_cells();
    EXPECT_EQ(row_text(cells, 1, 1, 5), "ab***");
    EXPECT_EQ(attribute_at(cells, 1, 3), 0x4E);
    EXPECT_EQ(reader.page_buffer[3], 'c');  // decoding itself went on
}

TEST_F(Page_fixture, AStoryCutShortLeavesTheRestOfThePageBlank) {
    reader.text_attr = 0x07;
    show("Peat and ");
    auto cells = pc.shown_cells();
    EXPECT_EQ(row_text(cells, 1, 1, 10), "Peat and  ");
    EXPECT_EQ(row_text(cells, 25), std::string(80, ' '));
}

}  // namespace
}  // namespace fenmoor
