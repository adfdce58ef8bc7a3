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

namespace {

// Reads one page file into `page`, reporting every fault under the file's name.
class Page_reader {
  public:
    Page_reader(Page_source& page, const std::vector<Source_line>& lines, Diagnostics& diagnostics)
        : page_(page), lines_(lines), diagnostics_(diagnostics) {}

    // The header, up to the line of four dashes: its index, or nothing when there is none.
    std::optional<std::size_t> read_header() {
        std::size_t at = 0;
        for (; at < lines_.size(); ++at) {
            const Source_line& line = lines_[at];
            const std::u32string& text = line.text;
            if (text == U"----") {
                break;
            }
            if (text.empty() || text.front() == U'#') {
                continue;
            }
            if (text.starts_with(U"title:")) {
                read_title(line);
            } else if (text.starts_with(U"door:")) {
                if (auto door = read_door(line)) {
                    page_.door_lines.push_back(std::move(*door));
                }
            } else {
                fail(line.number, 1,
                     "the header holds only 'title:', 'door:' and '#' lines, then a line of four "
                     "dashes");
            }
        }
        if (at == lines_.size()) {
            fail(static_cast<int>(lines_.size()) + (lines_.empty() ? 1 : 0), 1,
                 "no line of four dashes (----) to end the header");
            return std::nullopt;
        }
        if (!have_title_) {
            fail(1, 1, "the page has no title line");
        }
        return at;
    }

    // The body after the line of dashes at `dashes`: the page as it stands on the screen.
    void read_body(std::size_t dashes) {
        page_.body_line = static_cast<int>(dashes) + 2;
        std::fill(page_.text.begin(), page_.text.end() - 1, static_cast<std::uint8_t>(' '));
        page_.text[screen_cells] = 0;
        declared_used_.assign(page_.door_lines.size(), false);
        int row = 0;
        for (std::size_t i = dashes + 1; i < lines_.size(); ++i) {
            const Source_line& line = lines_[i];
            ++row;
            if (row <= screen_rows) {
                read_row(line, row);
            } else if (std::any_of(line.text.begin(), line.text.end(),
                                   [](char32_t c) { return !is_blank(c); })) {
                fail(line.number, 1, "the page has more than 25 rows");
                break;
            }
        }
        for (std::size_t d = 0; d < page_.door_lines.size(); ++d) {
            if (!declared_used_[d]) {
                fail(page_.door_lines[d].line, page_.door_lines[d].word_column,
                     "the door word does not stand in braces anywhere on the page");
            }
        }
        check_end_sign();
    }

  private:
    void fail(int line, int column, std::string message) {
        diagnostics_.error(page_.path, line, column, std::move(message));
    }

    static std::size_t skip_blanks(const std::u32string& text, std::size_t at) {
        while (at < text.size() && is_blank(text[at])) {
            ++at;
        }
        return at;
    }

    void read_title(const Source_line& line) {
        const std::u32string& text = line.text;
        const std::size_t start = skip_blanks(text, 6);
        if (have_title_) {
            fail(line.number, 1, "a second title line; a page has one title");
            return;
        }
        have_title_ = true;
        page_.title_line = line.number;
        std::string title;
        for (std::size_t i = start; i < text.size(); ++i) {
            if (text[i] >= 0x80) {
                fail(line.number, static_cast<int>(i) + 1,
                     describe_character(text[i]) + ": a title is plain ASCII from space to 'z'");
                return;
            }
            title.push_back(static_cast<char>(text[i]));
        }
        if (auto fault = title_fault(title)) {
            fail(line.number, static_cast<int>(start) + fault->index + 1, fault->message);
        }
        page_.title = title;
    }

    // A "door: word = page-name" line, or nothing when it has a fault.
    std::optional<Door_line> read_door(const Source_line& line) {
        const std::u32string& text = line.text;
        const std::size_t equals = text.find(U'=');
        if (equals == std::u32string::npos) {
            fail(line.number, 1, "a door line reads \"door: word = page-name\"");
            return std::nullopt;
        }
        const std::size_t word_start = std::min(skip_blanks(text, 5), equals);
        std::size_t word_end = equals;
        while (word_end > word_start && is_blank(text[word_end - 1])) {
            --word_end;
        }
        const std::size_t name_start = skip_blanks(text, equals + 1);
        std::u32string name = text.substr(name_start);
        trim_right_blanks(name);
        Door_line door;
        door.line = line.number;
        door.word_column = static_cast<int>(word_start) + 1;
        door.target_column = static_cast<int>(name_start) + 1;
        for (std::size_t i = word_start; i < word_end; ++i) {
            std::string why;
            auto byte = page_byte(text[i], why);
            if (!byte) {
                fail(line.number, static_cast<int>(i) + 1, why);
                return std::nullopt;
            }
            door.word.push_back(static_cast<char>(*byte));
        }
        if (auto fault = door_word_fault(door.word)) {
            fail(line.number, door.word_column + fault->index, fault->message);
            return std::nullopt;
        }
        if (name.empty()) {
            fail(line.number, door.target_column, "the door names no page to lead to");
            return std::nullopt;
        }
        for (std::size_t i = 0; i < name.size(); ++i) {
            const char32_t c = name[i];
            if (!((c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'-' || c == U'_')) {
                fail(line.number, door.target_column + static_cast<int>(i),
                     "a page name is a file name without .txt: lower-case letters, digits and "
                     "hyphens");
                return std::nullopt;
            }
            door.target.push_back(static_cast<char>(c));
        }
        bool unique = true;
        for (const Door_line& other : page_.door_lines) {
            if (other.word == door.word) {
                fail(line.number, door.word_column,
                     "a second door with the word '" +
                         to_utf8(text.substr(word_start, word_end - word_start)) + "' (line " +
                         std::to_string(other.line) + "); door words are unique within a page");
                unique = false;
            }
        }
        return unique ? std::optional<Door_line>(std::move(door)) : std::nullopt;
    }

    // One row of the body, its door words in braces.
    void read_row(const Source_line& line, int row) {
        int col = 0;  // page columns used so far
        std::optional<Door_place> open;
        for (std::size_t k = 0; k < line.text.size(); ++k) {
            const char32_t c = line.text[k];
            const int file_column = static_cast<int>(k) + 1;
            if (c == U'{') {
                if (open) {
                    fail(line.number, file_column, "a brace inside a door word");
                    return;
                }
                open = Door_place{};
                open->row = row;
                open->col = col + 1;
                open->line = line.number;
                open->column = file_column;
            } else if (c == U'}') {
                if (!open) {
                    fail(line.number, file_column, "a closing brace with no door word open");
                    return;
                }
                close_door(*open, line.text.substr(static_cast<std::size_t>(open->column),
                                                   k - static_cast<std::size_t>(open->column)));
                open.reset();
            } else if (col >= screen_columns) {
                fail(line.number, file_column,
                     "the line is longer than 80 columns (page row " + std::to_string(row) + ")");
                return;
            } else {
                put_character(line.number, file_column, c, row, col++, open);
            }
        }
        if (open) {
            fail(open->line, open->column, "a door word is not closed on its line");
        }
    }

    // `c`, at `file_column` of the file's line `line_number`, onto the page at `row` and the
    // 0-based column `col`, and into the door word that is open, if any.
    void put_character(int line_number, int file_column, char32_t c, int row, int col,
                       std::optional<Door_place>& open) {
        std::string why;
        auto byte = page_byte(c, why);
        if (!byte) {
            fail(line_number, file_column,
                 why + " (page row " + std::to_string(row) + ", column " + std::to_string(col + 1) +
                     ")");
            return;
        }
        if (open) {
            open->word.push_back(static_cast<char>(*byte));
        }
        page_.text[static_cast<std::size_t>((row - 1) * screen_columns + col)] = *byte;
    }

    // The door word in braces at `place`, `written` as the file has it: one of the page's door
    // lines, marked once, where a door may stand.
    void close_door(Door_place place, const std::u32string& written) {
        auto declared = std::find_if(page_.door_lines.begin(), page_.door_lines.end(),
                                     [&](const Door_line& d) { return d.word == place.word; });
        if (declared == page_.door_lines.end()) {
            fail(place.line, place.column,
                 "the door word '" + to_utf8(written) +
                     "' matches no door line of the page (page row " + std::to_string(place.row) +
                     ", column " + std::to_string(place.col) + ")");
            return;
        }
        const auto index = static_cast<std::size_t>(declared - page_.door_lines.begin());
        if (declared_used_[index]) {
            fail(place.line, place.column,
                 "the door word '" + to_utf8(written) +
                     "' stands in braces a second time; each door is marked once");
            return;
        }
        declared_used_[index] = true;
        place.target = declared->target;
        if (place.row < 3 || place.col < 14 || place.col > 72) {
            fail(place.line, place.column,
                 "a door stands on rows 3 to 25, starting in columns 14 to 72; this one is at page "
                 "row " +
                     std::to_string(place.row) + ", column " + std::to_string(place.col));
        }
        page_.doors.push_back(std::move(place));
    }

    // A page begins with the end-of-branch sign exactly when it has no doors.
    void check_end_sign() {
        const bool end_of_branch = page_.text[0] == *unicode_to_cp437(end_sign);
        if (page_.door_lines.empty() && !end_of_branch) {
            fail(page_.body_line, 1,
                 "a page without doors is the end of a branch and begins with the sign ≡ in row "
                 "1, column 1");
        }
        if (!page_.door_lines.empty() && end_of_branch) {
            fail(page_.body_line, 1,
                 "a page with doors does not begin with the end-of-branch sign ≡");
        }
    }

    Page_source& page_;
    const std::vector<Source_line>& lines_;
    Diagnostics& diagnostics_;
    bool have_title_ = false;
    std::vector<bool> declared_used_;
};

}  // namespace

std::optional<Page_source> read_page(const std::filesystem::path& path,
                                     const std::string& shown_path, Diagnostics& diagnostics) {
    const std::size_t errors_before = diagnostics.list().size();
    auto lines = read_source_lines(path, shown_path, "page", diagnostics);
    if (!lines) {
        return std::nullopt;
    }
    Page_source page;
    page.name = path.stem().string();
    page.path = shown_path;
    Page_reader reader(page, *lines, diagnostics);
    const auto dashes = reader.read_header();
    if (!dashes) {
        return std::nullopt;
    }
    reader.read_body(*dashes);
    if (diagnostics.list().size() != errors_before) {
        return std::nullopt;
    }
    return page;
}

}  // namespace fenmoor::storyc
