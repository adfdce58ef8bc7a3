// The encoder: every page it makes decodes back to the page, and no stream is shorter than its
// own, as an exhaustive search through the decoder itself finds.
#include <gtest/gtest.h>

#include <array>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "page_encoder.hpp"
#include "support/case_name.hpp"

namespace fenmoor::storyc {
namespace {

Page_text blank_page() {
    Page_text page;
    page.fill(' ');
    page[screen_cells] = 0;
    return page;
}

void put(Page_text& page, int row, int col, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        page[static_cast<std::size_t>((row - 1) * screen_columns + col - 1) + i] =
            static_cast<std::uint8_t>(text[i]);
    }
}

Page_text decoded(const std::vector<std::uint8_t>& stream, Decoded_page* result = nullptr) {
    Page_text page;
    page.fill('#');
    Decoded_page d = decode_page(stream, 0, page);
    if (result != nullptr) {
        *result = d;
    }
    return page;
}

void expect_round_trip(const Page_text& page) {
    auto stream = encode_page(page);
    ASSERT_TRUE(stream.has_value());
    Decoded_page result;
    EXPECT_EQ(decoded(*stream, &result), page);
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.bytes_used, stream->size()) << "the stream goes on past the full page";
}

// The length of the shortest stream for `page`, by a shortest-path search over the decoder's
// states (position, and whether the last byte read was 0x0A), trying every possible next byte
// (and every run code with every count) through decode_page itself. To try a byte in a state, a
// prefix of run codes brings the decoder to that state; a marker byte that the page does not hold
// shows where the byte's output ended.
int shortest_by_search(const Page_text& page) {
    std::uint8_t marker = 0;
    bool found = false;
    for (int b = 0x21; b < 0x7F && !found; ++b) {
        if (std::find(page.begin(), page.end() - 1, static_cast<std::uint8_t>(b)) ==
            page.end() - 1) {
            marker = static_cast<std::uint8_t>(b);
            found = true;
        }
    }
    EXPECT_TRUE(found);
    auto prefix_for = [](int p, bool after_newline) {
        std::vector<std::uint8_t> prefix;
        int left = p;
        if (after_newline) {
            left -= 11;  // the last run has 11 blanks: its count byte is 0x0A
        }
        while (left > 0) {
            int run = std::min(left, 255);
            if (!after_newline && left == run && run == 11) {
                run = 10;  // keep the last count byte from being 0x0A
            }
            prefix.push_back(0x04);
            prefix.push_back(static_cast<std::uint8_t>(run - 1));
            left -= run;
        }
        if (after_newline && p > 0) {
            prefix.push_back(0x04);
            prefix.push_back(0x0A);
        }
        return prefix;
    };
    // Candidate next steps: every single byte, and the run code with every count.
    std::vector<std::vector<std::uint8_t>> candidates;
    for (int b = 0; b < 256; ++b) {
        if (b != 0x04 && b != marker) {
            candidates.push_back({static_cast<std::uint8_t>(b)});
        }
    }
    for (int n = 0; n < 256; ++n) {
        candidates.push_back({0x04, static_cast<std::uint8_t>(n)});
    }
    constexpr int unreached = 1 << 30;
    const int done = 2 * screen_cells;  // the page is full
    std::vector<int> cost(2 * screen_cells + 1, unreached);
    using Entry = std::pair<int, int>;  // cost, state
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    cost[1] = 0;  // position 0: a newline there gives a blank row, as after a 0x0A
    queue.push({0, 1});
    while (!queue.empty()) {
        auto [c, state] = queue.top();
        queue.pop();
        if (c != cost[static_cast<std::size_t>(state)]) {
            continue;
        }
        if (state == done) {
            return c;  // every state of a lower cost has been tried
        }
        const int p = state / 2;
        const bool after_newline = state % 2 == 1;
        if (after_newline && p > 0 && p < 11) {
            ADD_FAILURE() << "a state the prefix cannot make";
            continue;
        }
        const std::vector<std::uint8_t> prefix = prefix_for(p, after_newline);
        for (const auto& candidate : candidates) {
            std::vector<std::uint8_t> stream = prefix;
            stream.insert(stream.end(), candidate.begin(), candidate.end());
            stream.push_back(marker);
            Page_text out;
            decode_page(stream, 0, out);
            int end = p;
            while (end < screen_cells && out[static_cast<std::size_t>(end)] != marker) {
                ++end;
            }
            if (!std::equal(out.begin() + p, out.begin() + end, page.begin() + p)) {
                continue;
            }
            const int total = c + static_cast<int>(candidate.size());
            const int next =
                end == screen_cells ? done : 2 * end + (candidate.back() == 0x0A ? 1 : 0);
            if (total < cost[static_cast<std::size_t>(next)]) {
                cost[static_cast<std::size_t>(next)] = total;
                queue.push({total, next});
            }
        }
    }
    return unreached;
}

struct Small_page {
    std::string name;
    Page_text page;
};

std::vector<Small_page> small_pages() {
    std::vector<Small_page> pages;
    {
        Page_text page = blank_page();
        pages.push_back({"Blank", page});
    }
    {
        Page_text page = blank_page();
        put(page, 1, 1, "\xF0");
        put(page, 3, 10, "the heron stands in the reeds at the edge of the water");
        put(page, 4, 12, "A Bittern, Zone, [note] and the lantern");
        pages.push_back({"EndSignAndDigraphs", page});
    }
    {
        Page_text page = blank_page();
        put(page, 1, 1, std::string(80, 'x'));
        put(page, 3, 1, std::string(79, 'y'));
        put(page, 4, 1, "z");
        put(page, 25, 80, "e");
        pages.push_back({"RowsOf80And79", page});
    }
    {
        Page_text page = blank_page();
        put(page, 2, 1, std::string(69, 'a'));  // then 11 blanks to the row's end
        put(page, 4, 1, "b");
        put(page, 10, 70, "c");
        put(page, 12, 1, "d");
        pages.push_back({"ElevenBlanksToTheRowEnd", page});
    }
    {
        Page_text page = blank_page();
        put(page, 5, 5, std::string("\x01\x0D\x00 \x1B \xFF \x8A", 10));
        put(page, 6, 30, "      ist  st  io  nt   ng");
        put(page, 24, 40, "last words in the row before the end");
        pages.push_back({"ControlsAndBlankPatterns", page});
    }
    return pages;
}

void PrintTo(const Small_page& page, std::ostream* out) {
    *out << page.name;
}

class Encoding_small_page : public ::testing::TestWithParam<Small_page> {};

TEST_P(Encoding_small_page, IsAsShortAsAnExhaustiveSearchFinds) {
    const Page_text& page = GetParam().page;
    auto stream = encode_page(page);
    ASSERT_TRUE(stream.has_value());
    expect_round_trip(page);
    EXPECT_EQ(static_cast<int>(stream->size()), shortest_by_search(page));
}

INSTANTIATE_TEST_SUITE_P(Pages, Encoding_small_page, ::testing::ValuesIn(small_pages()),
                         testing::Case_name());

// Random pages of every kind the decoder can show.
Page_text random_page(std::mt19937& random) {
    Page_text page = blank_page();
    std::uniform_int_distribution<int> percent(0, 99);
    const std::string letters = "etaoinshrdlu cmfwypvbgkjqxz ETAOINSHR,.'-";
    int p = 0;
    while (p < screen_cells) {
        const int kind = percent(random);
        if (kind < 15) {
            p += static_cast<int>(random() % 300);  // a run of blanks, up to a few rows
        } else if (kind < 25) {
            p = (p / screen_columns + 1 + static_cast<int>(random() % 3)) *
                screen_columns;  // blank rows
        } else if (kind < 35) {
            // A line of exactly 79 or 80 characters from the start of a row.
            p = (p + screen_columns - 1) / screen_columns * screen_columns;
            const int length = 79 + static_cast<int>(random() % 2);
            for (int i = 0; i < length && p < screen_cells; ++i) {
                page[static_cast<std::size_t>(p++)] =
                    static_cast<std::uint8_t>(letters[random() % letters.size()]);
            }
            p += static_cast<int>(random() % 3);
        } else if (kind < 40) {
            // Any byte the page can show.
            std::uint8_t byte = 0;
            do {
                byte = static_cast<std::uint8_t>(random() % 256);
            } while (!is_literal(byte));
            page[static_cast<std::size_t>(p++)] = byte;
        } else {
            const int length = 1 + static_cast<int>(random() % 60);
            for (int i = 0; i < length && p < screen_cells; ++i) {
                page[static_cast<std::size_t>(p++)] =
                    static_cast<std::uint8_t>(letters[random() % letters.size()]);
            }
        }
    }
    return page;
}

TEST(Encoding, RandomPagesDecodeBackToThemselves) {
    std::mt19937 random(1979);
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE(i);
        expect_round_trip(random_page(random));
        if (HasFatalFailure() || HasNonfatalFailure()) {
            return;
        }
    }
}

TEST(Encoding, RandomPagesAreAsShortAsAnExhaustiveSearchFinds) {
    std::mt19937 random(2024);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Page_text page = random_page(random);
        auto stream = encode_page(page);
        ASSERT_TRUE(stream.has_value());
        EXPECT_EQ(static_cast<int>(stream->size()), shortest_by_search(page));
    }
}

TEST(Encoding, RefusesAPageHoldingACodeByte) {
    for (std::uint8_t code :
         std::initializer_list<std::uint8_t>{0x04, 0x0A, 0xA6, 0xDB, 0xE0, 0xF1, 0xFE}) {
        SCOPED_TRACE(static_cast<int>(code));
        Page_text page = blank_page();
        page[100] = code;
        EXPECT_FALSE(encode_page(page).has_value());
    }
}

TEST(Encoding, UsesNoRunCountOf255) {
    Page_text page = blank_page();
    put(page, 1, 1, "a");
    put(page, 4, 18, "b");  // 256 blanks between them
    auto stream = encode_page(page);
    ASSERT_TRUE(stream.has_value());
    for (std::size_t i = 0; i + 1 < stream->size(); ++i) {
        if ((*stream)[i] == 0x04) {
            EXPECT_NE((*stream)[i + 1], 0xFF);
            ++i;
        }
    }
    expect_round_trip(page);
}

}  // namespace
}  // namespace fenmoor::storyc
