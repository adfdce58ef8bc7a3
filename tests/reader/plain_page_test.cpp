// A page as plain lines: the words as they stand, headings read as words and not twice, drawings
// described once or left out.
#include "reader/plain_page.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fenmoor {
namespace {

using Lines = std::vector<std::string>;

// Builds the page buffer the way a decoded page would arrive: `rows` from the top, 80 cells to a
// row, blanks wherever the rows say nothing. A row must fit in 80 cells, since a longer one would
// run on into the next, and nothing here checks the number of rows.
Page_text page_of(const Lines& rows) {
    Page_text page{};
    // The braces have set the whole page to zero, and the fill stops one short of the end, so the
    // last element stays a zero behind the blanks.
    std::fill(page.begin(), page.end() - 1, ' ');
    for (std::size_t row = 0; row < rows.size(); ++row) {
        std::copy(rows[row].begin(), rows[row].end(), page.begin() + row * 80);
    }
    return page;
}

// `rows` go in as the page, `title` is what a heading is compared with, and `lines` is the whole
// expected result, in order. `name` shows up in the trace of a failure.
struct Case {
    const char* name;
    const char* title;
    Lines rows;
    Lines lines;
};

// The margin taken off is the smallest indent on the page, so deeper lines keep the difference:
// the spaced-out heading starts at 10 and the text at 3, which leaves 7 blanks before "Fenmoor".
// In the first case indents of 6, 10 and 6 become 0, 4 and 0, and three blank rows shrink to one.
const Case cases[] = {
    {"the shared margin, trailing blanks and runs of blank rows",
     "The Road",
     {"", "", "      The road goes down,   ", "          and down.", "", "", "", "      A lamp."},
     {"The road goes down,", "    and down.", "", "A lamp."}},
    {"the end-of-branch sign alone", "Still", {"\xF0", "", "   Still water."}, {"Still water."}},
    {"the end-of-branch sign before words",
     "Close",
     {"\xF0  The end, close by."},
     {"The end, close by."}},
    {"an empty page", "Nothing", {}, {}},
    {"a heading spaced out letter by letter is a word",
     "At the Moor's Foot",
     {"", "          F E N M O O R", "", "   You come down."},
     {"       Fenmoor", "", "You come down."}},
    {"words spaced out apart are words",
     "A Sign",
     {"  T H E  F E N", "  Go on."},
     {"The Fen", "Go on."}},
    {"a spaced-out heading that starts the title is not read again",
     "Wings: Seventh of March",
     {"", "      W I N G S", "", "   7 March."},
     {"7 March."}},
    {"a heading in capitals that starts the title",
     "Setting Out on the Causeway at Dusk",
     {"    SETTING OUT", "", "  I left the last gate open."},
     {"I left the last gate open."}},
    {"a heading in capitals that is the title",
     "The Cairn of the Eight Winds",
     {"   THE CAIRN OF THE EIGHT WINDS", "   every stone a hand's weight"},
     {"every stone a hand's weight"}},
    {"a heading of other words stays",
     "A Milestone",
     {"      TO  WENDLE  STAITHE", "   a mile"},
     {"   TO  WENDLE  STAITHE", "a mile"}},
    {"a line of words that starts as the title does is no heading",
     "Wings: Seventh of March",
     {"  Wings over the fen."},
     {"Wings over the fen."}},
    {"single letters that are no heading stay",
     "Key",
     {"   a   the Plough", "   b   the Pole Star"},
     {"a   the Plough", "b   the Pole Star"}},
    {"a drawing's marks go and its labels stay; the first row of marks alone is described",
     "Four Traces",
     {"kHz", "3.0 |      .-'", "  0 |  ###  ##\\", "    +-----------", "      u-u-ump   cour-lee"},
     {"kHz", "3.0", "  0", drawing_description, "      u-u-ump   cour-lee"}},
    {"a rule is left out, and a drawing after the first",
     "Stars",
     {"------------", "Words.", "  ::::::::", "", "More.", "  :::  :::", "    .  .", "End."},
     {"Words.", drawing_description, "", "More.", "", "End."}},
    {"dots scattered beside words go, the words keep their places",
     "Curlew",
     {"        up, on         .", "        quick wings: .      .  the glide down"},
     {"up, on", "quick wings:           the glide down"}},
    {"an ellipsis, a dash and a slash that stand for words stay",
     "Bothy",
     {"   ... now, lift ...", "   date   from / to", "   -      the fen"},
     {"... now, lift ...", "date   from / to", "-      the fen"}},
    {"frames and blocks of the code page are marks",
     "Frame",
     {"  \xC9\xCD\xCD\xBB", "  \xBA Hi \xBA", "  \xC8\xCD\xCD\xBC"},
     {drawing_description, "Hi"}},
};

TEST(Plain_page_lines, ReadAsTheWordsStand) {
    for (const Case& c : cases) {
        // Names the case in a failure, since one test runs them all.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plain_page_lines(page_of(c.rows), c.title), c.lines);
    }
}

}  // namespace
}  // namespace fenmoor
