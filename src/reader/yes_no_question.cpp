#include "reader/yes_no_question.hpp"

#include <cstdint>

namespace fenmoor {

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
