// The page decoder, by a table of small streams: each names what it shows, the stream, and the
// text expected at given positions of an otherwise blank page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page/page_decoder.hpp"
#include "support/case_name.hpp"

namespace fenmoor {
namespace {

struct Placed {
    int position;
    std::string text;
};

struct Decoder_case {
    std::string name;
    std::string stream;
    std::vector<Placed> expected;  // on a blank page
    std::uint32_t bytes_used;
    bool complete = true;
};

std::string repeat(char c, int count) {
    return std::string(static_cast<std::size_t>(count), c);
}

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

const std::string fill = "\xFE";
const std::string newline = "\x0A";

Page_text page_of(const std::vector<Placed>& placed) {
    Page_text page;
    page.fill(' ');
    page[screen_cells] = 0;
    for (const Placed& p : placed) {
        for (std::size_t i = 0; i < p.text.size(); ++i) {
            page[static_cast<std::size_t>(p.position) + i] = static_cast<std::uint8_t>(p.text[i]);
        }
    }
    return page;
}

std::vector<Decoder_case> decoder_cases() {
    std::vector<Decoder_case> cases = {
        {"NewlineFirstGivesABlankRow", newline + "x" + fill, {{80, "x"}}, 3},
        {"ShortLineThenTwoNewlinesGivesOneBlankRow",
         "ab" + newline + newline + "x" + fill,
         {{0, "ab"}, {160, "x"}},
         6},
        {"ThirdNewlineGivesASecondBlankRow",
         "ab" + newline + newline + newline + "x" + fill,
         {{0, "ab"}, {240, "x"}},
         7},
        {"NewlineAfterAFullRowWritesNothing",
         repeat('a', 80) + newline + "x" + fill,
         {{0, repeat('a', 80)}, {80, "x"}},
         83},
        {"FullRowThenTwoNewlinesGivesOneBlankRow",
         repeat('a', 80) + newline + newline + "x" + fill,
         {{0, repeat('a', 80)}, {160, "x"}},
         84},
        {"NewlineInTheLastColumnWritesNothing",
         repeat('a', 79) + newline + "x" + fill,
         {{0, repeat('a', 79)}, {79, "x"}},
         82},
        {"NewlineAfterTenCharactersBlanksTheRestOfTheRow",
         repeat('a', 10) + newline + "x" + fill,
         {{0, repeat('a', 10)}, {80, "x"}},
         13},
        {"NewlineInTheMiddleOfALaterRow",
         repeat('a', 85) + newline + "x" + fill,
         {{0, repeat('a', 85)}, {160, "x"}},
         88},
        // The look-back byte is the raw byte before: a run's count byte of 0x0A counts as a
        // newline.
        {"RunCountTenThenNewlineAtRowStartGivesABlankRow",
         repeat('a', 69) + bytes({0x04, 0x0A}) + newline + "x" + fill,
         {{0, repeat('a', 69)}, {160, "x"}},
         74},
        {"OtherRunCountThenNewlineAtRowStartWritesNothing",
         repeat('a', 70) + bytes({0x04, 0x09}) + newline + "x" + fill,
         {{0, repeat('a', 70)}, {80, "x"}},
         75},
        {"RunCountZeroIsOneBlank", "a" + bytes({0x04, 0x00}) + "b" + fill, {{0, "a b"}}, 5},
        {"RunCountNineIsTenBlanks",
         "a" + bytes({0x04, 0x09}) + "b" + fill,
         {{0, "a"}, {11, "b"}},
         5},
        {"RunCount254Is255Blanks",
         "a" + bytes({0x04, 0xFE}) + "b" + fill,
         {{0, "a"}, {256, "b"}},
         5},
        {"RunCount255Is256Blanks",
         "a" + bytes({0x04, 0xFF}) + "b" + fill,
         {{0, "a"}, {257, "b"}},
         5},
        {"SpaceLetterCapitalA", "x" + bytes({0xA6}) + fill, {{0, "x A"}}, 3},
        {"SpaceLetterCapitalZ", "x" + bytes({0xBF}) + fill, {{0, "x Z"}}, 3},
        {"SpaceLetterOpeningBracket", "x" + bytes({0xC0}) + fill, {{0, "x ["}}, 3},
        {"SpaceLetterSmallA", "x" + bytes({0xC6}) + fill, {{0, "x a"}}, 3},
        {"SpaceLetterSmallZ", "x" + bytes({0xDF}) + fill, {{0, "x z"}}, 3},
        {"FillCodeFirstGivesABlankPage", fill, {}, 1},
        {"FillCodeBlanksTheRest", "ab" + fill + "cd", {{0, "ab"}}, 3},
        {"TextAloneFillsThePageWithoutAFillCode",
         repeat('q', 2000) + "zz",
         {{0, repeat('q', 2000)}},
         2000},
        {"ControlBytesAreGlyphs",
         bytes({0x01, 0x02, 0x03, 0x05, 0x09, 0x0B, 0x0D, 0x1B, 0x1F}) + fill,
         {{0, bytes({0x01, 0x02, 0x03, 0x05, 0x09, 0x0B, 0x0D, 0x1B, 0x1F})}},
         10},
        {"CarriageReturnIsANoteNotALineEnd",
         "a" + bytes({0x0D}) + "b" + fill,
         {{0,
           "a\x0D"
           "b"}},
         4},
        {"EndSignFirstIsALiteral", bytes({0xF0}) + " end" + fill, {{0, "\xF0 end"}}, 6},
        {"EndSignLaterIsALiteral", "a" + bytes({0xF0}) + fill, {{0, "a\xF0"}}, 3},
        {"HighLiteralsShowAsThemselves",
         bytes({0x80, 0x8A, 0xA5, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFF}) + fill,
         {{0, bytes({0x80, 0x8A, 0xA5, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFF})}},
         10},
        {"LiteralNulIsStoredAndDecodingGoesOn",
         "a" + bytes({0x00}) + "b" + fill,
         {{0, std::string("a\0b", 3)}},
         4},
        // Output that would pass the last cell is cut there.
        {"DigraphInTheLastCellIsCut",
         repeat('a', 1999) + bytes({0xE0}) + "zz",
         {{0, repeat('a', 1999) + "t"}},
         2000},
        {"SpaceLetterInTheLastCellIsCut",
         repeat('a', 1999) + bytes({0xA6}) + "zz",
         {{0, repeat('a', 1999)}},
         2000},
        {"RunPastTheEndIsCut",
         repeat('a', 1990) + bytes({0x04, 0xFE}) + "zz",
         {{0, repeat('a', 1990)}},
         1992},
        {"RunCount255PastTheEndIsCut",
         repeat('a', 1900) + bytes({0x04, 0xFF}) + "zz",
         {{0, repeat('a', 1900)}},
         1902},
        {"NewlineInTheLastRowEndsThePage",
         repeat('a', 1930) + newline + "zz",
         {{0, repeat('a', 1930)}},
         1931},
        // A stream cut off by the end of the story file: the rest of the page is blank.
        {"StreamCutOffStopsAndBlanksTheRest", "ab", {{0, "ab"}}, 2, false},
        {"RunCodeWithoutItsCountStops", "ab" + bytes({0x04}), {{0, "ab"}}, 3, false},
        {"EmptyStreamIsABlankPage", "", {}, 0, false},
    };
    // The 24 digraph codes and their pairs.
    const std::pair<int, const char*> digraphs[] = {
        {0xE0, "th"}, {0xE1, "he"}, {0xE2, "in"}, {0xE3, "er"}, {0xE4, "re"}, {0xE5, "on"},
        {0xE6, "ti"}, {0xE7, "es"}, {0xE8, "at"}, {0xE9, "an"}, {0xEA, "ar"}, {0xEB, "ou"},
        {0xEC, "te"}, {0xED, "nt"}, {0xEE, "or"}, {0xEF, "to"}, {0xF1, "is"}, {0xF2, "st"},
        {0xF3, "en"}, {0xF4, "le"}, {0xF5, "ra"}, {0xF6, "ng"}, {0xF7, "al"}, {0xF8, "io"},
    };
    for (auto [code, pair] : digraphs) {
        cases.push_back({std::string("Digraph") + pair,
                         "x" + bytes({code}) + fill,
                         {{0, std::string("x") + pair}},
                         3});
    }
    return cases;
}

void PrintTo(const Decoder_case& c, std::ostream* out) {
    *out << c.name;
}

class Decoding : public ::testing::TestWithParam<Decoder_case> {};

TEST_P(Decoding, GivesThePage) {
    const Decoder_case& c = GetParam();
    const std::vector<std::uint8_t> story(c.stream.begin(), c.stream.end());
    Page_text page;
    page.fill('#');  // whatever was there before must not show through
    const Decoded_page decoded = decode_page(story, 0, page);
    const Page_text expected = page_of(c.expected);
    for (int p = 0; p <= screen_cells; ++p) {
        ASSERT_EQ(page[static_cast<std::size_t>(p)], expected[static_cast<std::size_t>(p)])
            << "at position " << p;
    }
    EXPECT_EQ(decoded.bytes_used, c.bytes_used);
    EXPECT_EQ(decoded.complete, c.complete);
}

INSTANTIATE_TEST_SUITE_P(Streams, Decoding, ::testing::ValuesIn(decoder_cases()),
                         testing::Case_name());

TEST(Decoding, StartsAtItsOffsetAndGivesABlankRowForANewlineFirst) {
    // The byte before the offset is a newline code of the page before; the rule at position 0 is
    // the same either way.
    const std::string story = std::string("zz\x0A") + "\x0A" + "x" + "\xFE";
    const std::vector<std::uint8_t> bytes(story.begin(), story.end());
    Page_text page;
    const Decoded_page decoded = decode_page(bytes, 3, page);
    EXPECT_EQ(page, page_of({{80, "x"}}));
    EXPECT_EQ(decoded.bytes_used, 3u);
    EXPECT_TRUE(decoded.complete);
}

TEST(Decoding, OffsetPastTheEndGivesABlankPage) {
    const std::vector<std::uint8_t> story = {'a', 'b', 'c'};
    Page_text page;
    page.fill('#');
    const Decoded_page decoded = decode_page(story, 10, page);
    EXPECT_EQ(page, page_of({}));
    EXPECT_FALSE(decoded.complete);
}

TEST(Decoding, ReadsNothingPastTheEndOfTheStory) {
    // The story is a view of the first bytes of a longer buffer: the decoder stops at its end.
    const std::string buffer = "ab" + std::string("cdefgh");
    const std::vector<std::uint8_t> bytes(buffer.begin(), buffer.end());
    Page_text page;
    decode_page(std::span<const std::uint8_t>(bytes.data(), 2), 0, page);
    EXPECT_EQ(page, page_of({{0, "ab"}}));
}

}  // namespace
}  // namespace fenmoor
