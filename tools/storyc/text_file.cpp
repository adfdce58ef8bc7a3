#include "text_file.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/utf8.hpp"

namespace fenmoor::storyc {

namespace {

// Decodes one line; returns the column of the first byte that is not UTF-8, or 0.
int decode_utf8(const std::string& bytes, std::u32string& out) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int extra = 0;
        char32_t value = 0;
        if (lead < 0x80) {
            value = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            value = lead & 0x07;
        } else {
            return static_cast<int>(out.size()) + 1;
        }
        for (int k = 1; k <= extra; ++k) {
            if (i + static_cast<std::size_t>(k) >= bytes.size()) {
                return static_cast<int>(out.size()) + 1;
            }
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                return static_cast<int>(out.size()) + 1;
            }
            value = (value << 6) | (next & 0x3F);
        }
        out.push_back(value);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return 0;
}

}  // namespace

std::optional<std::vector<Source_line>> read_lines(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
        return std::nullopt;
    }
    std::vector<Source_line> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        std::string raw = bytes.substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();
        }
        Source_line line;
        line.number = static_cast<int>(lines.size()) + 1;
        line.bad_utf8_column = decode_utf8(raw, line.text);
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::optional<std::vector<Source_line>> read_source_lines(const std::filesystem::path& path,
                                                          const std::string& shown_path,
                                                          const std::string& kind,
                                                          Diagnostics& diagnostics) {
    auto lines = read_lines(path);
    if (!lines) {
        diagnostics.error(shown_path, 0, 0, "cannot read the " + kind + " file");
        return std::nullopt;
    }
    for (const Source_line& line : *lines) {
        if (line.bad_utf8_column != 0) {
            diagnostics.error(shown_path, line.number, line.bad_utf8_column,
                              "this is not UTF-8 text");
            return std::nullopt;
        }
    }
    return lines;
}

std::string to_utf8(char32_t c) {
    std::string out;
    append_utf8(out, c);
    return out;
}

std::string to_utf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        out += to_utf8(c);
    }
    return out;
}

std::string describe_character(char32_t character) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
    if (character == U'\t') {
        return std::string(code) + " (a tab)";
    }
    if (character < 0x20 || character == 0x7F) {
        return code;
    }
    return std::string(code) + " '" + to_utf8(character) + "'";
}

}  // namespace fenmoor::storyc
