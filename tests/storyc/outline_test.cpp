// The outline of the work's shape: its node rows read with checked numbers, and a number that
// cannot be one refused with its file, line and column instead of ending the compiler.
#include "outline.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "number.hpp"
#include "work.hpp"

namespace fenmoor::storyc {
namespace {

struct Scratch_folder {
    Scratch_folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "outline-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Scratch_folder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

std::string messages(const Diagnostics& diagnostics) {
    std::string text;
    for (const Diagnostic& d : diagnostics.list()) {
        text += to_string(d) + "\n";
    }
    return text;
}

TEST(Parse_number, TakesDigitsAloneUpToTheLargest) {
    EXPECT_EQ(parse_number("0", 105), 0);
    EXPECT_EQ(parse_number("105", 105), 105);
    EXPECT_EQ(parse_number("007", 105), 7);
    for (const char* text :
         {"", "106", "-1", "+1", "1a", " 1", "1 ", "99999999999", "99999999999999999999999"}) {
        EXPECT_EQ(parse_number(text, 105), std::nullopt) << text;
    }
}

TEST(Outline, ReadsTheNodeRowsAndRefusesNumbersThatCannotBe) {
    Scratch_folder folder;
    const std::filesystem::path outline = folder.path / "outline.md";
    std::ofstream(outline) << "# A shape\n"
                              "\n"
                              "| node | depth | doors | leads to | branch | fixed file name |\n"
                              "|---|---|---|---|---|---|\n"
                              "| 0 | 0 | 2 | 1, 2 | start | start |\n"
                              "| 1 | 1 | 0 | - | one |  |\n"
                              "| 99999999999 | 1 | 0 | - | two |  |\n"
                              "| 2 | 1 | 123456789012 | - | two |  |\n"
                              "| 3 | 1 | 0 | - | three |  |\n"
                              "| 2 | 1 | x | - | two |  |\n"
                              "| 2x | 1 | 0 | - | two |  |\n";
    Diagnostics diagnostics;
    const auto rows = read_outline(outline, 2, 8, diagnostics);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].line, 5);
    EXPECT_EQ((*rows)[0].node, 0);
    EXPECT_EQ((*rows)[0].doors, 2);
    EXPECT_EQ((*rows)[0].fixed_name, "start");
    EXPECT_EQ((*rows)[1].node, 1);
    EXPECT_EQ((*rows)[1].fixed_name, "");
    const std::string place = outline.generic_string();
    EXPECT_EQ(messages(diagnostics),
              place + ":7:3: '99999999999' is no node: nodes are numbered 0 to 2\n" +  //
                  place + ":8:11: '123456789012' is no count of doors: a page has 0 to 8\n" +
                  place + ":9:3: '3' is no node: nodes are numbered 0 to 2\n" + place +
                  ":10:11: 'x' is no count of doors: a page has 0 to 8\n" + place +
                  ":11:3: '2x' is no node: nodes are numbered 0 to 2\n");
}

TEST(Outline, ALongNumberInTheRealWorksOutlineIsRefusedWithItsPlace) {
    Scratch_folder folder;
    std::filesystem::copy(FENMOOR_DATA_DIR, folder.path / "data",
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path outline = folder.path / "data" / "outline.md";
    std::ifstream in(outline);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    const std::string row = "\n| 7 | 2 | 1 |";
    const std::size_t at = text.find(row);
    ASSERT_NE(at, std::string::npos);
    const int line = static_cast<int>(std::count(
                         text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at) + 1, '\n')) +
                     1;
    text.replace(at, row.size(), "\n| 7 | 2 | 99999999999 |");
    std::ofstream(outline) << text;

    Diagnostics diagnostics;
    const auto work = build_work(folder.path / "data", Build_options{}, diagnostics);
    EXPECT_FALSE(work.has_value());
    EXPECT_NE(messages(diagnostics)
                  .find(outline.generic_string() + ":" + std::to_string(line) +
                        ":11: '99999999999' is no count of doors"),
              std::string::npos)
        << messages(diagnostics);
}

}  // namespace
}  // namespace fenmoor::storyc
