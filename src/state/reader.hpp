// The whole state of one run of the reader, in one plain object, and the machine it runs on.
// Every subsystem works on it; a test starts each case from a fresh one.
#pragma once

#include <array>
#include <cstdint>

#include "seam/far_address.hpp"
#include "seam/pc.hpp"
#include "state/page_text.hpp"

namespace fenmoor {

inline constexpr int bookmark_slots = 12;
inline constexpr std::uint8_t empty_slot = 'm';

struct Reader {
    explicit Reader(Pc& machine) : pc(machine) {}

    Pc& pc;

    // The story file, loaded whole at start-up.
    std::uint8_t* story_text = nullptr;
    std::uint16_t story_length = 0;  // bytes the file holds (the buffer has one more)

    // Where the reader is.
    std::int16_t current_node = 0;
    std::uint16_t current_text = 0;  // always the text_offset of current_node
    std::uint16_t doors_shown = 0;
    std::uint16_t colours_changed = 0;

    // Start-up choices.
    std::uint16_t snow_check = 0;
    std::uint8_t startup_mode = 0;  // video mode to set back at exit, 0 for none
    Far_address video_base{};

    // The three reading colours and the colour of messages; attribute in the low byte.
    std::uint16_t text_attr = 0;
    std::uint16_t door_attr = 0;
    std::uint16_t selected_attr = 0;
    std::uint16_t message_attr = 0;
    std::array<std::uint8_t, 3> colour_bytes{};

    // Bookmarks: node indices packed at the front, then empty_slot.
    std::array<std::uint8_t, bookmark_slots> bookmarks{};
    std::int16_t bookmark_count = 0;
    std::uint16_t bookmarks_asked = 0;
    std::uint16_t bookmark_jump = 0;

    // 1 once this run knows what the bookmark file held: it read the file whole, found none, or
    // wrote it. bookmark_file_known then holds the bytes as read (up to 12, and how many), so
    // that a save can tell whether another reader has changed the file since.
    std::uint16_t bookmark_file_seen = 0;
    std::array<std::uint8_t, bookmark_slots> bookmark_file_known{};
    std::int16_t bookmark_file_known_length = 0;
    // 1 once erasing has left no bookmark, so that the quit offers to save the empty list.
    std::uint16_t bookmarks_erased = 0;

    // 1 while a save that the quit sequence was asked for has failed and not been made good.
    std::uint16_t bookmarks_unsaved = 0;
    std::uint16_t colours_unsaved = 0;

    std::array<std::uint16_t, screen_cells> screen_save{};
    Page_text page_buffer{};

    // How many pages show_page has decoded, so that tests and benchmarks can see the work done.
    std::uint32_t pages_decoded = 0;
};

}  // namespace fenmoor
