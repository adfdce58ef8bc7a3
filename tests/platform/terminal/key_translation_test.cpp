#include "platform/terminal/key_translation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "key_encodings.hpp"
#include "support/case_name.hpp"

namespace fenmoor {
namespace {

using Milliseconds = Key_translation::Milliseconds;

// Cases print as their names, not as their bytes.
}  // namespace
void PrintTo(const Key_encoding& row, std::ostream* out) {
    *out << row.name;
}
namespace {

std::vector<std::string> taken(Key_translation& translation) {
    std::vector<std::string> keys;
    while (auto key = translation.next_key()) {
        keys.push_back(shown_key(*key));
    }
    return keys;
}

std::vector<std::string> shown(const std::vector<Terminal_key>& keys) {
    std::vector<std::string> names;
    for (const Terminal_key& key : keys) {
        names.push_back(shown_key(key));
    }
    return names;
}

class Key_encodings : public ::testing::TestWithParam<Key_encoding> {};

TEST_P(Key_encodings, GiveThePcKeys) {
    Key_translation translation;
    translation.push(GetParam().bytes, 0);
    translation.time_passed(Key_translation::sequence_wait + Key_translation::paste_wait);
    EXPECT_EQ(taken(translation), shown(GetParam().keys));
    EXPECT_FALSE(translation.deadline()) << "the translation still waits for more";
}

INSTANTIATE_TEST_SUITE_P(Table, Key_encodings, ::testing::ValuesIn(key_encodings()),
                         testing::Case_name());

// --- Time ---------------------------------------------------------------------------------------

const std::string esc = "1B";
const std::string down = "E0 50";

struct Arrival {
    Milliseconds at;
    std::string bytes;
};

struct Timing_case {
    std::string name;
    std::vector<Arrival> arrivals;
    std::vector<std::string> keys;  // all that came out, once every wait is over
};

void PrintTo(const Timing_case& row, std::ostream* out) {
    *out << row.name;
}

const Timing_case timing_cases[] = {
    {"SequenceWrittenTogether", {{0, "\x1bOB"}}, {down}},
    {"RestOfSs3ComesLate", {{0, "\x1bO"}, {400, "B"}}, {down}},
    {"RestOfCsiComesLate", {{0, "\x1b["}, {300, "1;5"}, {900, "B"}}, {down}},
    {"RestComesTooLate", {{0, "\x1b["}, {1200, "B"}}, {"42"}},
    // The Esc has acted before its sequence came; the sequence's rest is no key.
    {"SequenceSplitAfterEsc", {{0, "\x1b"}, {50, "OB"}}, {esc}},
    {"CsiSplitAfterEsc", {{0, "\x1b"}, {80, "[6~"}}, {esc}},
    {"EscThenTypedO", {{0, "\x1b"}, {300, "O"}}, {esc, "4F"}},
    {"EscThenTypedOAndLetter", {{0, "\x1b"}, {300, "O"}, {400, "x"}}, {esc, "4F", "78"}},
    {"EscThenBracketLongAfter", {{0, "\x1b"}, {1500, "[B"}}, {esc, "5B", "42"}},
    {"EscThenLetterLater", {{0, "\x1b"}, {100, "b"}}, {esc, "62"}},
    {"TwoEscsApart", {{0, "\x1b"}, {200, "\x1b"}}, {esc, esc}},
    {"CharacterSplitAcrossReads", {{0, "\xc3"}, {20, "\xa9"}}, {"82"}},
    {"PasteOverSeveralReads",
     {{0, "\x1b[200~qui"}, {40, "etly"}, {90, "\x1b[201~"}, {95, "q"}},
     {"71"}},
    {"PasteWithoutEndStopsAfterItsWait", {{0, "\x1b[200~quiet"}, {3100, "q"}}, {"71"}},
    // Presses beyond an 80 by 25 window, where the front end finds no cell of the picture.
    {"PointerPressFarOut", {{0, "\x1b[<0;300;120M"}}, {"press 120,300"}},
    {"OlderPointerPressFarCorner", {{0, "\x1b[M \xff\xff"}}, {"press 223,223"}},
    {"PointerReportSplitAcrossReads", {{0, "\x1b[<0;1"}, {20, "0;"}, {30, "5M"}}, {"press 5,10"}},
    {"OlderPointerReportSplitAcrossReads",
     {{0, "\x1b[M"}, {10, " *"}, {30, "%q"}},
     {"press 5,10", "71"}},
    {"OlderPointerReportCutShort", {{0, "\x1b[M *"}, {1200, "q"}}, {"71"}},
    // The report's Esc came alone and acted: the rest is no press.
    {"PointerReportSplitAfterEsc", {{0, "\x1b"}, {60, "[<0;10;5M"}}, {esc}},
    {"OlderPointerReportSplitAfterEsc", {{0, "\x1b"}, {60, "[M *%"}}, {esc}},
};

class Key_timing : public ::testing::TestWithParam<Timing_case> {};

TEST_P(Key_timing, SettlesWhatWaited) {
    Key_translation translation;
    Milliseconds now = 0;
    for (const Arrival& arrival : GetParam().arrivals) {
        // Time passes as the front end lets it: up to each deadline before the next byte.
        while (translation.deadline() && *translation.deadline() <= arrival.at) {
            now = *translation.deadline();
            translation.time_passed(now);
        }
        now = arrival.at;
        translation.push(arrival.bytes, now);
    }
    translation.time_passed(now + Key_translation::paste_wait);
    EXPECT_EQ(taken(translation), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(Arrivals, Key_timing, ::testing::ValuesIn(timing_cases),
                         testing::Case_name());

TEST(Key_timing, LoneEscActsAfterItsWaitAndNotBefore) {
    Key_translation translation;
    translation.push(0x1B, 1000);
    ASSERT_EQ(translation.deadline(), 1000 + Key_translation::lone_escape_wait);
    translation.time_passed(1000 + Key_translation::lone_escape_wait - 1);
    EXPECT_EQ(taken(translation), std::vector<std::string>{});
    translation.time_passed(1000 + Key_translation::lone_escape_wait);
    EXPECT_EQ(taken(translation), std::vector<std::string>{esc});
    EXPECT_FALSE(translation.deadline());
}

TEST(Key_timing, NothingToWaitForWithoutAPartKey) {
    Key_translation translation;
    EXPECT_FALSE(translation.deadline());
    translation.push("q\x1b[B", 0);
    EXPECT_FALSE(translation.deadline()) << "a key wait with no end in sight must not poll";
}

// On a link that once split a sequence after its Esc, the Esc key waits long enough for such a
// sequence to arrive whole; it never waits longer than the longest wait.
TEST(Key_timing, SplitSequencesLengthenTheEscWait) {
    Key_translation translation;
    translation.push(0x1B, 0);
    translation.time_passed(Key_translation::lone_escape_wait);
    translation.push("OB", 60);
    EXPECT_EQ(taken(translation), std::vector<std::string>{esc});
    EXPECT_EQ(translation.escape_wait(), 60 + Key_translation::lone_escape_wait);

    translation.push(0x1B, 1000);
    translation.push("OB", 1060);
    EXPECT_EQ(taken(translation), std::vector<std::string>{down}) << "now read whole";

    translation.push(0x1B, 2000);
    translation.time_passed(2000 + Key_translation::longest_escape_wait);
    translation.push("[B", 2000 + 900);
    translation.time_passed(4000);
    EXPECT_EQ(taken(translation), std::vector<std::string>{esc});
    EXPECT_EQ(translation.escape_wait(), Key_translation::longest_escape_wait);
}

// Outside UTF-8 each byte is an ISO 8859-1 character, and the eight-bit forms of CSI and SS3
// introduce sequences.
TEST(Key_translation_outside_utf8, TakesBytesAsLatinOneCharacters) {
    Key_translation translation(false);
    translation.push(
        "\xe9\x9b"
        "B\x8f"
        "A\x1b[B",
        0);
    EXPECT_EQ(taken(translation), (std::vector<std::string>{"82", down, "E0 48", down}));
}

}  // namespace
}  // namespace fenmoor
