#include "screen/video.hpp"

namespace fenmoor {

void wait_retrace(Reader& reader) {
    constexpr std::uint8_t retrace = 0x01;
    while ((reader.pc.read_port(display_status_port) & retrace) != 0) {
    }
    while ((reader.pc.read_port(display_status_port) & retrace) == 0) {
    }
}

void put_text(Reader& reader, Far_address address, std::uint16_t attr, const char* text) {
    if (reader.snow_check == 1) {
        wait_retrace(reader);
    }
    auto high = static_cast<std::uint16_t>((attr & 0xFF) << 8);
    for (; *text != '\0'; ++text, address = address + 2) {
        reader.pc.write_video(address, high | static_cast<std::uint8_t>(*text));
    }
}

void save_screen(Reader& reader) {
    for (int cell = 0; cell < screen_cells; ++cell) {
        reader.screen_save[static_cast<std::size_t>(cell)] =
            reader.pc.read_video(reader.video_base + 2 * cell);
    }
}

void restore_screen(Reader& reader) {
    if (reader.snow_check == 1) {
        wait_retrace(reader);
    }
    for (int cell = 0; cell < screen_cells; ++cell) {
        reader.pc.write_video(reader.video_base + 2 * cell,
                              reader.screen_save[static_cast<std::size_t>(cell)]);
    }
}

void hide_cursor(Reader& reader) {
    reader.pc.bios_set_cursor(0, 0xFF, 0xFF);
}

void clear_screen(Reader& reader) {
    reader.pc.bios_scroll_up(0, 0x07, 0, 0, 0x18, 0x4F);
}

std::uint8_t get_video_mode(Reader& reader) {
    return reader.pc.bios_get_video_mode();
}

void set_video_mode(Reader& reader, std::uint8_t mode) {
    reader.pc.bios_set_video_mode(mode);
}

int equipment_video(Reader& reader) {
    return (reader.pc.bios_equipment_word() >> 4) & 3;
}

}  // namespace fenmoor
