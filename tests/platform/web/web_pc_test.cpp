#include "platform/web/web_pc.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>

#include "fake_page.hpp"
#include "platform/web/web_keys.hpp"
#include "reader/startup.hpp"
#include "state/story_tables.hpp"
#include "support/screen_text.hpp"

namespace fenmoor::testing {
namespace {

namespace fs = std::filesystem;

fs::path temporary_folder() {
    std::string pattern = (fs::temp_directory_path() / "fenmoor-web-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    return pattern;
}

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The bytes the page forwards for a key the browser names.
std::string key(std::string_view name) {
    Web_key translated = translate_web_key(name, {});
    return std::string(translated.bytes.begin(), translated.bytes.begin() + translated.count);
}

// The kept folder and the work's folder of one visit, the story file in the latter.
struct Visit {
    Visit() { put(work / story_file_name, file_text(FENMOOR_STORY_FILE)); }
    ~Visit() {
        fs::remove_all(saves);
        fs::remove_all(work);
    }

    Web_folders folders() const { return {saves.string(), work.string()}; }

    // The whole reader on the web machine until it ends or the presses run out; the status it
    // ended with, or -1.
    int run(Web_pc& pc) {
        try {
            const char* argv[] = {"fenmoor", nullptr};
            run_reader(pc, 1, argv);
        } catch (const Page_ended& end) {
            return end.status;
        } catch (const Presses_ran_out&) {
        }
        return -1;
    }

    fs::path saves = temporary_folder();
    fs::path work = temporary_folder();
    Fake_page page;
};

TEST(Web_pc, ReportsAnEightyColumnColourDisplay) {
    Visit visit;
    Web_pc pc(visit.page, visit.folders(), true);
    EXPECT_EQ(pc.bios_get_video_mode(), 3);
    EXPECT_EQ((pc.bios_equipment_word() >> 4) & 3, 2);
}

TEST(Web_pc, SendsEveryCellFirstThenOnlyTheChangedOnesBeforeEachWait) {
    Visit visit;
    Web_pc pc(visit.page, visit.folders(), true);
    visit.page.press("a");
    visit.page.press("b");
    pc.write_video(colour_video_memory, 0x1F00 | 'F');
    EXPECT_EQ(pc.read_key(), 'a');
    pc.write_video(colour_video_memory + 2, 0x1F00 | 'e');
    pc.write_video(colour_video_memory + 158, 0x4E00 | 'n');
    pc.write_video(colour_video_memory, 0x1F00 | 'F');  // the same again: nothing to send
    EXPECT_EQ(pc.read_key(), 'b');
    EXPECT_EQ(visit.page.change_counts, (std::vector<std::size_t>{screen_cells, 2}));
    EXPECT_TRUE(
        std::equal(visit.page.picture.begin(), visit.page.picture.end(), pc.shown_cells().begin()));
}

TEST(Web_pc, TakesKeysAlreadyPressedWithoutPresentingOrWaiting) {
    Visit visit;
    Web_pc pc(visit.page, visit.folders(), true);
    visit.page.press_ahead(key("ArrowDown") + "q");
    EXPECT_EQ(pc.read_key(), 0xE0);
    EXPECT_EQ(pc.read_key(), 0x50);
    EXPECT_EQ(pc.read_key(), 'q');
    EXPECT_EQ(visit.page.waits, 0);
    EXPECT_TRUE(visit.page.change_counts.empty());
}

TEST(Web_pc, TapsWaitInLineWithKeysAndAKeyWaitPassesOverThem) {
    Visit visit;
    Web_pc pc(visit.page, visit.folders(), true);
    const Pointer_press tap{3, 7, left_button};
    visit.page.press_ahead("q");
    visit.page.tap_ahead(tap);  // came while the page was being drawn
    visit.page.press_ahead(key("ArrowDown"));
    visit.page.tap_ahead({4, 8, left_button});
    visit.page.press_ahead("x");
    EXPECT_EQ(pc.read_key_or_press().key, 'q');
    Key_or_press next = pc.read_key_or_press();
    ASSERT_TRUE(next.is_press);
    EXPECT_EQ(next.press, tap);
    EXPECT_EQ(pc.read_key_or_press().key, 0xE0);
    EXPECT_EQ(pc.read_key(), 0x50);
    EXPECT_EQ(pc.read_key(), 'x') << "a key wait drops the tap before the key";
    EXPECT_EQ(visit.page.waits, 0);

    visit.page.tap({12, 40, left_button});
    next = pc.read_key_or_press();
    EXPECT_TRUE(next.is_press);
    EXPECT_EQ(visit.page.waits, 1);
}

TEST(Web_pc, TapsOnTheTitleAndADoorWordReadAsEnterDownAndEnterDo) {
    std::array<std::uint16_t, screen_cells> pictures[2];
    for (int by_taps = 0; by_taps < 2; ++by_taps) {
        Visit visit;
        Web_pc pc(visit.page, visit.folders(), true);
        if (by_taps == 1) {
            const Door& second = node_table[0].doors[1];
            visit.page.tap({20, 5, left_button});
            visit.page.tap({static_cast<std::uint8_t>(second.row),
                            static_cast<std::uint8_t>(second.col + 1), left_button});
        } else {
            for (const char* name : {"Enter", "ArrowDown", "ArrowDown", "Enter"}) {
                visit.page.press(key(name));
            }
        }
        EXPECT_EQ(visit.run(pc), -1);
        pictures[by_taps] = visit.page.picture;
    }
    EXPECT_EQ(pictures[1], pictures[0]);
}

TEST(Web_pc, ThePageShowsTheMachinesScreenAtEveryWaitAndAfterTheEnd) {
    Visit visit;
    Web_pc pc(visit.page, visit.folders(), true);
    visit.page.on_wait = [&] {
        ASSERT_TRUE(std::equal(visit.page.picture.begin(), visit.page.picture.end(),
                               pc.shown_cells().begin()))
            << "at wait " << visit.page.waits << ":\n"
            << screen_text(pc.shown_cells());
    };
    for (const char* name : {"Enter", "ArrowDown", "ArrowDown", "Enter", "PageUp", "m", "Escape",
                             "Escape", "PageDown", "Escape", "q", "y"}) {
        visit.page.press(key(name));
    }
    EXPECT_EQ(visit.run(pc), 0);
    EXPECT_EQ(visit.page.waits, 12);
    EXPECT_EQ(visit.page.change_counts.size(), 13u)
        << "one present before each wait, one at the end";
    for (std::uint16_t cell : visit.page.picture) {
        ASSERT_EQ(cell & 0xFF, ' ') << "the reader clears the screen as it ends";
    }
}

TEST(Web_pc, ReadsTheStoryFromTheWorksFolderAndNeverWritesThere) {
    Visit visit;
    Web_pc pc(visit.page, visit.folders(), true);
    EXPECT_EQ(pc.file_exists(story_file_name), 0);
    int handle = pc.open_for_reading(story_file_name);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(pc.file_length(handle),
              static_cast<std::int32_t>(fs::file_size(visit.work / story_file_name)));
    std::uint8_t first = 0;
    EXPECT_EQ(pc.read_file(handle, &first, 1), 1);
    EXPECT_EQ(pc.close_file(handle), 0);
    EXPECT_EQ(pc.open_for_writing(story_file_name), -1);
    EXPECT_TRUE(names_in(visit.saves).empty());
    EXPECT_EQ(visit.page.syncs, 0) << "reading syncs nothing";
}

// Quits from the first page through its first door, saving a bookmark set there.
void quit_saving_a_bookmark(Fake_page& page) {
    for (const char* name : {"Enter", "ArrowDown", "Enter", "b", "s", "Escape", "q", "y", "y"}) {
        page.press(key(name));
    }
}

TEST(Web_pc, SyncsASaveOnlyOnceTheFileIsInPlaceUnderItsName) {
    Visit visit;
    Web_pc pc(visit.page, visit.folders(), true);
    std::vector<std::vector<std::string>> folder_at_syncs;
    visit.page.on_sync = [&] { folder_at_syncs.push_back(names_in(visit.saves)); };
    quit_saving_a_bookmark(visit.page);
    EXPECT_EQ(visit.run(pc), 0);
    ASSERT_EQ(folder_at_syncs.size(), 1u);
    EXPECT_EQ(folder_at_syncs[0], (std::vector<std::string>{"bookmark.dat"}));
    EXPECT_EQ(file_text(visit.saves / "bookmark.dat").size(), 12u);
}

// Runs the bookmark save to its end on `pc` and tells whether the screen showed `report` at
// some wait.
bool save_reports(Visit& visit, Web_pc& pc, const std::string& report) {
    bool reported = false;
    visit.page.on_wait = [&] {
        reported = reported || screen_text(pc.shown_cells()).find(report) != std::string::npos;
    };
    quit_saving_a_bookmark(visit.page);
    visit.page.press(key("Enter"));  // past the report
    visit.page.press(key("y"));      // sure to quit
    EXPECT_EQ(visit.run(pc), exit_save_failed);
    return reported;
}

TEST(Web_pc, ASyncThatFailsIsTheReadersClosingError) {
    Visit visit;
    visit.page.sync_succeeds = false;
    Web_pc pc(visit.page, visit.folders(), true);
    EXPECT_TRUE(save_reports(visit, pc, "Error closing BOOKMARK.DAT.  Press any key"));
    EXPECT_EQ(visit.page.syncs, 1);
}

TEST(Web_pc, WithoutLastingStorageASaveFailsWithTheReadersReport) {
    Visit visit;
    Web_pc pc(visit.page, visit.folders(), false);
    EXPECT_TRUE(save_reports(visit, pc, "Error opening BOOKMARK.DAT.  Press any key"));
    EXPECT_EQ(visit.page.syncs, 0);
    EXPECT_TRUE(names_in(visit.saves).empty());
}

}  // namespace
}  // namespace fenmoor::testing

namespace fenmoor::testing {
namespace {

// At each wait for a key, the page has been told what the screen shows: the last hint it had.
TEST(Web_pc, TellsThePageWhatEachScreenShows) {
    using Told = Fake_page::Told;
    const std::string start = "At the Moor's Foot, Looking East";
    const std::vector<std::string> start_doors = {"road", "wings", "peat-smoke", "weather"};
    struct Step {
        const char* key;  // pressed at the wait before
        Told told;
    };
    const Step steps[] = {
        {"", {Shown::title, "", false, true, {}, {}, -1, "", ""}},
        {"Escape", {Shown::help, "", false, true, {}, {}, -1, "", ""}},
        {"Escape", {Shown::title, "", false, true, {}, {}, -1, "", ""}},
        {"Enter", {Shown::page, start, true, false, start_doors, {}, -1, "", ""}},
        {"ArrowDown", {Shown::page, start, true, false, start_doors, {}, 0, "", ""}},
        {"ArrowDown", {Shown::page, start, true, false, start_doors, {}, 1, "", ""}},
        {"m", {Shown::map, start, false, true, {}, {}, -1, "", ""}},
        {"Enter", {Shown::map, "", false, true, {}, {}, -1, "", ""}},
        {"Escape", {Shown::page, start, true, false, start_doors, {}, -1, "", ""}},
        {"b", {Shown::bookmarks, "", false, true, {}, {}, -1, "", ""}},
        {"s",
         {Shown::bookmarks,
          "",
          false,
          true,
          {},
          {start},
          -1,
          "Press ESC to continue reading.",
          ""}},
        {"j",
         {Shown::bookmarks,
          "",
          false,
          true,
          {},
          {start},
          0,
          "Select with \x19 arrow, press Enter to jump.",
          ""}},
        {"Escape", {Shown::bookmarks, "", false, true, {}, {start}, -1, "", ""}},
        {"Escape", {Shown::page, start, true, false, start_doors, {}, -1, "", ""}},
        {"d", {Shown::page, start, true, false, start_doors, {}, -1, "", ""}},
        {"q", {Shown::prompt, "", false, false, {}, {}, -1, "Save bookmarks? (y/n)", "yn"}},
        {"n",
         {Shown::prompt,
          "",
          false,
          false,
          {},
          {},
          -1,
          "Are you sure you want to quit? (y/n)",
          "yn"}},
    };
    Visit visit;
    Web_pc pc(visit.page, visit.folders(), true);
    std::vector<Told> told;
    visit.page.on_wait = [&] { told.push_back(visit.page.hints.back()); };
    for (const Step& step : steps) {
        if (*step.key != '\0') {
            visit.page.press(key(step.key));
        }
    }
    visit.run(pc);
    ASSERT_EQ(told.size(), std::size(steps));
    for (std::size_t at = 0; at < told.size(); ++at) {
        const Told& want = steps[at].told;
        const Told& got = told[at];
        EXPECT_EQ(std::tie(got.shown, got.title, got.has_page_text, got.has_image, got.doors,
                           got.lines, got.selected, got.prompt, got.answers),
                  std::tie(want.shown, want.title, want.has_page_text, want.has_image, want.doors,
                           want.lines, want.selected, want.prompt, want.answers))
            << "after " << steps[at].key << " (step " << at << ")";
    }
}

// The colour chooser tells its instruction lines and which colour is being changed.
TEST(Web_pc, TellsTheColourBeingChanged) {
    Visit visit;
    Web_pc pc(visit.page, visit.folders(), true);
    std::vector<int> changing;
    std::vector<std::string> lines;
    visit.page.on_wait = [&] {
        if (visit.page.hints.back().shown == Shown::colours) {
            changing.push_back(visit.page.hints.back().selected);
            lines = visit.page.hints.back().lines;
        }
    };
    for (const char* name : {"Enter", "c", "d", "x", "s", "Escape"}) {
        visit.page.press(key(name));
    }
    visit.run(pc);
    EXPECT_EQ(changing, (std::vector<int>{-1, 1, -1, 2}));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines.front(), "Press letter to change:");
    EXPECT_EQ(lines.back(), "This is normal text with a normal door and a selected door.");
}

}  // namespace
}  // namespace fenmoor::testing
