// The story compiler on small test works (tests/storyc/fixtures/<case>/pages): what it builds
// from a good one, and how it refuses each kind of fault, naming the file, line and column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "work.hpp"

namespace fenmoor::storyc {
namespace {

const std::string fixtures = FENMOOR_FIXTURES;

Build_options test_work_options() {
    Build_options options;
    options.check_shape = false;  // the figures of the real work do not apply to these
    options.read_screens = false;
    return options;
}

std::string all_messages(const Diagnostics& diagnostics) {
    std::string text;
    for (const Diagnostic& d : diagnostics.list()) {
        text += to_string(d) + "\n";
    }
    return text;
}

TEST(Test_work, IsNumberedBreadthFirstWithTheDoorsInReadingOrder) {
    Diagnostics diagnostics;
    auto work = build_work(fixtures + "/good", test_work_options(), diagnostics);
    ASSERT_TRUE(work.has_value()) << all_messages(diagnostics);
    ASSERT_EQ(work->nodes.size(), 4u);
    EXPECT_EQ(work->nodes[0].name, "start");
    EXPECT_EQ(work->nodes[1].name, "alpha");  // its door comes first on the page, not in the header
    EXPECT_EQ(work->nodes[2].name, "beta");
    EXPECT_EQ(work->nodes[3].name, "gamma");

    const Built_node& start = work->nodes[0];
    ASSERT_EQ(start.doors.size(), 2u);
    EXPECT_EQ(start.doors[0].row, 3);
    EXPECT_EQ(start.doors[0].col, 14);
    EXPECT_EQ(start.doors[0].target, 1);
    EXPECT_EQ(start.doors[0].word, "first");
    EXPECT_EQ(start.doors[1].row, 4);
    EXPECT_EQ(start.doors[1].target, 2);
    EXPECT_EQ(start.first_word, 0);
    EXPECT_EQ(start.parent, 0);

    const Built_node& alpha = work->nodes[1];
    ASSERT_EQ(alpha.doors.size(), 1u);
    EXPECT_EQ(alpha.doors[0].row, 3);
    EXPECT_EQ(alpha.doors[0].col, 23);
    EXPECT_EQ(alpha.doors[0].target, 3);
    EXPECT_EQ(alpha.first_word, 2);
    EXPECT_EQ(work->nodes[3].parent, 1);
    EXPECT_EQ(work->nodes[3].depth, 2);
    EXPECT_EQ(work->nodes[2].first_word, 0);
}

TEST(Test_work, StoresEachPageWhereTheNextOneBegins) {
    Diagnostics diagnostics;
    auto work = build_work(fixtures + "/good", test_work_options(), diagnostics);
    ASSERT_TRUE(work.has_value()) << all_messages(diagnostics);
    std::uint32_t offset = 0;
    for (const Built_node& node : work->nodes) {
        EXPECT_EQ(node.text_offset, offset);
        Page_text page;
        Decoded_page decoded = decode_page(work->story, offset, page);
        EXPECT_EQ(page, node.text);
        offset += decoded.bytes_used;
    }
    EXPECT_EQ(offset, work->story.size());
}

TEST(Test_work, KeepsAccentedLettersAsCodePage437Bytes) {
    Diagnostics diagnostics;
    auto work = build_work(fixtures + "/good", test_work_options(), diagnostics);
    ASSERT_TRUE(work.has_value()) << all_messages(diagnostics);
    const Page_text& beta = work->nodes[2].text;
    const std::string first_row(beta.begin(), beta.begin() + 80);
    EXPECT_EQ(first_row.substr(0, 36), "\xF0 Beta ends here, with an \x8A and a \x87.");
}

struct Refusal {
    std::string name;
    std::string fixture;
    std::string file;  // under the fixture's pages/
    int line;
    int column;
    std::string words;  // part of the message
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

class Refusing : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refusing, NamesTheFileLineAndColumn) {
    const Refusal& r = GetParam();
    Diagnostics diagnostics;
    auto work = build_work(fixtures + "/" + r.fixture, test_work_options(), diagnostics);
    EXPECT_FALSE(work.has_value());
    const std::string place = fixtures + "/" + r.fixture + "/pages/" + r.file + ":" +
                              std::to_string(r.line) + ":" + std::to_string(r.column) + ": ";
    bool found = false;
    for (const Diagnostic& d : diagnostics.list()) {
        const std::string message = to_string(d);
        found =
            found || (message.rfind(place, 0) == 0 && message.find(r.words) != std::string::npos);
    }
    EXPECT_TRUE(found) << "expected " << place << "... " << r.words << "\ngot:\n"
                       << all_messages(diagnostics);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Refusing,
    ::testing::Values(
        Refusal{"DoorWordInBracesMatchingNoDoorLine", "door_word_mismatch", "start.txt", 6, 22,
                "matches no door line"},
        Refusal{"DoorLineWhoseWordIsNotInBraces", "door_word_mismatch", "start.txt", 2, 7,
                "does not stand in braces"},
        Refusal{"PageNotReached", "unreached", "lost.txt", 1, 1, "not reached"},
        Refusal{"PageReachedTwice", "reached_twice", "start.txt", 7, 26, "reached twice"},
        Refusal{"BoxDrawingCharacter", "forbidden_character", "start.txt", 4, 8, "story codes"},
        Refusal{"CharacterWithoutAGlyph", "forbidden_character", "start.txt", 5, 12, "no glyph"},
        Refusal{"Tab", "forbidden_character", "start.txt", 6, 2, "a tab"},
        Refusal{"LineLongerThan80Columns", "long_line", "start.txt", 6, 83,
                "longer than 80 columns"},
        Refusal{"TitleTooShort", "title_out_of_range", "start.txt", 1, 8, "19 to 54"},
        Refusal{"TitleWithABrace", "title_out_of_range", "end-one.txt", 1, 22, "plain ASCII"},
        Refusal{"TitleWithATrailingBlank", "title_out_of_range", "end-two.txt", 1, 38,
                "no blank at its end"},
        Refusal{"DoorAboveRowThree", "misplaced", "start.txt", 5, 3, "rows 3 to 25"},
        Refusal{"DoorLeftOfColumn14", "misplaced", "start.txt", 7, 7, "columns 14 to 72"},
        Refusal{"EndPageWithoutItsSign", "misplaced", "end-two.txt", 3, 1, "begins with the sign"},
        Refusal{"DoorToAMissingPage", "unknown_page", "start.txt", 2, 16, "there is no page"}),
    [](const auto& case_info) { return case_info.param.name; });

}  // namespace
}  // namespace fenmoor::storyc
