#include "screen/display_setup.hpp"

#include "screen/video.hpp"

namespace fenmoor {
namespace {

constexpr std::uint8_t colour_text_mode = 3;
constexpr std::uint8_t monochrome_text_mode = 7;

[[noreturn]] void refuse_display(Reader& reader) {
    clear_screen(reader);
    reader.pc.console_write("You appear to have a 40x25 display.\n");
    reader.pc.console_write("If you are unable to boot your system in 80x25 mode,\n");
    reader.pc.console_write("this program will not run on your equipment.\n");
    reader.pc.exit_program(exit_display);
}

void use_colour_memory(Reader& reader) {
    reader.video_base = colour_video_memory;
    reader.door_attr = 0x60;
    reader.selected_attr = 0x4F;
}

void use_monochrome_memory(Reader& reader) {
    reader.video_base = monochrome_video_memory;
    reader.door_attr = 0x70;
    reader.selected_attr = 0xF0;
}

}  // namespace

std::uint8_t setup_display(Reader& reader) {
    std::uint8_t mode = get_video_mode(reader);
    int equipment = equipment_video(reader);
    if (equipment < 2) {
        refuse_display(reader);
    }
    if (equipment == 2) {
        use_colour_memory(reader);
        if (mode == 2 || mode == 3) {
            return 0;
        }
        set_video_mode(reader, colour_text_mode);
        return mode;
    }
    if (mode == 2) {
        // A black-and-white mode on a colour adapter: colour memory and colour defaults.
        use_colour_memory(reader);
        return 0;
    }
    use_monochrome_memory(reader);
    if (mode == monochrome_text_mode) {
        return 0;
    }
    set_video_mode(reader, monochrome_text_mode);
    return mode;
}

}  // namespace fenmoor
