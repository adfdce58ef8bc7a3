#include <gtest/gtest.h>

#include "aids/help_pages.hpp"
#include "aids/maps.hpp"
#include "screen/built_in_screens.hpp"
#include "screen/screen_image.hpp"
#include "support/keys.hpp"
#include "support/test_reader.hpp"

namespace fenmoor {
namespace {

using namespace testing;  // the keys and the screen by name

// The cells of `image` as put_screen draws it on a fresh machine of the same kind.
std::array<std::uint16_t, screen_cells> drawn(const char* image, Display_adapter adapter) {
    Headless_pc pc(adapter);
    Reader reader(pc);
    reader.video_base = adapter.video_mode == 7 ? monochrome_video_memory : colour_video_memory;
    put_screen(reader, reader.video_base, 0x07, image);
    std::array<std::uint16_t, screen_cells> cells{};
    auto shown = pc.cells_at(reader.video_base);
    std::copy(shown.begin(), shown.end(), cells.begin());
    return cells;
}

struct Overlay : testing::Reader_fixture {
    explicit Overlay(Display_adapter adapter = colour_display) : Reader_fixture(adapter) {}
    void SetUp() override { start(); }

    void run_help(const std::string& keys) {
        pc.type(keys);
        testing::until_keys_run_out([&] { show_help(reader); });
    }
    void run_maps(const std::string& keys) {
        pc.type(keys);
        testing::until_keys_run_out([&] { show_maps(reader); });
    }
    bool shows(const std::array<std::uint16_t, screen_cells>& image, int except_cell = -1) {
        for (int cell = 0; cell < screen_cells; ++cell) {
            const auto at = static_cast<std::size_t>(cell);
            if (cell != except_cell && pc.shown_cells()[at] != image[at]) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(Overlay, HelpTurnsWithPgDnAndPgUpOrTheirLettersOnly) {
    struct Case {
        const char* name;
        std::string keys;
        int page;
    };
    const Case cases[] = {
        {"opens on page 1", "", 0},
        {"PgDn", page_down, 1},
        {"PgDn to the last page", page_down + page_down, 2},
        {"PgDn stops on the last page", page_down + page_down + page_down, 2},
        {"PgUp back", page_down + page_down + page_up, 1},
        {"PgUp stops on page 1", page_up, 0},
        {"Q turns forward", "Q", 1},
        {"I turns back", "QQI", 1},
        {"q and i do nothing", "qqi", 0},
        {"Enter, Home, arrows, F1 do nothing", enter + home + grey_down + f1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run_help(c.keys);
        EXPECT_TRUE(shows(drawn(help_pages[c.page], colour_display)));
    }
}

TEST_F(Overlay, HelpRedrawsOnlyWhenThePageChanges) {
    std::uint64_t before = pc.cells_written();
    run_help(page_up + "x" + page_down + page_down +
             page_down);  // opening, then two turns; the rest change nothing
    EXPECT_EQ(pc.cells_written() - before, 3u * screen_cells);
}

TEST_F(Overlay, HelpReturnsOnEscAndStartsOnPageOneNextTime) {
    pc.type("QQ" + esc);
    show_help(reader);
    EXPECT_TRUE(shows(drawn(help_screen_3, colour_display)));
    run_help("");
    EXPECT_TRUE(shows(drawn(help_screen_1, colour_display)));
}

TEST_F(Overlay, MapsOpenOnTheCurrentNodesMapWithTheMarker) {
    // The start page lies on the second map.
    run_maps("");
    const Node& start = node_table[0];
    int marker_cell = (start.map_row - 1) * 80 + start.map_col - 1;
    EXPECT_TRUE(shows(drawn(map_screen_2, colour_display), marker_cell));
    EXPECT_EQ(char_at(screen(), 18, 39), 0xFB);
    EXPECT_EQ(attribute_at(screen(), 18, 39), 0xF1);
}

TEST_F(Overlay, EnterCyclesTheMapsAndMarksOnlyTheHomeMap) {
    // Node 64 lies on the third map: Enter shows the first, then the second, then the third again.
    reader.current_node = 64;
    const Node& node = node_table[64];
    int marker_cell = (node.map_row - 1) * 80 + node.map_col - 1;
    std::string keys;
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        run_maps(keys);
        int map = (node.map_number + step) % 3;
        bool home = map == node.map_number;
        EXPECT_TRUE(shows(drawn(map_screens[map], colour_display), home ? marker_cell : -1));
        EXPECT_EQ(char_at(screen(), node.map_row, node.map_col) == 0xFB, home);
        keys += enter;
    }
}

TEST_F(Overlay, MapsIgnoreOtherKeysAndReturnOnEsc) {
    pc.type("x" + extended(0x1C) + " M" + esc);
    show_maps(reader);
    EXPECT_EQ(pc.keys_left(), 0u);
    EXPECT_EQ(attribute_at(screen(), 18, 39), 0xF1);
}

struct Monochrome_overlay : Overlay {
    Monochrome_overlay() : Overlay(monochrome_display) {}
};

TEST_F(Monochrome_overlay, EverythingInPlainAttributeButTheInverseMarker) {
    run_maps("");
    EXPECT_EQ(attribute_at(screen(), 18, 39), 0xF0);
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            if (row != 18 || column != 39) {
                ASSERT_EQ(attribute_at(screen(), row, column), 0x07) << row << "," << column;
            }
        }
    }
    run_help("");
    EXPECT_TRUE(shows(drawn(help_screen_1, monochrome_display)));
    EXPECT_EQ(row_text(screen(), 5, 25, 54), "Press ESC to continue reading,");
}

}  // namespace
}  // namespace fenmoor
