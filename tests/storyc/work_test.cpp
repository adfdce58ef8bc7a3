// The real work as the build made it: the story file, the generated tables and the map images,
// checked against the invariants of the tables. The figures of the work's shape (its depth, its
// door counts, the places of known nodes) the story compiler refuses at build time.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "page/page_decoder.hpp"
#include "page/story_checksum.hpp"
#include "screen/built_in_screens.hpp"
#include "state/story_tables.hpp"

namespace fenmoor {
namespace {

std::vector<std::uint8_t> story_file() {
    std::ifstream file(FENMOOR_STORY_FILE, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const std::vector<std::uint8_t>& story() {
    static const std::vector<std::uint8_t> bytes = story_file();
    return bytes;
}

Page_text page_of(int n) {
    Page_text page;
    decode_page(story(), node_table[n].text_offset, page);
    return page;
}

TEST(Story_file, HoldsEveryPageOneAfterAnother) {
    ASSERT_FALSE(story().empty());
    EXPECT_LT(story().size(), 65280u);
    EXPECT_EQ(node_table[0].text_offset, 0);
    for (int n = 0; n < node_total; ++n) {
        SCOPED_TRACE(n);
        const std::uint32_t end = n + 1 < node_total ? node_table[n + 1].text_offset
                                                     : static_cast<std::uint32_t>(story().size());
        ASSERT_GT(end, node_table[n].text_offset);
        const std::uint32_t length = end - node_table[n].text_offset;
        Page_text page;
        const Decoded_page decoded = decode_page(story(), node_table[n].text_offset, page);
        EXPECT_TRUE(decoded.complete);
        EXPECT_EQ(decoded.bytes_used, length)
            << "the page's stream does not end where the next begins";
    }
}

TEST(Story_file, IsTheOneWhoseSizeAndChecksumTheTablesRecord) {
    EXPECT_EQ(story_file_size, story().size());
    EXPECT_EQ(story_file_checksum, story_checksum(story()));
}

TEST(Story_tables, FormATreeNumberedBreadthFirst) {
    std::vector<int> doors_to(node_total, 0);
    int words = 0;
    for (int n = 0; n < node_total; ++n) {
        SCOPED_TRACE(n);
        const Node& node = node_table[n];
        ASSERT_GE(node.door_count, 0);
        ASSERT_LE(node.door_count, most_doors);
        EXPECT_EQ(node.first_word, node.door_count == 0 ? 0 : words);
        for (int k = 0; k < node.door_count; ++k) {
            const Door& door = node.doors[k];
            EXPECT_EQ(door.target, node.first_word + k + 1);
            ASSERT_GE(door.target, 1);
            ASSERT_LT(door.target, node_total);
            ++doors_to[static_cast<std::size_t>(door.target)];
            EXPECT_EQ(node_table[door.target].parent, n);
            if (k > 0) {
                const Door& before = node.doors[k - 1];
                EXPECT_TRUE(door.row > before.row ||
                            (door.row == before.row && door.col > before.col))
                    << "doors out of reading order";
            }
        }
        for (int k = node.door_count; k < most_doors; ++k) {
            EXPECT_EQ(node.doors[k].row, 0);
            EXPECT_EQ(node.doors[k].col, 0);
            EXPECT_EQ(node.doors[k].target, 0);
        }
        words += node.door_count;
    }
    EXPECT_EQ(words, door_total);
    EXPECT_EQ(node_table[0].parent, 0);
    for (int n = 1; n < node_total; ++n) {
        EXPECT_EQ(doors_to[static_cast<std::size_t>(n)], 1) << "node " << n;
    }
}

TEST(Story_tables, TitlesAreShortPlainText) {
    for (int n = 0; n < node_total; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(nodes[n], &node_table[n]);
        EXPECT_EQ(node_table[n].title, node_titles[n]);
        const std::string title = node_titles[n];
        EXPECT_GE(title.size(), 19u);
        EXPECT_LE(title.size(), 54u);
        EXPECT_NE(title.front(), ' ');
        EXPECT_NE(title.back(), ' ');
        for (char c : title) {
            EXPECT_TRUE(c >= 0x20 && c <= 0x7A)
                << "character " << static_cast<int>(static_cast<unsigned char>(c));
        }
    }
}

TEST(Story_tables, DoorWordsAreSingleWordsOnTheirRows) {
    bool e_grave = false;
    for (int n = 0; n < node_total; ++n) {
        const Node& node = node_table[n];
        for (int k = 0; k < node.door_count; ++k) {
            SCOPED_TRACE(std::to_string(n) + "/" + std::to_string(k));
            const std::string word = door_words[node.first_word + k];
            EXPECT_GE(word.size(), 2u);
            EXPECT_LE(word.size(), 13u);
            EXPECT_EQ(word.find(' '), std::string::npos);
            e_grave = e_grave || word.find('\x8A') != std::string::npos;
            const Door& door = node.doors[k];
            EXPECT_GE(door.row, 3);
            EXPECT_LE(door.row, 25);
            EXPECT_GE(door.col, 14);
            EXPECT_LE(door.col, 72);
            EXPECT_LE(door.col + static_cast<int>(word.size()) - 1, 80);
        }
    }
    EXPECT_TRUE(e_grave) << "no door word has the letter e with a grave accent";
}

TEST(Pages, ShowEachDoorsWordAtItsPlace) {
    for (int n = 0; n < node_total; ++n) {
        const Node& node = node_table[n];
        const Page_text page = page_of(n);
        for (int k = 0; k < node.door_count; ++k) {
            const std::string word = door_words[node.first_word + k];
            const auto at = static_cast<std::size_t>((node.doors[k].row - 1) * screen_columns +
                                                     node.doors[k].col - 1);
            EXPECT_EQ(std::string(page.begin() + static_cast<std::ptrdiff_t>(at),
                                  page.begin() + static_cast<std::ptrdiff_t>(at + word.size())),
                      word)
                << "node " << n << ", door " << k;
        }
    }
}

TEST(Pages, BeginWithTheEndSignExactlyWhenTheyHaveNoDoors) {
    for (int n = 0; n < node_total; ++n) {
        EXPECT_EQ(page_of(n)[0] == 0xF0, node_table[n].door_count == 0) << "node " << n;
    }
}

// A map image as cells, read as put_screen draws it.
struct Map_cells {
    std::array<std::uint8_t, screen_cells> chars{};
    std::array<std::uint8_t, screen_cells> attrs{};
};

Map_cells cells_of(const char* image) {
    Map_cells cells;
    const auto* byte = reinterpret_cast<const std::uint8_t*>(image);
    std::uint8_t attr = 0;
    int count = 0;
    while (*byte != 0 && count < screen_cells) {
        if (*byte == '^') {
            attr = byte[1];
            byte += 2;
            continue;
        }
        cells.chars[static_cast<std::size_t>(count)] = *byte++;
        cells.attrs[static_cast<std::size_t>(count)] = attr;
        ++count;
    }
    return cells;
}

const char* const map_images[3] = {map_screen_1, map_screen_2, map_screen_3};

int cell_of(int row, int col) {
    return (row - 1) * screen_columns + col - 1;
}

TEST(Screens, AreFullScreensInTheEscapeFormat) {
    const char* const images[] = {title_screen,    help_screen_1, help_screen_2, help_screen_3,
                                  bookmark_screen, map_screen_1,  map_screen_2,  map_screen_3};
    for (const char* image : images) {
        const std::string text = image;
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text[0], '^');
        int counted = 0;
        int last_attr = -1;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '^') {
                ASSERT_LT(i + 1, text.size());
                EXPECT_NE(text[i + 1], '^');
                EXPECT_NE(static_cast<unsigned char>(text[i + 1]), last_attr)
                    << "an escape that changes nothing";
                last_attr = static_cast<unsigned char>(text[++i]);
                continue;
            }
            ++counted;
        }
        EXPECT_EQ(counted, screen_cells);
    }
}

TEST(Maps, PlaceEachNodeOnTheMiddleOfItsOwnBlock) {
    std::set<std::array<int, 3>> places;
    std::array<int, 3> on_map{};
    for (int n = 0; n < node_total; ++n) {
        SCOPED_TRACE(n);
        const Node& node = node_table[n];
        ASSERT_GE(node.map_number, 0);
        ASSERT_LE(node.map_number, 2);
        ++on_map[static_cast<std::size_t>(node.map_number)];
        EXPECT_GE(node.map_row, 2);
        EXPECT_LE(node.map_row, 23);
        EXPECT_GE(node.map_col, 7);
        EXPECT_LE(node.map_col, 72);
        EXPECT_TRUE(places.insert({node.map_number, node.map_row, node.map_col}).second)
            << "a shared cell";
        const Map_cells map = cells_of(map_images[node.map_number]);
        const int middle = cell_of(node.map_row, node.map_col);
        for (int k = -1; k <= 1; ++k) {
            EXPECT_EQ(map.chars[static_cast<std::size_t>(middle + k)], 0xDB);
        }
        EXPECT_NE(map.chars[static_cast<std::size_t>(middle - 2)], 0xDB);
        EXPECT_NE(map.chars[static_cast<std::size_t>(middle + 2)], 0xDB);
    }
    EXPECT_EQ(on_map, (std::array<int, 3>{42, 28, 36}));
}

TEST(Maps, TheOverviewBlocksOfTheSecondMapAreNoNodes) {
    const Map_cells map = cells_of(map_screen_2);
    int groups = 0;
    for (int col = 28; col <= 50; ++col) {
        const int cell = cell_of(20, col);
        if (map.chars[static_cast<std::size_t>(cell)] == 0xDB &&
            map.chars[static_cast<std::size_t>(cell - 1)] != 0xDB) {
            ++groups;
            for (const Node& node : node_table) {
                EXPECT_FALSE(node.map_number == 1 && node.map_row == 20 &&
                             std::abs(node.map_col - col - 1) <= 1);
            }
        }
    }
    EXPECT_EQ(groups, 4);
}

// The arms of a single-line box character: up, right, down, left.
unsigned arms(std::uint8_t c) {
    switch (c) {
        case 0xC4:
            return 0b1010;
        case 0xB3:
            return 0b0101;
        case 0xDA:
            return 0b0110;
        case 0xBF:
            return 0b1100;
        case 0xC0:
            return 0b0011;
        case 0xD9:
            return 0b1001;
        case 0xC2:
            return 0b1110;
        case 0xC1:
            return 0b1011;
        case 0xC5:
            return 0b1111;
        default:
            return 0;
    }
}

TEST(Maps, LinesLeadFromEachNodeToItsParent) {
    const int step_row[4] = {-1, 0, 1, 0};
    const int step_col[4] = {0, 1, 0, -1};
    for (int m = 0; m < 3; ++m) {
        const Map_cells map = cells_of(map_images[m]);
        std::map<int, int> block;  // cell -> node
        for (int n = 0; n < node_total; ++n) {
            if (node_table[n].map_number == m) {
                for (int k = -1; k <= 1; ++k) {
                    block[cell_of(node_table[n].map_row, node_table[n].map_col) + k] = n;
                }
            }
        }
        auto line_arms = [&](int row, int col) -> unsigned {
            if (row < 1 || row > 25 || col < 1 || col > 80 ||
                map.attrs[static_cast<std::size_t>(cell_of(row, col))] != 0x17) {
                return 0;
            }
            return arms(map.chars[static_cast<std::size_t>(cell_of(row, col))]);
        };
        for (int n = 1; n < node_total; ++n) {
            const Node& node = node_table[n];
            if (node.map_number != m || node.parent == 0) {
                continue;
            }
            SCOPED_TRACE("node " + std::to_string(n));
            // Walk the lines that touch this node's block and see which blocks they reach.
            std::set<int> seen;
            std::vector<std::pair<int, int>> todo;
            for (int k = -1; k <= 1; ++k) {
                for (int d = 0; d < 4; ++d) {
                    const int r = node.map_row + step_row[d];
                    const int c = node.map_col + k + step_col[d];
                    if ((line_arms(r, c) >> ((d + 2) % 4) & 1) != 0) {
                        todo.push_back({r, c});
                    }
                }
            }
            std::set<int> reached;
            while (!todo.empty()) {
                auto [r, c] = todo.back();
                todo.pop_back();
                if (!seen.insert(cell_of(r, c)).second) {
                    continue;
                }
                for (int d = 0; d < 4; ++d) {
                    if ((line_arms(r, c) >> d & 1) == 0) {
                        continue;
                    }
                    const int nr = r + step_row[d];
                    const int nc = c + step_col[d];
                    if (nr < 1 || nr > 25 || nc < 1 || nc > 80) {
                        continue;
                    }
                    auto hit = block.find(cell_of(nr, nc));
                    if (hit != block.end()) {
                        reached.insert(hit->second);
                    } else if ((line_arms(nr, nc) >> ((d + 2) % 4) & 1) != 0) {
                        todo.push_back({nr, nc});
                    }
                }
            }
            EXPECT_TRUE(reached.count(node.parent) == 1)
                << "the lines from its block do not reach node " << node.parent;
        }
    }
}

}  // namespace
}  // namespace fenmoor
