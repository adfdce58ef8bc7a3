#include "screen/screen_hints.hpp"

#include <algorithm>

namespace fenmoor {

void hint_image(Reader& reader, Shown shown, const char* image, const char* title) {
    Display_hint hint;
    hint.shown = shown;
    hint.image = image;
    hint.title = title;
    reader.pc.display_hint(hint);
}

void hint_colours(Reader& reader, std::span<const char* const> lines, int edited) {
    Display_hint hint;
    hint.shown = Shown::colours;
    hint.line_count = static_cast<int>(std::min(lines.size(), hint.lines.size()));
    std::copy_n(lines.begin(), hint.line_count, hint.lines.begin());
    hint.selected = edited;
    reader.pc.display_hint(hint);
}

void hint_blank(Reader& reader) {
    reader.pc.display_hint({});
}

void hint_prompt(Reader& reader, const char* prompt, const char* answers) {
    Display_hint hint;
    hint.shown = Shown::prompt;
    hint.prompt = prompt;
    hint.answers = answers;
    reader.pc.display_hint(hint);
}

}  // namespace fenmoor
