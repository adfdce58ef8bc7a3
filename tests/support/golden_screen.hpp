// Golden screens: a whole screen as a text file checked in beside the tests that expect it, so
// that an expectation reads like the screen itself and a failure shows the rows that differ.
//
// The file has 25 rows of characters (code page 437 drawn as Unicode, 0x00 as "␀", trailing
// blanks left off), a line "-- background", 25 rows of the high hex digit of each cell's
// attribute (the background, 8 and above blinking), a line "-- foreground" and 25 rows of the
// low digit. After a deliberate change of the work's screens, running the tests with
// FENMOOR_UPDATE_SCREENS=1 in the environment writes the files anew from what the reader shows;
// read the change in `git diff` before committing it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/screen_text.hpp"

namespace fenmoor::testing {

// The file's text for these cells.
std::string golden_screen_text(Cells cells);

// Success when `cells` are the screen of `folder`/`name`.screen; otherwise a failure naming each
// row that differs, as expected and as shown, with the differing columns marked.
::testing::AssertionResult matches_golden_screen(Cells cells, const std::string& folder,
                                                 const std::string& name);

}  // namespace fenmoor::testing

// The screen files of a test program stand in the folder it names as FENMOOR_SCREENS_FOLDER.
#define EXPECT_GOLDEN_SCREEN(cells, name) \
    EXPECT_TRUE(::fenmoor::testing::matches_golden_screen((cells), FENMOOR_SCREENS_FOLDER, (name)))
