#include "platform/web/screen_document.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

#include "platform/cp437.hpp"

namespace fenmoor {
namespace {

constexpr int columns = 80;
constexpr int rows = 25;
constexpr std::uint8_t end_sign = 0xF0;

// Box lines, blocks and shades; the bookmark screen's bullets, the list's marker and the map's.
bool is_drawing(std::uint8_t byte) {
    return (byte >= 0xB0 && byte <= 0xDF) || byte == 0xF9 || byte == 0xFA || byte == 0xFB ||
           byte == 0xFE || byte == 0x04 || byte == 0x00;
}

bool has_word(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

std::string collapsed_blanks(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) {
            continue;
        }
        out += c;
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

// Every run of blanks as one blank, at the ends too.
std::string runs_as_one_blank(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != ' ' || out.empty() || out.back() != ' ') {
            out += c;
        }
    }
    return out;
}

// "F E N M O O R" or "T H E   M E R E": single letters one blank apart, words further apart.
std::string spaced_letters_as_words(const std::string& text) {
    std::string words;
    bool word_begins = true;
    std::size_t letters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (std::isalpha(static_cast<unsigned char>(c)) == 0) {
            return {};
        }
        words +=
            word_begins ? static_cast<char>(std::toupper(c)) : static_cast<char>(std::tolower(c));
        word_begins = false;
        ++letters;
        std::size_t blanks = 0;
        while (at + 1 + blanks < text.size() && text[at + 1 + blanks] == ' ') {
            ++blanks;
        }
        if (at + 1 + blanks < text.size()) {
            if (blanks == 0) {
                return {};  // two letters together: ordinary words
            }
            if (blanks >= 2) {
                words += ' ';
                word_begins = true;
            }
        }
        at += blanks;
    }
    return letters < 3 ? std::string() : words;
}

// "Help.......ESC" and "Esc ... Help" as "Help: ESC" and "Esc: Help"; dots that end a piece stay.
std::string without_leaders(const std::string& text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t dots = 0;
        while (at + dots < text.size() && text[at + dots] == '.') {
            ++dots;
        }
        std::size_t after = at + dots;
        while (after < text.size() && text[after] == ' ') {
            ++after;
        }
        if (dots >= 2 && after < text.size()) {
            while (!out.empty() && out.back() == ' ') {
                out.pop_back();
            }
            out += ": ";
            at = after;
        } else if (dots > 0) {
            out.append(dots, '.');
            at += dots;
        } else {
            out += text[at++];
        }
    }
    return out;
}

// The characters of an image as drawn: escapes taken out, at most the screen's 2000 cells.
std::string image_characters(std::string_view image) {
    std::string cells;
    for (std::size_t at = 0; at < image.size() && cells.size() < columns * rows; ++at) {
        if (image[at] == '\0') {
            break;
        }
        if (image[at] == '^' && at + 1 < image.size()) {
            ++at;
            if (image[at] != '^') {
                continue;
            }
        }
        cells += image[at];
    }
    return cells;
}

// Each of a row's pieces, parted by drawing characters and by gaps of three blanks or more,
// to `take`, in UTF-8.
template <class Take>
void for_each_piece(std::string_view row, Take take) {
    std::string plain;
    for (char c : row) {
        plain += is_drawing(static_cast<std::uint8_t>(c)) ? std::string("   ") : std::string(1, c);
    }
    std::size_t at = 0;
    while (at < plain.size()) {
        std::size_t start = plain.find_first_not_of(' ', at);
        if (start == std::string::npos) {
            break;
        }
        std::size_t end = plain.find("   ", start);
        if (end == std::string::npos) {
            end = plain.size();
        }
        std::string piece = readable_line(plain.substr(start, end - start));
        piece = without_leaders(piece);
        if (has_word(piece)) {
            take(cp437_to_utf8(piece));
        }
        at = end;
    }
}

// Each piece of an image's words to `take`.
template <class Take>
void for_each_image_piece(std::string_view image, Take take) {
    std::string cells = image_characters(image);
    cells.resize(columns * rows, ' ');
    for (int row = 0; row < rows; ++row) {
        for_each_piece(
            std::string_view(cells).substr(static_cast<std::size_t>(row * columns), columns), take);
    }
}

class Json {
  public:
    Json& key(std::string_view name) {
        string(name);
        text_ += ':';
        fresh_ = true;
        return *this;
    }
    Json& string(std::string_view utf8) {
        comma();
        text_ += '"';
        for (char c : utf8) {
            if (c == '"' || c == '\\') {
                text_ += '\\';
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                continue;  // never in the reader's texts once they are UTF-8
            }
            text_ += c;
        }
        text_ += '"';
        return *this;
    }
    Json& number(int value) {
        comma();
        if (value < 0) {
            text_ += '-';
            value = -value;
        }
        char digits[12];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0);
        while (count > 0) {
            text_ += digits[--count];
        }
        return *this;
    }
    Json& boolean(bool value) {
        comma();
        text_ += value ? "true" : "false";
        return *this;
    }
    Json& open(char bracket) {
        comma();
        text_ += bracket;
        fresh_ = true;
        return *this;
    }
    Json& close(char bracket) {
        text_ += bracket;
        fresh_ = false;
        return *this;
    }
    std::string text() const { return text_; }

  private:
    void comma() {
        if (!fresh_) {
            text_ += ',';
        }
        fresh_ = false;
    }
    std::string text_;
    bool fresh_ = true;
};

const char* shown_name(Shown shown) {
    switch (shown) {
        case Shown::title:
            return "title";
        case Shown::page:
            return "page";
        case Shown::help:
            return "help";
        case Shown::map:
            return "map";
        case Shown::bookmarks:
            return "bookmarks";
        case Shown::colours:
            return "colours";
        case Shown::prompt:
            return "prompt";
        case Shown::blank:
            break;
    }
    return "blank";
}

// The page's rows, each as its text pieces and its doors in the order they stand.
void page_lines(Json& json, const Display_hint& hint) {
    std::string_view text(hint.page_text, columns * rows);
    json.key("end").boolean(static_cast<std::uint8_t>(text[0]) == end_sign);
    json.key("lines").open('[');
    for (int row = 0; row < rows; ++row) {
        std::string cells(text.substr(static_cast<std::size_t>(row * columns), columns));
        if (row == 0 && static_cast<std::uint8_t>(cells[0]) == end_sign) {
            cells[0] = ' ';
        }
        // The row's doors by their columns (from 0), left to right; at most eight of them.
        std::array<std::pair<int, int>, 8> doors{};
        std::size_t door_total = 0;
        for (int door = 0; door < hint.door_count; ++door) {
            const Door_hint& place = hint.doors[static_cast<std::size_t>(door)];
            if (place.row != row + 1) {
                continue;
            }
            std::size_t slot = door_total++;
            for (; slot > 0 && doors[slot - 1].first > place.column - 1; --slot) {
                doors[slot] = doors[slot - 1];
            }
            doors[slot] = {place.column - 1, door};
        }
        for (char& c : cells) {
            if (is_drawing(static_cast<std::uint8_t>(c))) {
                c = ' ';
            }
        }
        if (door_total == 0) {
            std::string line = readable_line(cells);
            if (has_word(line)) {
                json.open('[').string(cp437_to_utf8(line)).close(']');
            }
            continue;
        }
        json.open('[');
        std::size_t at = 0;
        for (std::size_t index = 0; index < door_total; ++index) {
            auto [column, door] = doors[index];
            const auto start = static_cast<std::size_t>(std::clamp(column, 0, columns));
            // Blanks beside a door stay, one of them, so the words around it do not run together.
            std::string piece = runs_as_one_blank(cells.substr(at, start > at ? start - at : 0));
            if (at == 0 && !piece.empty() && piece.front() == ' ') {
                piece.erase(0, 1);
            }
            if (!piece.empty()) {
                json.string(cp437_to_utf8(piece));
            }
            json.number(door);
            at = std::min(
                cells.size(),
                start + std::string_view(hint.doors[static_cast<std::size_t>(door)].word).size());
        }
        std::string rest = runs_as_one_blank(cells.substr(at));
        if (!rest.empty() && rest.back() == ' ') {
            rest.pop_back();
        }
        if (!rest.empty()) {
            json.string(cp437_to_utf8(rest));
        }
        json.close(']');
    }
    json.close(']');
    json.key("doors").open('[');
    for (int door = 0; door < hint.door_count; ++door) {
        const Door_hint& place = hint.doors[static_cast<std::size_t>(door)];
        json.open('{')
            .key("word")
            .string(cp437_to_utf8(place.word))
            .key("row")
            .number(place.row)
            .key("column")
            .number(place.column)
            .close('}');
    }
    json.close(']');
}

}  // namespace

std::string readable_line(std::string_view text) {
    std::string trimmed(text);
    for (char& c : trimmed) {
        if (c == '\n' || c == '\r' || c == '\t') {
            c = ' ';  // a console text's line breaks and tabs; other bytes below 0x20 are glyphs
        }
    }
    std::size_t start = trimmed.find_first_not_of(' ');
    if (start == std::string::npos) {
        return {};
    }
    trimmed = trimmed.substr(start);
    while (!trimmed.empty() && trimmed.back() == ' ') {
        trimmed.pop_back();
    }
    std::string words = spaced_letters_as_words(trimmed);
    return words.empty() ? collapsed_blanks(trimmed) : words;
}

std::vector<std::string> image_words(std::string_view image) {
    std::vector<std::string> words;
    for_each_image_piece(image, [&](std::string piece) { words.push_back(std::move(piece)); });
    return words;
}

std::string screen_document(const Display_hint& hint) {
    Json json;
    json.open('{').key("shown").string(shown_name(hint.shown));
    json.key("title").string(cp437_to_utf8(hint.title));
    if (hint.shown == Shown::page && hint.page_text != nullptr) {
        page_lines(json, hint);
    } else {
        json.key("lines").open('[');
        if (hint.image != nullptr) {
            for_each_image_piece(hint.image, [&](const std::string& piece) { json.string(piece); });
        }
        if (hint.shown == Shown::colours) {
            for (int line = 0; line < hint.line_count; ++line) {
                json.string(cp437_to_utf8(
                    readable_line(image_characters(hint.lines[static_cast<std::size_t>(line)]))));
            }
        }
        json.close(']');
    }
    json.key("list").open('[');
    if (hint.shown == Shown::bookmarks) {
        for (int line = 0; line < hint.line_count; ++line) {
            json.string(cp437_to_utf8(hint.lines[static_cast<std::size_t>(line)]));
        }
    }
    json.close(']');
    json.key("selected").number(hint.selected);
    json.key("prompt").string(cp437_to_utf8(readable_line(hint.prompt)));
    json.key("answers").open('[');
    for (const char* answer = hint.answers; *answer != '\0'; ++answer) {
        json.string(*answer == '\r' ? std::string("Enter") : std::string(1, *answer));
    }
    json.close(']');
    json.close('}');
    return json.text();
}

}  // namespace fenmoor
