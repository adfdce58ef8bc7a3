#include "platform/web/screen_document.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/case_name.hpp"

namespace fenmoor::testing {
namespace {

struct Line_case {
    const char* name;
    std::string text;
    std::string read;
};

const Line_case line_cases[] = {
    {"LetterSpacedHeading", "                 F E N M O O R    ", "Fenmoor"},
    {"LetterSpacedWords", "  T H E   W E T   F E N", "The Wet Fen"},
    {"BlanksBetweenSentences", "  Sedge.  Rush.  Ling.         Willow.",
     "Sedge. Rush. Ling. Willow."},
    {"OrdinaryWords", "  I go on a day of rain", "I go on a day of rain"},
    {"TwoLettersAreNoHeading", "  A B", "A B"},
    {"SpacedLettersBesideAWord", "  a b c done", "a b c done"},
    {"OnlyBlanks", "      ", ""},
    {"ConsoleLineBreaks", "\nError opening MARSHLND.HTX\t\n", "Error opening MARSHLND.HTX"},
};

class Readable_line : public ::testing::TestWithParam<Line_case> {};

TEST_P(Readable_line, ReadsAsWords) {
    EXPECT_EQ(readable_line(GetParam().text), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Lines, Readable_line, ::testing::ValuesIn(line_cases), Case_name{});

// An image of `rows` written out in full, each row padded to 80 cells.
std::string image_of(const std::vector<std::string>& rows) {
    std::string image;
    for (const std::string& row : rows) {
        const auto escapes = static_cast<std::size_t>(std::count(row.begin(), row.end(), '^'));
        image += row + std::string(80 - (row.size() - 2 * escapes), ' ');
    }
    return image;
}

TEST(Image_words, LeaveOutDrawingsAndEscapesAndReadKeyListsAsPairs) {
    std::string image = image_of({
        "^\x15\xC9\xCD\xCD\xBB^\x17   ^\x1FHelp^\x17",  // a box corner before the heading
        "\xB0\xB0\xDB\xDB\xDC\xDF\xB3\xC4\xC4",         // drawing only
        "  Help.......ESC    Enter ... Begin",
        "\xB3Reading\xB3"
        "Colours",                      // parted by a box line alone
        "  Wait, the line goes on...",  // an ellipsis stays
        "  \xF9     \xF9    -- ..",     // bullets and punctuation: no words
    });
    EXPECT_EQ(image_words(image),
              (std::vector<std::string>{"Help", "Help: ESC", "Enter: Begin", "Reading", "Colours",
                                        "Wait, the line goes on..."}));
}

TEST(Image_words, StopAtTheScreensLastCellAndAtTheEndOfTheImage) {
    std::string image = image_of(std::vector<std::string>(25, "")) + "Beyond the screen";
    EXPECT_TRUE(image_words(image).empty());
    EXPECT_EQ(image_words(std::string("Short\0Hidden", 12)), (std::vector<std::string>{"Short"}));
}

// A page of 25 blank rows with `rows` written from the top.
std::string page_of(const std::vector<std::string>& rows) {
    std::string text(2000, ' ');
    for (std::size_t row = 0; row < rows.size(); ++row) {
        text.replace(row * 80, rows[row].size(), rows[row]);
    }
    return text;
}

struct Page_case {
    const char* name;
    std::vector<std::string> rows;
    std::vector<Door_hint> doors;
    int selected;
    std::vector<std::string> parts;  // pieces of the JSON that must be there
};

const Page_case page_cases[] = {
    {"DoorsInTheirLinesInReadingOrder",
     {"", "   the road goes on, the heron", "  wings,and more"},
     {{"heron", 2, 26}, {"road", 2, 8}, {"wings,", 3, 3}},
     1,
     {R"("lines":[["the ",1," goes on, the ",0],[2,"and more"]])",
      R"("doors":[{"word":"heron","row":2,"column":26},{"word":"road","row":2,"column":8},)"
      R"({"word":"wings,","row":3,"column":3}])",
      R"("selected":1)", R"("end":false)"}},
    {"EndSignSaidNotRead",
     {"\xF0", "", "          No door here."},
     {},
     -1,
     {R"("end":true)", R"("lines":[["No door here."]])", R"("doors":[])"}},
    {"DrawingsLeftOutHeadingsAsWords",
     {"       W E T   F E N", "\xC4\xC4\xC4\xC4\xC4\xC4", "  \xDB\xDB a reed"},
     {},
     -1,
     {R"("lines":[["Wet Fen"],["a reed"]])"}},
};

class Page_document : public ::testing::TestWithParam<Page_case> {};

TEST_P(Page_document, HoldsTheLinesAndDoors) {
    const Page_case& tested = GetParam();
    std::string text = page_of(tested.rows);
    Display_hint hint;
    hint.shown = Shown::page;
    hint.title = "A \"Quoted\" Title";
    hint.page_text = text.c_str();
    for (std::size_t door = 0; door < tested.doors.size(); ++door) {
        hint.doors[door] = tested.doors[door];
    }
    hint.door_count = static_cast<int>(tested.doors.size());
    hint.selected = tested.selected;
    std::string document = screen_document(hint);
    EXPECT_NE(document.find(R"("shown":"page","title":"A \"Quoted\" Title")"), std::string::npos)
        << document;
    for (const std::string& part : tested.parts) {
        EXPECT_NE(document.find(part), std::string::npos) << part << "\nin " << document;
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, Page_document, ::testing::ValuesIn(page_cases), Case_name{});

TEST(Screen_document, APromptNamesItsAnswersAsTheBrowserNamesTheKeys) {
    Display_hint hint;
    hint.shown = Shown::prompt;
    hint.prompt = "Error opening BOOKMARK.DAT.  Press any key to continue.";
    hint.answers = "\r";
    EXPECT_NE(screen_document(hint).find(R"("prompt":"Error opening BOOKMARK.DAT. Press any key )"
                                         R"(to continue.","answers":["Enter"])"),
              std::string::npos);
    hint.prompt = "Save bookmarks? (y/n)";
    hint.answers = "yn";
    EXPECT_NE(screen_document(hint).find(R"("answers":["y","n"])"), std::string::npos);
}

TEST(Screen_document, GivesCodePageCharactersAsTheirGlyphs) {
    Display_hint hint;
    hint.shown = Shown::bookmarks;
    hint.lines[0] = "Caf\x82 \x19";
    hint.line_count = 1;
    EXPECT_NE(screen_document(hint).find("\"list\":[\"Caf\xC3\xA9 \xE2\x86\x93\"]"),
              std::string::npos)
        << screen_document(hint);
}

}  // namespace
}  // namespace fenmoor::testing
