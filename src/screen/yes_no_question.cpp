#include "screen/yes_no_question.hpp"

#include <cstdint>

#include "screen/video.hpp"

namespace fenmoor {

void show_prompt(Reader& reader, int column, const char* text) {
    put_text(reader, cell_address(reader, prompt_row, column), prompt_attr, text);
}

bool answer_is_yes(Reader& reader) {
    for (;;) {
        std::uint8_t key = reader.pc.read_key();
        if (key == 'y' || key == 'Y') {
            return true;
        }
        if (key == 'n' || key == 'N') {
            return false;
        }
    }
}

}  // namespace fenmoor
