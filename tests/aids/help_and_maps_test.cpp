#include <gtest/gtest.h>

#include "aids/help_pages.hpp"
#include "aids/maps.hpp"
#include "support/golden_screen.hpp"
#include "support/keys.hpp"
#include "support/test_reader.hpp"

namespace fenmoor {
namespace {

using namespace testing;  // the keys and the screen by name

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
};

TEST_F(Overlay, HelpTurnsWithPgDnAndPgUpOrTheirLettersOnly) {
    struct Case {
        const char* name;
        std::string keys;
        int page;
    };
    const Case cases[] = {
        {"opens on page 1", "", 1},
        {"PgDn", page_down, 2},
        {"PgDn to the last page", page_down + page_down, 3},
        {"PgDn stops on the last page", page_down + page_down + page_down, 3},
        {"PgUp back", page_down + page_down + page_up, 2},
        {"PgUp stops on page 1", page_up, 1},
        {"Q turns forward", "Q", 2},
        {"I turns back", "QQI", 2},
        {"q and i do nothing", "qqi", 1},
        {"Enter, Home, arrows, F1 do nothing", enter + home + grey_down + f1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run_help(c.keys);
        EXPECT_GOLDEN_SCREEN(screen(), "help_" + std::to_string(c.page));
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
    EXPECT_GOLDEN_SCREEN(screen(), "help_3");
    run_help("");
    EXPECT_GOLDEN_SCREEN(screen(), "help_1");
}

TEST_F(Overlay, MapsOpenOnTheCurrentNodesMapWithTheMarker) {
    struct Case {
        const char* name;
        int node;
        const char* screen;
    };
    const Case cases[] = {
        {"a page on the first map", 1, "map_1_marking_page_1"},
        {"the start page, on the second", 0, "map_2_marking_the_start_page"},
        {"a page on the third", 64, "map_3_marking_page_64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reader.current_node = static_cast<std::int16_t>(c.node);
        run_maps("");
        EXPECT_GOLDEN_SCREEN(screen(), c.screen);
    }
}

TEST_F(Overlay, EnterCyclesTheMapsAndMarksOnlyTheHomeMap) {
    // Node 64 lies on the third map: Enter shows the first, then the second, then the third again.
    reader.current_node = 64;
    const char* const screens[] = {"map_3_marking_page_64", "map_1", "map_2",
                                   "map_3_marking_page_64", "map_1"};
    std::string keys;
    for (const char* expected : screens) {
        SCOPED_TRACE("after " + std::to_string(keys.size() / enter.size()) + " Enter");
        run_maps(keys);
        EXPECT_GOLDEN_SCREEN(screen(), expected);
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
    EXPECT_GOLDEN_SCREEN(screen(), "map_2_marking_the_start_page_monochrome");
    run_help("");
    EXPECT_GOLDEN_SCREEN(screen(), "help_1_monochrome");
}

}  // namespace
}  // namespace fenmoor
