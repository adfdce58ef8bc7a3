#include "page_source.hpp"

#include <algorithm>

#include "platform/cp437.hpp"
#include "text_file.hpp"

namespace fenmoor::storyc {

namespace {

constexpr int shortest_title = 19;
constexpr int longest_title = 54;
constexpr int shortest_word = 2;
constexpr int longest_word = 13;
constexpr char32_t end_sign = U'≡';

bool is_blank(char32_t c) {
    return c == U' ';
}

// The character as a page can show it, or a message why it cannot.
std::optional<std::uint8_t> page_byte(char32_t c, std::string& why) {
    auto byte = unicode_to_cp437(c);
    if (!byte) {
        why = describe_character(c) + " has no glyph in code page 437 and cannot stand on a page";
        return std::nullopt;
    }
    if (!is_literal(*byte)) {
        why = describe_character(c) + " cannot stand on a page: its byte is one of the story codes";
        return std::nullopt;
    }
    return byte;
}

bool is_word_letter(std::uint8_t byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= 0x80 && byte <= 0x9A) || (byte >= 0xA0 && byte <= 0xA5);
}

void trim_right_blanks(std::u32string& text) {
    while (!text.empty() && is_blank(text.back())) {
        text.pop_back();
    }
}

}  // namespace

std::optional<Text_fault> title_fault(const std::string& title) {
    const int length = static_cast<int>(title.size());
    for (int i = 0; i < length; ++i) {
        auto c = static_cast<unsigned char>(title[static_cast<std::size_t>(i)]);
        if (c < 0x20 || c > 0x7A) {
            return Text_fault{i,
                              "a title is plain ASCII from space to 'z' (no braces, bar or "
                              "tilde); this character is not"};
        }
    }
    if (length > 0 && title.front() == ' ') {
        return Text_fault{0, "a title has no blank at its start"};
    }
    if (length > 0 && title.back() == ' ') {
        return Text_fault{length - 1, "a title has no blank at its end"};
    }
    if (length < shortest_title || length > longest_title) {
        return Text_fault{
            0, "a title is 19 to 54 characters long; this one has " + std::to_string(length)};
    }
    return std::nullopt;
}

std::optional<Text_fault> door_word_fault(const std::string& word) {
    const int length = static_cast<int>(word.size());
    for (int i = 0; i < length; ++i) {
        auto c = static_cast<unsigned char>(word[static_cast<std::size_t>(i)]);
        if (c == ' ' || c == 0xFF) {
            return Text_fault{i, "a door word has no blanks"};
        }
        if (!is_word_letter(c) && c != '\'' && c != '"' && c != ',' && c != '-') {
            return Text_fault{i,
                              "a door word is letters with at most an apostrophe, quotation "
                              "mark, comma or hyphen; this character is none of them"};
        }
    }
    if (length < shortest_word || length > longest_word) {
        return Text_fault{
            0, "a door word is 2 to 13 characters long; this one has " + std::to_string(length)};
    }
    return std::nullopt;
}

std::optional<Page_source> read_page(const std::filesystem::path& path,
                                     const std::string& shown_path, Diagnostics& diagnostics) {
    const std::size_t errors_before = diagnostics.list().size();
    auto fail = [&](int line, int column, std::string message) {
        diagnostics.error(shown_path, line, column, std::move(message));
    };
    auto lines = read_source_lines(path, shown_path, "page", diagnostics);
    if (!lines) {
        return std::nullopt;
    }
    Page_source page;
    page.name = path.stem().string();
    page.path = shown_path;

    // The header, up to the line of four dashes.
    std::size_t at = 0;
    bool have_title = false;
    for (; at < lines->size(); ++at) {
        const Source_line& line = (*lines)[at];
        const std::u32string& text = line.text;
        if (text == U"----") {
            break;
        }
        if (text.empty() || text.front() == U'#') {
            continue;
        }
        if (text.starts_with(U"title:")) {
            std::size_t start = 6;
            while (start < text.size() && is_blank(text[start])) {
                ++start;
            }
            if (have_title) {
                fail(line.number, 1, "a second title line; a page has one title");
                continue;
            }
            have_title = true;
            page.title_line = line.number;
            std::string title;
            bool representable = true;
            for (std::size_t i = start; i < text.size(); ++i) {
                if (text[i] >= 0x80) {
                    fail(
                        line.number, static_cast<int>(i) + 1,
                        describe_character(text[i]) + ": a title is plain ASCII from space to 'z'");
                    representable = false;
                    break;
                }
                title.push_back(static_cast<char>(text[i]));
            }
            if (!representable) {
                continue;
            }
            if (auto fault = title_fault(title)) {
                fail(line.number, static_cast<int>(start) + fault->index + 1, fault->message);
            }
            page.title = title;
            continue;
        }
        if (text.starts_with(U"door:")) {
            const std::size_t equals = text.find(U'=');
            if (equals == std::u32string::npos) {
                fail(line.number, 1, "a door line reads \"door: word = page-name\"");
                continue;
            }
            std::size_t word_start = 5;
            while (word_start < equals && is_blank(text[word_start])) {
                ++word_start;
            }
            std::size_t word_end = equals;
            while (word_end > word_start && is_blank(text[word_end - 1])) {
                --word_end;
            }
            std::size_t name_start = equals + 1;
            while (name_start < text.size() && is_blank(text[name_start])) {
                ++name_start;
            }
            std::u32string name = text.substr(name_start);
            trim_right_blanks(name);
            Door_line door;
            door.line = line.number;
            door.word_column = static_cast<int>(word_start) + 1;
            door.target_column = static_cast<int>(name_start) + 1;
            bool good = true;
            for (std::size_t i = word_start; i < word_end; ++i) {
                std::string why;
                auto byte = page_byte(text[i], why);
                if (!byte) {
                    fail(line.number, static_cast<int>(i) + 1, why);
                    good = false;
                    break;
                }
                door.word.push_back(static_cast<char>(*byte));
            }
            if (!good) {
                continue;
            }
            if (auto fault = door_word_fault(door.word)) {
                fail(line.number, door.word_column + fault->index, fault->message);
                continue;
            }
            if (name.empty()) {
                fail(line.number, door.target_column, "the door names no page to lead to");
                continue;
            }
            for (std::size_t i = 0; i < name.size(); ++i) {
                char32_t c = name[i];
                bool ok =
                    (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'-' || c == U'_';
                if (!ok) {
                    fail(line.number, door.target_column + static_cast<int>(i),
                         "a page name is a file name without .txt: lower-case letters, digits and "
                         "hyphens");
                    good = false;
                    break;
                }
                door.target.push_back(static_cast<char>(c));
            }
            if (!good) {
                continue;
            }
            for (const Door_line& other : page.door_lines) {
                if (other.word == door.word) {
                    fail(line.number, door.word_column,
                         "a second door with the word '" +
                             to_utf8(text.substr(word_start, word_end - word_start)) + "' (line " +
                             std::to_string(other.line) + "); door words are unique within a page");
                    good = false;
                }
            }
            if (good) {
                page.door_lines.push_back(std::move(door));
            }
            continue;
        }
        fail(line.number, 1,
             "the header holds only 'title:', 'door:' and '#' lines, then a line of four dashes");
    }
    if (at == lines->size()) {
        fail(static_cast<int>(lines->size()) + (lines->empty() ? 1 : 0), 1,
             "no line of four dashes (----) to end the header");
        return std::nullopt;
    }
    if (!have_title) {
        fail(1, 1, "the page has no title line");
    }

    // The body: the page as it stands on the screen.
    page.body_line = static_cast<int>(at) + 2;
    std::fill(page.text.begin(), page.text.end() - 1, static_cast<std::uint8_t>(' '));
    page.text[screen_cells] = 0;
    std::vector<bool> declared_used(page.door_lines.size(), false);
    int row = 0;
    for (std::size_t i = at + 1; i < lines->size(); ++i) {
        const Source_line& line = (*lines)[i];
        ++row;
        if (row > screen_rows) {
            if (std::any_of(line.text.begin(), line.text.end(),
                            [](char32_t c) { return !is_blank(c); })) {
                fail(line.number, 1, "the page has more than 25 rows");
                break;
            }
            continue;
        }
        int col = 0;  // page columns used so far
        bool in_door = false;
        Door_place place;
        bool line_good = true;
        for (std::size_t k = 0; k < line.text.size() && line_good; ++k) {
            const char32_t c = line.text[k];
            const int file_column = static_cast<int>(k) + 1;
            if (c == U'{') {
                if (in_door) {
                    fail(line.number, file_column, "a brace inside a door word");
                    line_good = false;
                    break;
                }
                in_door = true;
                place = Door_place{};
                place.row = row;
                place.col = col + 1;
                place.line = line.number;
                place.column = file_column;
                continue;
            }
            if (c == U'}') {
                if (!in_door) {
                    fail(line.number, file_column, "a closing brace with no door word open");
                    line_good = false;
                    break;
                }
                in_door = false;
                auto declared =
                    std::find_if(page.door_lines.begin(), page.door_lines.end(),
                                 [&](const Door_line& d) { return d.word == place.word; });
                if (declared == page.door_lines.end()) {
                    fail(place.line, place.column,
                         "the door word '" +
                             to_utf8(line.text.substr(static_cast<std::size_t>(place.column),
                                                      k - static_cast<std::size_t>(place.column))) +
                             "' matches no door line of the page (page row " +
                             std::to_string(place.row) + ", column " + std::to_string(place.col) +
                             ")");
                    continue;
                }
                const auto index = static_cast<std::size_t>(declared - page.door_lines.begin());
                if (declared_used[index]) {
                    fail(place.line, place.column,
                         "the door word '" +
                             to_utf8(line.text.substr(static_cast<std::size_t>(place.column),
                                                      k - static_cast<std::size_t>(place.column))) +
                             "' stands in braces a second time; each door is marked once");
                    continue;
                }
                declared_used[index] = true;
                place.target = declared->target;
                if (place.row < 3 || place.col < 14 || place.col > 72) {
                    fail(place.line, place.column,
                         "a door stands on rows 3 to 25, starting in columns 14 to 72; this one is "
                         "at page row " +
                             std::to_string(place.row) + ", column " + std::to_string(place.col));
                }
                page.doors.push_back(place);
                continue;
            }
            if (col >= screen_columns) {
                fail(line.number, file_column,
                     "the line is longer than 80 columns (page row " + std::to_string(row) + ")");
                line_good = false;
                break;
            }
            std::string why;
            auto byte = page_byte(c, why);
            if (!byte) {
                fail(line.number, file_column,
                     why + " (page row " + std::to_string(row) + ", column " +
                         std::to_string(col + 1) + ")");
                ++col;
                continue;
            }
            if (in_door) {
                place.word.push_back(static_cast<char>(*byte));
            }
            page.text[static_cast<std::size_t>((row - 1) * screen_columns + col)] = *byte;
            ++col;
        }
        if (line_good && in_door) {
            fail(place.line, place.column, "a door word is not closed on its line");
        }
    }
    for (std::size_t d = 0; d < page.door_lines.size(); ++d) {
        if (!declared_used[d]) {
            fail(page.door_lines[d].line, page.door_lines[d].word_column,
                 "the door word does not stand in braces anywhere on the page");
        }
    }
    const bool end_of_branch = page.text[0] == *unicode_to_cp437(end_sign);
    if (page.door_lines.empty() && !end_of_branch) {
        fail(page.body_line, 1,
             "a page without doors is the end of a branch and begins with the sign ≡ in row 1, "
             "column 1");
    }
    if (!page.door_lines.empty() && end_of_branch) {
        fail(page.body_line, 1, "a page with doors does not begin with the end-of-branch sign ≡");
    }
    if (diagnostics.list().size() != errors_before) {
        return std::nullopt;
    }
    return page;
}

}  // namespace fenmoor::storyc
