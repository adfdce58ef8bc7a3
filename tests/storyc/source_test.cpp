// The story compiler on small test works (tests/storyc/fixtures/<case>/pages): what it builds
// from a good one, and how it refuses each kind of fault, naming the file, line and column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "generate.hpp"
#include "page/story_checksum.hpp"
#include "platform/cp437.hpp"
#include "screen_source.hpp"
#include "support/case_name.hpp"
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

TEST(Story_checksum, IsTheCrc32OfTheBytes) {
    // Lengths that end on four bytes and on each of the three others.
    const std::pair<std::string, std::uint32_t> cases[] = {
        {"", 0u},
        {"a", 0xE8B7BE43u},
        {"abc", 0x352441C2u},
        {"abcd", 0xED82CD11u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const auto& [text, crc] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(story_checksum({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}),
                  crc);
    }
}

// Taken eight bytes at a time, the checksum must still be the bit-by-bit CRC-32 for every length
// and wherever the bytes start.
TEST(Story_checksum, AgreesWithTheBitByBitCrcAtEveryLengthAndStart) {
    auto bit_by_bit = [](std::span<const std::uint8_t> bytes) {
        std::uint32_t crc = 0xFFFFFFFFu;
        for (std::uint8_t byte : bytes) {
            crc ^= byte;
            for (int bit = 0; bit < 8; ++bit) {
                crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
            }
        }
        return crc ^ 0xFFFFFFFFu;
    };
    std::vector<std::uint8_t> bytes(80);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        bytes[at] = static_cast<std::uint8_t>(at * 37 + 11);
    }
    for (std::size_t start = 0; start < 8; ++start) {
        for (std::size_t length = 0; start + length <= bytes.size(); ++length) {
            std::span<const std::uint8_t> part(bytes.data() + start, length);
            ASSERT_EQ(story_checksum(part), bit_by_bit(part))
                << "from " << start << ", " << length << " bytes";
        }
    }
}

TEST(Test_work, TablesRecordTheStoryFilesSizeAndChecksum) {
    Diagnostics diagnostics;
    auto work = build_work(fixtures + "/good", test_work_options(), diagnostics);
    ASSERT_TRUE(work.has_value()) << all_messages(diagnostics);
    char checksum[16];
    std::snprintf(checksum, sizeof checksum, "0x%08Xu", story_checksum(work->story));
    const std::string tables = story_tables_source(*work);
    EXPECT_NE(tables.find("constexpr std::uint32_t story_file_size = " +
                          std::to_string(work->story.size()) + ";\n"),
              std::string::npos);
    EXPECT_NE(tables.find("constexpr std::uint32_t story_file_checksum = " + std::string(checksum) +
                          ";\n"),
              std::string::npos);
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
    testing::Case_name());

}  // namespace
}  // namespace fenmoor::storyc

namespace fenmoor::storyc {
namespace {

// A small map drawn in rows, all in the drawing attribute; its file line is its row.
Screen_source map_of(const std::vector<std::u32string>& rows) {
    Screen_source map;
    map.path = "map.txt";
    map.chars_line = 1;
    map.chars.fill(' ');
    map.attrs.fill(map_drawing_attr);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            map.chars[r * screen_columns + c] = *unicode_to_cp437(rows[r][c]);
        }
    }
    return map;
}

struct Map_case {
    std::string name;
    std::vector<std::u32string> rows;
    std::vector<std::string> expected;  // whole messages, in any order
};

void PrintTo(const Map_case& c, std::ostream* out) {
    *out << c.name;
}

class Map_lines : public ::testing::TestWithParam<Map_case> {};

TEST_P(Map_lines, AreCheckedAgainstTheTree) {
    // Node 0 is the root; 1 and 2 are its children, 3 is 1's child.
    const std::vector<int> parent_of = {0, 0, 0, 1};
    const std::vector<bool> is_root = {true, false, false, false};
    Screen_source map = map_of(GetParam().rows);
    Diagnostics diagnostics;
    const std::vector<Map_place> places = take_map_nodes(map, diagnostics);
    check_map_lines(map, places, parent_of, is_root, diagnostics);
    std::vector<std::string> got;
    for (const Diagnostic& d : diagnostics.list()) {
        got.push_back(to_string(d));
    }
    std::sort(got.begin(), got.end());
    std::vector<std::string> expected = GetParam().expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, Map_lines,
    ::testing::Values(
        Map_case{
            "JoinedTree", {U"      000", U"    ┌──┴──┐", U"   001   002", U"    │", U"   003"}, {}},
        Map_case{"ChildWithoutALine",
                 {U"      000", U"    ┌──┴──┐", U"   001   002", U"", U"   003"},
                 {"map.txt:5:5: node 3 is not joined by a line to its parent, node 1"}},
        Map_case{"LineJoiningTwoSiblings",
                 {U"      000", U"    ┌──┴──┐", U"   001───002", U"    │", U"   003"},
                 {"map.txt:3:7: this line touches node 1, node 2, which are not one node and "
                  "some of its children"}},
        Map_case{"LineEndingInTheOpen",
                 {U"      000", U"    ┌──┴──┐", U"   001   002", U"    │  ─", U"   003"},
                 {"map.txt:4:8: this line's arm to the right meets neither a line nor a node's "
                  "block",
                  "map.txt:4:8: this line's arm to the left meets neither a line nor a node's "
                  "block",
                  "map.txt:4:8: this line joins no two nodes"}},
        Map_case{"BlockRunningIntoOtherBlocks",
                 {U"      000", U"    ┌──┴──┐", U"   001   002█", U"    │", U"   003"},
                 {"map.txt:3:11: node 2's block runs into other block characters; a node is "
                  "three blocks"}}),
    testing::Case_name());

}  // namespace
}  // namespace fenmoor::storyc
