#include "reader/plain_page.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "page/story_codes.hpp"

namespace fenmoor {
namespace {

constexpr std::string_view ascii_drawing_marks = "-=_|+#:.'`\\/~*^<>";
// Marks that only a drawing uses when they stand alone; a lone "-" or "/" may be a word's
// stand-in in a table ("from / to", "-" for none), and "..." is the ellipsis of a line.
constexpr std::string_view lone_drawing_marks = ".|+#:=_~*`\\^";

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_capital(char c) {
    return c >= 'A' && c <= 'Z';
}

char lower(char c) {
    return is_capital(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

// The code page's lines, frames, blocks and dots.
bool is_drawing_mark(char c) {
    const auto byte = static_cast<std::uint8_t>(c);
    return ascii_drawing_marks.find(c) != std::string_view::npos ||
           (byte >= 0xB0 && byte <= 0xDF) || byte == 0xF9 || byte == 0xFA || byte == 0xFE;
}

bool is_drawing_token(std::string_view token) {
    if (!std::all_of(token.begin(), token.end(), is_drawing_mark)) {
        return false;
    }
    if (token.size() == 1) {
        return lone_drawing_marks.find(token[0]) != std::string_view::npos ||
               static_cast<std::uint8_t>(token[0]) >= 0x80;
    }
    return token != "...";
}

// A rule: one mark repeated across the row.
bool is_rule(std::string_view text) {
    return text.size() >= 3 &&
           (text[0] == '-' || text[0] == '=' || text[0] == '_' ||
            static_cast<std::uint8_t>(text[0]) == 0xC4 ||
            static_cast<std::uint8_t>(text[0]) == 0xCD) &&
           text.find_first_not_of(text[0]) == std::string_view::npos;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The row's letters and digits as lower-case words, for comparing a heading with the title.
std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (is_letter(c) || (c >= '0' && c <= '9')) {
            word += lower(c);
        } else if (c != '\'' && !word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}

// "F E N M O O R" as "Fenmoor", "T H E  F E N" as "The Fen": capitals one blank apart, words
// two or more apart. Nothing for any other text.
std::optional<std::string> spaced_out_heading(std::string_view text) {
    std::string heading;
    std::size_t at = 0;
    while (at < text.size()) {
        std::string word;
        while (at < text.size() && is_capital(text[at])) {
            word += word.empty() ? text[at] : lower(text[at]);
            if (at + 2 < text.size() && text[at + 1] == ' ' && is_capital(text[at + 2])) {
                at += 2;
            } else {
                ++at;
                break;
            }
        }
        if (word.size() < 2) {
            return std::nullopt;
        }
        heading += (heading.empty() ? "" : " ") + word;
        if (at == text.size()) {
            break;
        }
        const auto next = text.find_first_not_of(' ', at);
        if (next - at < 2) {
            return std::nullopt;  // a letter spaced out joined to a word
        }
        at = next;
    }
    return heading.empty() ? std::nullopt : std::optional<std::string>(heading);
}

bool in_capitals(std::string_view text) {
    const auto letters = std::count_if(text.begin(), text.end(), is_letter);
    return letters >= 2 &&
           std::none_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool repeats_the_title(std::string_view heading, std::string_view title) {
    const std::vector<std::string> heading_words = words_of(heading);
    const std::vector<std::string> title_words = words_of(title);
    return !heading_words.empty() && heading_words.size() <= title_words.size() &&
           std::equal(heading_words.begin(), heading_words.end(), title_words.begin());
}

enum class Row_kind { text, blank, drawing };

struct Row {
    std::string text;
    Row_kind kind;
};

// One row of the page as it reads: drawing marks taken out, a spaced-out heading closed up, a
// heading that repeats the title left blank.
Row read_row(std::string text, std::string_view title) {
    bool had_marks = false;
    for (std::size_t at = text.find_first_not_of(' '); at != std::string::npos;) {
        std::size_t end = std::min(text.find(' ', at), text.size());
        if (is_drawing_token(std::string_view(text).substr(at, end - at))) {
            std::fill(text.begin() + static_cast<std::ptrdiff_t>(at),
                      text.begin() + static_cast<std::ptrdiff_t>(end), ' ');
            had_marks = true;
        }
        at = text.find_first_not_of(' ', end);
    }
    const std::string_view words = trimmed(text);
    if (words.empty()) {
        return {"", had_marks ? Row_kind::drawing : Row_kind::blank};
    }
    const std::size_t indent = text.find_first_not_of(' ');
    std::string heading(words);
    if (std::optional<std::string> closed = spaced_out_heading(words)) {
        heading = *closed;
    } else if (!in_capitals(words)) {
        return {text.substr(0, indent + words.size()), Row_kind::text};
    }
    if (repeats_the_title(heading, title)) {
        return {"", Row_kind::blank};
    }
    return {std::string(indent, ' ') + heading, Row_kind::text};
}

}  // namespace

std::vector<std::string> plain_page_lines(const Page_text& page, std::string_view title) {
    constexpr auto width = static_cast<std::size_t>(screen_columns);
    std::vector<Row> rows;
    bool described = false;
    std::size_t margin = width;
    for (std::size_t row = 0; row < static_cast<std::size_t>(screen_rows); ++row) {
        std::string text(reinterpret_cast<const char*>(page.data()) + row * width, width);
        if (row == 0 && page[0] == end_sign_byte) {
            text[0] = ' ';
        }
        const bool rule = is_rule(trimmed(text));
        Row read = read_row(std::move(text), title);
        if (read.kind == Row_kind::drawing && (rule || described)) {
            read.kind = Row_kind::blank;
        }
        described = described || read.kind == Row_kind::drawing;
        if (read.kind == Row_kind::text) {
            margin = std::min(margin, read.text.find_first_not_of(' '));
        }
        rows.push_back(std::move(read));
    }

    std::vector<std::string> lines;
    bool blank_pending = false;
    for (const Row& row : rows) {
        if (row.kind == Row_kind::blank) {
            blank_pending = !lines.empty();
            continue;
        }
        if (blank_pending) {
            lines.emplace_back();
            blank_pending = false;
        }
        lines.push_back(row.kind == Row_kind::drawing ? drawing_description
                                                      : row.text.substr(margin));
    }
    return lines;
}

}  // namespace fenmoor
