/*
 * Plays keys and pointer presses to a reading loop on a simulated machine and checks what the
 * reader then shows and remembers. The tests on the Reading fixture put the reader on a page with
 * go_to, feed input through press or tap, and then look at the reader's state, the selection, the
 * cells on the screen and the counts of pages decoded and cells written. Expected pages, words and
 * door places come largely from node_table and door_words, so they follow the data of the work.
 * The last test builds its own readers instead and compares a run with pointer presses against one
 * without.
 */
#include "reader/reading_loop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "page/show_page.hpp"
#include "screen/video.hpp"
#include "support/golden_screen.hpp"
#include "support/keys.hpp"
#include "support/test_reader.hpp"

namespace fenmoor {
namespace {

using namespace testing;  // the keys by name

// Scans from node 0 up, so of several pages with this many doors the lowest numbered one is
// returned, and -1 if there is none. Callers index node_table with the result, so the counts they
// ask for must occur in the work.
int node_with_doors(int count) {
    for (int node = 0; node < node_total; ++node) {
        if (node_table[node].door_count == count) {
            return node;
        }
    }
    return -1;
}

// The loop is held in an optional because go_to builds it; press and tap dereference it, so a test
// must call go_to before either of them.
struct Reading : testing::Reader_fixture {
    std::optional<Reading_loop> loop_;

    // Starting up decodes one page before any test body runs, which matters where a test checks
    // the total in pages_decoded.
    void SetUp() override { start(); }

    // Puts the reader on `node` as if it had walked there.
    void go_to(int node) {
        reader.current_node = static_cast<std::int16_t>(node);
        reader.current_text = node_table[node].text_offset;
        show_page(reader, reader.current_text);
        // The copy is taken straight after the page is drawn, while its doors still look like
        // plain text. screen_is_saved_page compares against this copy, so saving later, with doors
        // lit, would make that check meaningless.
        save_screen(reader);
        reader.doors_shown = 0;
        // Replaces the loop of an earlier case, so no selection is carried over from one row of a
        // table to the next.
        loop_.emplace(reader);
    }

    // Queues the keys and runs the loop until they are used up. The same loop object stays in
    // place afterwards, so two calls in a row act like one longer stretch of typing and a
    // selection survives between them.
    void press(const std::string& keys) {
        pc.type(keys);
        testing::until_keys_run_out([&] { loop_->run(); });
    }

    // A press of the pointer at this cell.
    void tap(int row, int column, std::uint8_t button = left_button) {
        // Rows and columns count from 1. Values outside the screen are passed on as they are,
        // which lets a test check that the loop ignores them.
        pc.press(row, column, button);
        testing::until_keys_run_out([&] { loop_->run(); });
    }

    // One letter a door: T plain text, D shown, S selected.
    std::string door_states() const {
        // Compares the attributes under each door's word with a run of one attribute as long as
        // the word. With four doors and the second selected the result is "DSDD"; a page without
        // doors gives an empty string.
        std::string states;
        const Node& node = node_table[reader.current_node];
        for (int door = 0; door < node.door_count; ++door) {
            int length = static_cast<int>(std::string(door_words[node.first_word + door]).size());
            std::string attrs = door_attributes(door);
            // Only the low byte of the colour setting is compared. Selected is tried first, then
            // shown, then plain, so if two colours were set alike the earlier letter would win.
            if (attrs ==
                attribute_run(static_cast<std::uint8_t>(reader.selected_attr & 0xFF), length)) {
                states += 'S';
            } else if (attrs ==
                       attribute_run(static_cast<std::uint8_t>(reader.door_attr & 0xFF), length)) {
                states += 'D';
            } else if (attrs ==
                       attribute_run(static_cast<std::uint8_t>(reader.text_attr & 0xFF), length)) {
                states += 'T';
            } else {
                // A word painted in two colours, or in none of the three, ends up here, so a
                // half-finished redraw fails the comparison instead of passing as one of the known
                // states.
                states += '?';
            }
        }
        return states;
    }

    // Compares whole cells, character and colour together, so a single door word left lit is
    // enough to make it false when the saved copy holds the plain page.
    bool screen_is_saved_page() const {
        for (std::size_t cell = 0; cell < screen_cells; ++cell) {
            if (reader.screen_save[cell] != pc.shown_cells()[cell]) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(Reading, DoorStatesFollowDownSpaceAndEnterOnEveryKindOfPage) {
    struct Case {
        const char* name;
        int node;
        std::string keys;
        std::string doors;
        // What is expected of doors_shown, selection_active and selected_index after the keys; the
        // index counts from 0.
        int shown, active, index;
    };
    const int one_door = node_with_doors(1);
    const int no_door = node_with_doors(0);
    // The first Down both shows the doors and selects door 0, so the nth Down from a plain page
    // ends on door (n - 1) mod door_count. With four doors the third gives 2 and the fifth gives
    // 0; with eight doors the eighth gives 7 and the ninth gives 0; with one door the result stays
    // 0.
    const Case cases[] = {
        {"start: first Down selects door 0", 0, grey_down, "SDDD", 1, 1, 0},
        {"start: Down moves on", 0, grey_down + grey_down + grey_down, "DDSD", 1, 1, 2},
        {"start: fifth Down wraps", 0, repeated(grey_down, 5), "SDDD", 1, 1, 0},
        {"either prefix byte", 0, down + grey_down, "DSDD", 1, 1, 1},
        {"Space shows without selecting", 0, space, "DDDD", 1, 0, 0},
        {"Space then Down selects door 0", 0, space + grey_down, "SDDD", 1, 1, 0},
        {"Space twice conceals", 0, space + space, "TTTT", 0, 0, 0},
        {"Space conceals a selection", 0, grey_down + grey_down + space, "TTTT", 0, 0, 0},
        {"after concealing Down starts again", 0, grey_down + grey_down + space + grey_down, "SDDD",
         1, 1, 0},
        {"Enter with nothing selected", 0, space + enter, "DDDD", 1, 0, 0},
        {"PgDn with doors hidden", 0, grey_page_down, "TTTT", 0, 0, 0},
        {"Up and Right do nothing", 0, grey_down + grey_up + grey_right, "SDDD", 1, 1, 0},
        {"eight doors: ninth Down wraps", 64, repeated(grey_down, 9), "SDDDDDDD", 1, 1, 0},
        {"eight doors: eighth Down", 64, repeated(grey_down, 8), "DDDDDDDS", 1, 1, 7},
        {"one door: Down selects it", one_door, grey_down, "S", 1, 1, 0},
        {"one door: more Downs change nothing", one_door, grey_down + grey_down + grey_down, "S", 1,
         1, 0},
        {"no door: nothing happens", no_door, grey_down + space + enter + grey_page_down, "", 0, 0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        go_to(c.node);
        press(c.keys);
        EXPECT_EQ(reader.current_node, c.node);
        EXPECT_EQ(door_states(), c.doors);
        EXPECT_EQ(reader.doors_shown, c.shown);
        EXPECT_EQ(loop_->selection().selection_active, c.active);
        // The index is compared only while a selection is active; in the other rows the 0 in the
        // table is just a filler.
        if (c.active == 1) {
            EXPECT_EQ(loop_->selection().selected_index, c.index);
            // The selected door shows its own word.
            const Door& place = node_table[c.node].doors[c.index];
            const std::string word = door_words[node_table[c.node].first_word + c.index];
            // The last column is inclusive, hence the - 1: a five-letter word at column 10 is read
            // from columns 10 to 14.
            EXPECT_EQ(testing::row_bytes(screen(), place.row, place.col,
                                         place.col + static_cast<int>(word.size()) - 1),
                      word);
        }
    }
}

TEST_F(Reading, ThePageAndItsDoorsAsTheyAreShown) {
    struct Case {
        const char* name;
        std::string keys;
        const char* screen;
    };
    // The first and last rows name the same golden screen, so concealing the doors has to bring
    // back the start page exactly as it was first drawn.
    const Case cases[] = {
        {"the start page", "", "start_page"},
        {"Down shows the doors, the first selected", down, "start_page_first_door_selected"},
        {"a second Down selects the next", down + down, "start_page_second_door_selected"},
        {"Space conceals them again", down + " ", "start_page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        go_to(0);
        press(c.keys);
        EXPECT_GOLDEN_SCREEN(screen(), c.screen);
    }
}

TEST_F(Reading, EnterAndPgDnOpenTheSelectedDoorsPage) {
    for (const std::string& key : {enter, grey_page_down}) {
        go_to(0);
        // Two Downs select door 1, which on the start page leads to node 2.
        press(grey_down + grey_down + key);
        EXPECT_EQ(reader.current_node, 2);
        EXPECT_EQ(reader.current_text, node_table[2].text_offset);
        EXPECT_EQ(reader.doors_shown, 0);
        EXPECT_EQ(loop_->selection().selection_active, 0);
        EXPECT_EQ(door_states(),
                  std::string(static_cast<std::size_t>(node_table[2].door_count), 'T'));
        // go_to saved the start page, so a match here means that opening the door also renewed the
        // saved copy with the page now shown.
        EXPECT_TRUE(screen_is_saved_page());
    }
    go_to(node_with_doors(1));
    // The target is read before the keys are pressed, because current_node names another page
    // afterwards.
    int target = node_table[reader.current_node].doors[0].target;
    press(grey_down + enter);
    EXPECT_EQ(reader.current_node, target);
}

TEST_F(Reading, BackspaceAndPgUpGoBackByTheirOwnRules) {
    const int deep = node_table[64].parent;  // 57, two levels and more below the start
    struct Case {
        const char* name;
        int from;
        std::string key;
        int to;
    };
    // Backspace does nothing on the start page or on node 3, directly below it, while PgUp goes
    // from node 3 to the start page. From node 64 both keys go to the parent. Home goes to node 0
    // from any depth tried here.
    const Case cases[] = {
        {"BkSp on the start page", 0, backspace, 0},
        {"PgUp on the start page", 0, grey_page_up, 0},
        {"Home on the start page", 0, grey_home, 0},
        {"BkSp below the start page", 3, backspace, 3},
        {"PgUp below the start page", 3, grey_page_up, 0},
        {"BkSp deeper", 64, backspace, deep},
        {"PgUp deeper", 64, grey_page_up, deep},
        {"Home from deep", 105, grey_home, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        go_to(c.from);
        // Selecting a door first makes a key that does nothing distinguishable from one that draws
        // the same page again: a redraw would lose the selection.
        press(grey_down);
        std::uint32_t decoded = reader.pages_decoded;
        press(c.key);
        EXPECT_EQ(reader.current_node, c.to);
        if (c.to == c.from) {
            // Nothing at all happens: the selection stays on the screen.
            EXPECT_EQ(reader.pages_decoded, decoded);
            EXPECT_EQ(door_states().substr(0, 1), "S");
        } else {
            // Going back costs exactly one decode, and the page reached starts with its doors
            // concealed.
            EXPECT_EQ(reader.pages_decoded, decoded + 1);
            EXPECT_EQ(reader.current_text, node_table[c.to].text_offset);
            EXPECT_EQ(door_states(),
                      std::string(static_cast<std::size_t>(node_table[c.to].door_count), 'T'));
        }
    }
}

TEST_F(Reading, HelpAndMapsComeBackToThePlainPageWithoutDecoding) {
    struct Case {
        const char* name;
        std::string keys;
    };
    const Case cases[] = {
        {"Esc", esc + "q" + f1 + esc},  // inside help, "q" and F1 do nothing
        {"F1", f1 + page_down + esc},
        {"M", "M\r\r\r" + esc},
        {"m", "m" + esc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        go_to(0);
        press(grey_down + grey_down);
        std::uint32_t decoded = reader.pages_decoded;
        press(c.keys);
        // An unchanged count together with a screen equal to the saved copy means the page was put
        // back from that copy, not decoded a second time.
        EXPECT_EQ(reader.pages_decoded, decoded);
        EXPECT_TRUE(screen_is_saved_page());
        EXPECT_EQ(door_states(), "TTTT");
        EXPECT_EQ(reader.doors_shown, 0);
        // Two Downs before the overlay had selected door 1. If that selection had outlived the
        // overlay, this Down would give "DDSD"; "SDDD" shows that selecting starts again at door
        // 0.
        press(grey_down);
        EXPECT_EQ(door_states(), "SDDD");
    }
}

TEST_F(Reading, DeclinedQuitComesBackToThePlainPageWithoutDecoding) {
    go_to(0);
    press(grey_down);
    std::uint32_t decoded = reader.pages_decoded;
    press("Qx\rn");  // only y or n answers; n goes on reading
    EXPECT_EQ(reader.pages_decoded, decoded);
    EXPECT_TRUE(screen_is_saved_page());
    EXPECT_EQ(door_states(), "TTTT");
    // One Down had selected door 0 before the quit question, so a selection kept by mistake would
    // now move on to "DSDD".
    press(grey_down);
    EXPECT_EQ(door_states(), "SDDD");
}

TEST_F(Reading, BookmarkJumpShowsTheBookmarkedPageAnew) {
    go_to(64);
    press("BS" + esc);  // a bookmark on node 64, then back without a jump
    EXPECT_EQ(reader.current_node, 64);
    EXPECT_TRUE(screen_is_saved_page());
    // Leaves the bookmarked page first, so that the jump really has to change the page.
    press(grey_home);
    ASSERT_EQ(reader.current_node, 0);
    // Taken after Home, which decodes a page of its own; the one extra decode checked below
    // therefore belongs to the jump alone.
    std::uint32_t decoded = reader.pages_decoded;
    press("bj" + enter);
    EXPECT_EQ(reader.current_node, 64);
    EXPECT_EQ(reader.current_text, node_table[64].text_offset);
    EXPECT_EQ(reader.pages_decoded, decoded + 1);
    EXPECT_TRUE(screen_is_saved_page());
    EXPECT_EQ(door_states(), std::string(8, 'T'));
    press(backspace);  // the ways back work from the bookmarked page
    EXPECT_EQ(reader.current_node, node_table[64].parent);
}

TEST_F(Reading, JumpSelectionLeftWithEscStillRedrawsThePageBeingRead) {
    go_to(5);
    press("BS" + esc);
    std::uint32_t decoded = reader.pages_decoded;
    press("BJ" + esc + esc);
    // The flag is 1 even though no jump was carried out, and the page being read is decoded once
    // more instead of being put back from the saved copy.
    EXPECT_EQ(reader.bookmark_jump, 1);
    EXPECT_EQ(reader.pages_decoded, decoded + 1);
    EXPECT_EQ(reader.current_node, 5);
    EXPECT_TRUE(screen_is_saved_page());
}

TEST_F(Reading, ColourChooserRedrawsThePageInTheNewColours) {
    go_to(0);
    press(grey_down + "C" + esc);  // nothing changed
    EXPECT_EQ(reader.colours_changed, 0);
    EXPECT_EQ(door_states(), "TTTT");
    EXPECT_TRUE(screen_is_saved_page());

    press("cT" + grey_right + esc);  // text: light grey on blue
    // The high digit of the attribute is the background and the low digit the foreground, so 0x17
    // is colour 7 on colour 1.
    EXPECT_EQ(reader.text_attr, 0x17);
    EXPECT_EQ(reader.colours_changed, 1);
    // Looks at a cell of the page itself, so changing the setting without repainting the text
    // would not be enough.
    EXPECT_EQ(testing::attribute_at(screen(), 3, 10), 0x17);
    // The saved copy has to be in the new colours too, otherwise the next return from an overlay
    // would bring the old ones back.
    EXPECT_TRUE(screen_is_saved_page());

    press("c" + esc);  // a later visit that changes nothing keeps the flag
    EXPECT_EQ(reader.colours_changed, 1);
}

// These keys arrive as a prefix byte and a second byte, and the second byte of Right is 0x4D, the
// letter M, and that of PgDn is 0x51, the letter Q. Read separately from their prefix they would
// open the maps and the quit question.
TEST_F(Reading, RightArrowIsNotMAndPgDnIsNotQ) {
    go_to(0);
    press(grey_right + grey_page_down);
    EXPECT_TRUE(screen_is_saved_page());
    // Nothing may be left in the queue: each prefix has to be taken together with the byte behind
    // it.
    EXPECT_EQ(pc.keys_left(), 0u);
}

TEST_F(Reading, MovingTheSelectionRedrawsOnlyTheTwoDoorsConcerned) {
    go_to(0);
    // Indexes door_words directly, so a word's number equals its door's number only because this
    // test stays on node 0 and that page's words come first in the table.
    auto length = [](int word) { return std::string(door_words[word]).size(); };
    std::uint64_t before = pc.cells_written();
    press(space);
    EXPECT_EQ(pc.cells_written() - before, length(0) + length(1) + length(2) + length(3));
    press(grey_down);
    // The count is taken again after the first Down, so the cost of making the first selection is
    // not part of the sum below.
    before = pc.cells_written();
    press(grey_down);
    // Two words are written: door 0 goes back to the colour of a shown door and door 1 takes the
    // selected colour.
    EXPECT_EQ(pc.cells_written() - before, length(0) + length(1));
    before = pc.cells_written();
    press(grey_down + grey_down + grey_down);  // 1 -> 2 -> 3 -> 0
    // Each move writes the word left and the word reached: 1 and 2, then 2 and 3, then 3 and 0.
    // Doors 2 and 3 are thus written twice, doors 1 and 0 once.
    EXPECT_EQ(pc.cells_written() - before, length(1) + 2 * length(2) + 2 * length(3) + length(0));
    EXPECT_EQ(reader.pages_decoded, 2u);  // start-up and go_to only
}

TEST_F(Reading, EveryPageOfTheWorkCanBeReached) {
    // Walk the whole tree with the keys alone, depth first, coming back with PgUp.
    std::vector<int> seen(node_total, 0);
    // A std::function lets the lambda call itself. It returns void because the ASSERT macros leave
    // a function with a bare return; they leave only the current call, so the callers check the
    // node again for themselves.
    std::function<void(int)> visit = [&](int node) {
        ASSERT_EQ(reader.current_node, node);
        seen[static_cast<std::size_t>(node)] = 1;
        const Node& here = node_table[node];
        for (int door = 0; door < here.door_count; ++door) {
            std::string keys;
            // Takes door + 1 Downs, since the first one selects door 0. Counting afresh for each
            // door works because PgUp shows the page again without a selection.
            for (int step = 0; step <= door; ++step) {
                keys += grey_down;
            }
            press(keys + enter);
            // The recursion ends only because the doors form a tree; a door leading back to a page
            // above would make it go round for ever.
            visit(here.doors[door].target);
            press(grey_page_up);
            ASSERT_EQ(reader.current_node, node);
        }
    };
    go_to(0);
    visit(0);
    // seen holds a mark and not a count, so the sum equals node_total only if no node was missed.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), node_total);
}

// --- The pointer ---------------------------------------------------------------------------------

struct Cell {
    int row, column;
};

// The words of a page's doors lie next to each other in door_words, beginning at first_word.
int word_length(int node, int door) {
    return static_cast<int>(std::string(door_words[node_table[node].first_word + door]).size());
}

bool on_a_door(int node, Cell cell) {
    const Node& here = node_table[node];
    for (int door = 0; door < here.door_count; ++door) {
        const Door& place = here.doors[door];
        // The range is half open: a five-letter word at column 10 covers columns 10 to 14, and
        // column 15 is already beside it.
        if (cell.row == place.row && cell.column >= place.col &&
            cell.column < place.col + word_length(node, door)) {
            return true;
        }
    }
    return false;
}

// A cell of the page on no door's word and off the end-of-branch sign's place.
Cell off_the_doors(int node) {
    // Starting at row 2 leaves out the corner cell, where a press can mean going back instead of a
    // press on the page's ground.
    for (int row = 2; row <= screen_rows; ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            if (!on_a_door(node, {row, column})) {
                return {row, column};
            }
        }
    }
    // Reached only if door words fill each row from 2 down. Row 0 is off the screen, where a press
    // has no effect.
    return {0, 0};
}

TEST_F(Reading, APressOnAnyCellOfADoorsWordGoesThroughThatDoorAsDownAndEnterWould) {
    for (int node = 0; node < node_total; ++node) {
        const Node& here = node_table[node];
        for (int door = 0; door < here.door_count; ++door) {
            const Door& place = here.doors[door];
            const int target = place.target;
            for (int column = place.col; column < place.col + word_length(node, door); ++column) {
                SCOPED_TRACE(::testing::Message()
                             << "node " << node << " door " << door << " column " << column);
                // The page is set up anew for each column, because the press before it has already
                // gone through the door.
                go_to(node);
                tap(place.row, column);
                ASSERT_EQ(reader.current_node, target);
                EXPECT_EQ(reader.current_text, node_table[target].text_offset);
                EXPECT_EQ(reader.doors_shown, 0);
                EXPECT_EQ(loop_->selection().selection_active, 0);
                EXPECT_TRUE(screen_is_saved_page());
            }
            // The same page as the keys give, with the same way back.
            go_to(node);
            press(repeated(grey_down, door + 1) + enter);
            // The cells are copied out before the pointer run, which draws on the same screen.
            const std::vector<std::uint16_t> by_keys(screen().begin(), screen().end());
            go_to(node);
            tap(place.row, place.col);
            EXPECT_EQ(std::vector<std::uint16_t>(screen().begin(), screen().end()), by_keys);
            press(grey_page_up);
            EXPECT_EQ(reader.current_node, node_table[target].parent);
        }
    }
}

TEST_F(Reading, APressOneCellBesideADoorsWordDoesNotEnterIt) {
    for (int node = 0; node < node_total; ++node) {
        const Node& here = node_table[node];
        for (int door = 0; door < here.door_count; ++door) {
            const Door& place = here.doors[door];
            // The two neighbours are the cell just before the word and the first one after it, at
            // col + length.
            for (Cell beside : {Cell{place.row, place.col - 1},
                                Cell{place.row, place.col + word_length(node, door)}}) {
                // Some neighbours are no plain ground: they may lie past the edge of the screen,
                // belong to another door's word, or be the corner where the end-of-branch sign can
                // stand. Each of these has a different expected result.
                if (beside.column < 1 || beside.column > screen_columns ||
                    on_a_door(node, beside) || (beside.row == 1 && beside.column == 1)) {
                    continue;
                }
                SCOPED_TRACE(::testing::Message()
                             << "node " << node << " door " << door << " column " << beside.column);
                go_to(node);
                tap(beside.row, beside.column);
                EXPECT_EQ(reader.current_node, node);
                // Such a press counts as one on the ground of a plain page, so it shows the doors
                // with the first selected: "SDDD" on a page with four.
                EXPECT_EQ(door_states(),
                          "S" + std::string(static_cast<std::size_t>(here.door_count - 1), 'D'));
            }
        }
    }
}

TEST_F(Reading, APressOffTheDoorsShowsThemAsTheFirstDownAndConcealsThemAsSpace) {
    const Cell off = off_the_doors(0);
    const int one_door = node_with_doors(1);
    const int no_door = node_with_doors(0);
    struct Case {
        const char* name;
        int node;
        std::string keys_before;
        int presses;
        std::string keys_after;
        std::string doors;
    };
    // A press on the ground depends only on whether the doors are shown. Hidden doors appear with
    // door 0 selected; shown doors are concealed, wherever the selection is. From a plain page one
    // press therefore gives "SDDD", two give "TTTT" and three give "SDDD" again.
    const Case cases[] = {
        {"plain: shows and selects door 0", 0, "", 1, "", "SDDD"},
        {"a second press conceals", 0, "", 2, "", "TTTT"},
        {"a third shows again", 0, "", 3, "", "SDDD"},
        {"then Down moves on", 0, "", 1, grey_down, "DSDD"},
        {"shown by Space: conceals", 0, space, 1, "", "TTTT"},
        {"a selection further on: conceals", 0, grey_down + grey_down, 1, "", "TTTT"},
        {"concealed, then Down starts again", 0, grey_down + grey_down, 1, grey_down, "SDDD"},
        {"then Enter enters door 0", 0, "", 1, enter, ""},
        {"one door: selects it", one_door, "", 1, "", "S"},
        {"no door: nothing happens", no_door, "", 2, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        go_to(c.node);
        const Cell cell = c.node == 0 ? off : off_the_doors(c.node);
        press(c.keys_before);
        std::uint32_t decoded = reader.pages_decoded;
        for (int n = 0; n < c.presses; ++n) {
            tap(cell.row, cell.column);
        }
        press(c.keys_after);
        // This row leaves the page, so the checks for an unchanged node and decode count below do
        // not apply to it.
        if (c.keys_after == enter) {
            EXPECT_EQ(reader.current_node, node_table[0].doors[0].target);
            continue;
        }
        EXPECT_EQ(reader.current_node, c.node);
        EXPECT_EQ(reader.pages_decoded, decoded);
        EXPECT_EQ(door_states(), c.doors);
        // An empty string also gives npos, so the page without doors is compared with its saved
        // copy as well.
        if (c.doors.find_first_not_of('T') == std::string::npos) {
            EXPECT_TRUE(screen_is_saved_page());
        }
    }
}

TEST_F(Reading, APressOnTheEndOfBranchSignGoesBackAsPgUp) {
    int end_pages = 0;
    for (int node = 1; node < node_total; ++node) {
        go_to(node);
        // End pages are recognised by the character in their top left corner, as drawn, so the
        // test needs no list of them.
        if (testing::char_at(screen(), 1, 1) != 0xF0) {
            continue;
        }
        ++end_pages;
        SCOPED_TRACE(::testing::Message() << "node " << node);
        // With the doors shown, a press on the ground would merely conceal them; the sign has to
        // go back all the same.
        press(grey_down);
        tap(1, 1);
        EXPECT_EQ(reader.current_node, node_table[node].parent);
        EXPECT_TRUE(screen_is_saved_page());
        go_to(node);
        if (!on_a_door(node, {1, 2})) {
            tap(1, 2);  // beside the sign it is the page's ground
            EXPECT_EQ(reader.current_node, node);
        }
    }
    // Without this the loop would pass even if it had skipped each page for lack of a sign.
    EXPECT_GT(end_pages, 0) << "the work has end pages";
    // The start page has no sign: the same corner is its ground.
    go_to(0);
    ASSERT_FALSE(on_a_door(0, {1, 1}));
    tap(1, 1);
    EXPECT_EQ(reader.current_node, 0);
    EXPECT_EQ(door_states(), "SDDD");
}

TEST_F(Reading, OtherButtonsAndPressesOffTheScreenMeanNothing) {
    const Door& place = node_table[0].doors[1];
    // The first two rows lie on a door's word, where the left button would open a page, so only
    // the button makes the difference. The others use the left button just outside the 25 rows and
    // 80 columns, and at 255, the largest value a byte can hold.
    const Pointer_press ignored[] = {
        {static_cast<std::uint8_t>(place.row), static_cast<std::uint8_t>(place.col), right_button},
        {static_cast<std::uint8_t>(place.row), static_cast<std::uint8_t>(place.col), middle_button},
        {0, 10, left_button},
        {26, 10, left_button},
        {10, 0, left_button},
        {10, 81, left_button},
        {255, 255, left_button},
    };
    for (const Pointer_press& p : ignored) {
        SCOPED_TRACE(::testing::Message()
                     << int(p.row) << "," << int(p.column) << " button " << int(p.button));
        go_to(0);
        press(grey_down);
        std::uint64_t written = pc.cells_written();
        tap(p.row, p.column, p.button);
        EXPECT_EQ(reader.current_node, 0);
        EXPECT_EQ(door_states(), "SDDD");
        // Stricter than comparing the doors: even writing the same cells again would count.
        EXPECT_EQ(pc.cells_written(), written);
    }
}

TEST_F(Reading, PressesAndKeysAreTakenInTheOrderTheyCame) {
    go_to(0);
    const Node& start = node_table[0];
    const Door& third = start.doors[2];
    pc.type(grey_down);
    pc.press(third.row, third.col);
    pc.type(grey_down);
    // The cell is chosen for the page behind the third door, because that page is on the screen
    // when this press is taken. The run goes: Down selects door 0, the press opens the third door,
    // Down shows the new page's doors, and the last press conceals them.
    pc.press(off_the_doors(third.target).row, off_the_doors(third.target).column);
    testing::until_keys_run_out([&] { loop_->run(); });
    EXPECT_EQ(reader.current_node, third.target);
    EXPECT_EQ(door_states(),
              std::string(static_cast<std::size_t>(node_table[third.target].door_count), 'T'));
}

// Each overlay, run with presses in among its keys: it must end exactly as without them.
TEST(Overlays, IgnorePointerPresses) {
    // presses_after puts the pointer presses behind this step's keys. The last step of a script
    // leaves it false, because once the overlay is closed a press would act on the page and
    // rightly change the outcome.
    struct Step {
        std::string keys;
        bool presses_after = false;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"help", {{esc, true}, {page_down, true}, {esc}}},
        {"maps", {{"M", true}, {enter, true}, {esc}}},
        {"bookmarks", {{"B", true}, {"S", true}, {esc}}},
        {"bookmark jump", {{"BS" + esc}, {"BJ", true}, {enter}}},
        {"bookmark erase", {{"BS" + esc}, {"BE", true}, {enter}, {"y", true}, {esc}}},
        {"colours", {{"C", true}, {"T", true}, {grey_right, true}, {esc}}},
        {"quit, declined", {{"Q", true}, {"n"}}},
        {"quit, with the bookmarks saved on the way",
         {{"BS" + esc + "Q", true}, {"y", true}, {"n"}}},
    };
    const Pointer_press presses[] = {
        {1, 1, left_button}, {10, 40, left_button}, {8, 20, left_button}, {24, 75, left_button}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint16_t> screens[2];
        std::int16_t nodes_read[2]{};
        std::string consoles[2];
        for (int with_presses = 0; with_presses < 2; ++with_presses) {
            // Each run gets its own reader, so bookmarks or colours set in the first run cannot
            // influence the second.
            testing::Test_reader run(colour_display, testing::Begin::at_start);
            run.start();
            Reading_loop loop(run.reader);
            for (const Step& step : c.steps) {
                // The whole script is queued before the loop starts, so the place of the presses
                // among the keys decides which overlay meets them.
                run.pc.type(step.keys);
                if (with_presses == 1 && step.presses_after) {
                    for (const Pointer_press& p : presses) {
                        run.pc.press(p.row, p.column);
                    }
                }
            }
            // Leaving the program counts as a normal end of a script; what was on the screen and
            // the console at that point is still compared.
            try {
                testing::until_keys_run_out([&] { loop.run(); });
            } catch (const Program_exit&) {
            }
            // Checked in both runs, so that two runs which stopped early at the same place do not
            // pass as equal.
            EXPECT_EQ(run.pc.keys_left(), 0u);
            screens[with_presses].assign(run.pc.shown_cells().begin(), run.pc.shown_cells().end());
            nodes_read[with_presses] = run.reader.current_node;
            consoles[with_presses] = run.pc.console_text();
        }
        EXPECT_EQ(screens[1], screens[0]);
        EXPECT_EQ(nodes_read[1], nodes_read[0]);
        EXPECT_EQ(consoles[1], consoles[0]);
    }
}

}  // namespace
}  // namespace fenmoor
