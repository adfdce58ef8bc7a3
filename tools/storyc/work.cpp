#include "work.hpp"

#include <algorithm>
#include <deque>
#include <fstream>
#include <map>
#include <set>

#include "outline.hpp"
#include "page_encoder.hpp"
#include "page_source.hpp"
#include "screen_source.hpp"
#include "state/story_tables.hpp"
#include "state/work_shape.hpp"
#include "text_file.hpp"

namespace fenmoor::storyc {

namespace {

constexpr std::uint8_t e_grave = 0x8A;

struct Page_set {
    std::map<std::string, Page_source> pages;
    std::string pages_dir;  // as messages name it
};

std::string shown(const std::filesystem::path& path) {
    return path.generic_string();
}

std::optional<Page_set> read_pages(const std::filesystem::path& data_dir,
                                   Diagnostics& diagnostics) {
    Page_set set;
    const std::filesystem::path dir = data_dir / "pages";
    set.pages_dir = shown(dir);
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error)) {
        diagnostics.error(set.pages_dir, 0, 0, "no folder of pages");
        return std::nullopt;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    const std::size_t errors_before = diagnostics.list().size();
    for (const auto& file : files) {
        if (auto page = read_page(file, shown(file), diagnostics)) {
            std::string name = page->name;
            set.pages.emplace(std::move(name), std::move(*page));
        }
    }
    if (diagnostics.list().size() != errors_before) {
        return std::nullopt;
    }
    return set;
}

// Numbers the pages breadth first from the start page, each page's doors in reading order.
std::optional<std::vector<Built_node>> number_pages(const Page_set& set, Diagnostics& diagnostics) {
    auto start = set.pages.find("start");
    if (start == set.pages.end()) {
        diagnostics.error(set.pages_dir + "/start.txt", 0, 0, "there is no start page");
        return std::nullopt;
    }
    const std::size_t errors_before = diagnostics.list().size();
    std::vector<const Page_source*> order{&start->second};
    // Where each page was first reached: its page and door.
    std::map<std::string, std::pair<const Page_source*, const Door_place*>> reached;
    reached[start->first] = {nullptr, nullptr};
    std::vector<Built_node> nodes;
    for (std::size_t n = 0; n < order.size(); ++n) {
        const Page_source& page = *order[n];
        for (const Door_place& door : page.doors) {
            const Door_line& line =
                *std::find_if(page.door_lines.begin(), page.door_lines.end(),
                              [&](const Door_line& d) { return d.word == door.word; });
            auto target = set.pages.find(door.target);
            if (target == set.pages.end()) {
                diagnostics.error(page.path, line.line, line.target_column,
                                  "the door leads to '" + door.target + "', but there is no page " +
                                      set.pages_dir + "/" + door.target + ".txt");
                continue;
            }
            auto earlier = reached.find(door.target);
            if (earlier != reached.end()) {
                std::string before = earlier->second.first == nullptr
                                         ? std::string("it is the start page")
                                         : "it is already reached from " +
                                               earlier->second.first->path + ":" +
                                               std::to_string(earlier->second.second->line) + ":" +
                                               std::to_string(earlier->second.second->column);
                diagnostics.error(page.path, door.line, door.column,
                                  "the door leads to page '" + door.target +
                                      "', which is reached twice: " + before +
                                      "; every page but the start page has exactly one door to it");
                continue;
            }
            reached[door.target] = {&page, &door};
            order.push_back(&target->second);
        }
    }
    for (const auto& [name, page] : set.pages) {
        if (reached.count(name) == 0) {
            diagnostics.error(
                page.path, 1, 1,
                "the page is not reached: no door leads to it from the start page's tree");
        }
    }
    if (diagnostics.list().size() != errors_before) {
        return std::nullopt;
    }
    std::map<std::string, int> number;
    for (std::size_t n = 0; n < order.size(); ++n) {
        number[order[n]->name] = static_cast<int>(n);
    }
    int words = 0;
    for (std::size_t n = 0; n < order.size(); ++n) {
        const Page_source& page = *order[n];
        Built_node node;
        node.name = page.name;
        node.path = page.path;
        node.title = page.title;
        node.text = page.text;
        node.first_word = page.doors.empty() ? 0 : words;
        for (const Door_place& door : page.doors) {
            node.doors.push_back({door.row, door.col, number[door.target], door.word});
        }
        words += static_cast<int>(page.doors.size());
        nodes.push_back(std::move(node));
    }
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        for (const Built_door& door : nodes[n].doors) {
            nodes[static_cast<std::size_t>(door.target)].parent = static_cast<int>(n);
            nodes[static_cast<std::size_t>(door.target)].depth = nodes[n].depth + 1;
        }
        if (nodes[n].doors.size() > static_cast<std::size_t>(most_doors)) {
            const Page_source& page = *order[n];
            diagnostics.error(page.path, page.doors[most_doors].line, page.doors[most_doors].column,
                              "a page holds at most 8 doors; this is the ninth");
        }
    }
    if (diagnostics.list().size() != errors_before) {
        return std::nullopt;
    }
    return nodes;
}

// The branch a node belongs to: its ancestor below the start page, or 0 for the start page.
int branch_of(const std::vector<Built_node>& nodes, int n) {
    while (n != 0 && nodes[static_cast<std::size_t>(n)].parent != 0) {
        n = nodes[static_cast<std::size_t>(n)].parent;
    }
    return n;
}

// The map that shows a branch: the first map the first branch, the second the start page and
// the next two branches, the third the last branch.
int map_of_branch(int branch) {
    switch (branch) {
        case 1:
            return 0;
        case 4:
            return 2;
        default:
            return 1;
    }
}

const char* map_name(int map_number) {
    static const char* names[] = {"map1", "map2", "map3"};
    return names[map_number];
}

void encode_pages(std::vector<Built_node>& nodes, std::vector<std::uint8_t>& story,
                  Diagnostics& diagnostics) {
    for (Built_node& node : nodes) {
        auto stream = encode_page(node.text);
        if (!stream) {
            diagnostics.error(node.path, 0, 0, "internal: the page cannot be encoded");
            continue;
        }
        node.text_offset = static_cast<std::uint32_t>(story.size());
        node.stream_length = static_cast<std::uint32_t>(stream->size());
        story.insert(story.end(), stream->begin(), stream->end());
    }
}

void read_screens(const std::filesystem::path& data_dir, const Build_options& options,
                  Built_work& work, Diagnostics& diagnostics) {
    std::vector<int> parent_of;
    std::vector<bool> is_root;
    for (std::size_t n = 0; n < work.nodes.size(); ++n) {
        parent_of.push_back(work.nodes[n].parent);
        is_root.push_back(n == 0 || work.nodes[n].parent == 0);
    }
    const bool four_branches = !work.nodes.empty() && work.nodes[0].doors.size() == 4;
    // Where each node was placed, to refuse a second place.
    std::vector<std::string> placed_at(work.nodes.size());

    for (std::size_t s = 0; s < screen_files.size(); ++s) {
        Built_screen screen;
        screen.symbol = screen_files[s].symbol;
        screen.source = screen_files[s].source;
        const std::filesystem::path path = data_dir / screen_files[s].source;
        screen.path = shown(path);
        const bool is_map = s >= static_cast<std::size_t>(first_map_screen);
        const int map_number = static_cast<int>(s) - first_map_screen;
        std::error_code error;
        if (!options.read_screens ||
            (options.allow_missing_screens && !std::filesystem::exists(path, error))) {
            work.screens.push_back(std::move(screen));
            continue;
        }
        auto source = read_screen(path, screen.path, diagnostics);
        if (!source) {
            work.screens.push_back(std::move(screen));
            continue;
        }
        if (is_map) {
            std::vector<Map_place> places = take_map_nodes(*source, diagnostics);
            if (!four_branches) {
                diagnostics.error(screen.path, 0, 0,
                                  "the maps are drawn for a start page with four branches");
            } else {
                for (const Map_place& place : places) {
                    const int cell = (place.row - 1) * screen_columns + place.col - 1;
                    const int line = source->line_of(cell);
                    if (place.node >= static_cast<int>(work.nodes.size())) {
                        diagnostics.error(screen.path, line, place.col,
                                          "there is no node " + std::to_string(place.node));
                        continue;
                    }
                    Built_node& node = work.nodes[static_cast<std::size_t>(place.node)];
                    const int belongs = map_of_branch(branch_of(work.nodes, place.node));
                    if (belongs != map_number) {
                        diagnostics.error(screen.path, line, place.col,
                                          "node " + std::to_string(place.node) + " (" + node.name +
                                              ") belongs on " + map_name(belongs) +
                                              ", with its branch");
                        continue;
                    }
                    std::string here =
                        screen.path + ":" + std::to_string(line) + ":" + std::to_string(place.col);
                    if (!placed_at[static_cast<std::size_t>(place.node)].empty()) {
                        diagnostics.error(screen.path, line, place.col,
                                          "node " + std::to_string(place.node) +
                                              " is on the map a second time (first at " +
                                              placed_at[static_cast<std::size_t>(place.node)] +
                                              ")");
                        continue;
                    }
                    placed_at[static_cast<std::size_t>(place.node)] = here;
                    if (place.row < 2 || place.row > 23 || place.col < 7 || place.col > 72) {
                        diagnostics.error(
                            screen.path, line, place.col,
                            "a node's place is on rows 2 to 23 and columns 7 to 72; node " +
                                std::to_string(place.node) + " is at row " +
                                std::to_string(place.row) + ", column " +
                                std::to_string(place.col));
                    }
                    if (place.node >= 1 && place.node <= 4 && place.row != 2) {
                        diagnostics.error(screen.path, line, place.col,
                                          "a branch's first node stands on row 2 of its map");
                    }
                    node.map_number = map_number;
                    node.map_row = place.row;
                    node.map_col = place.col;
                }
                for (std::size_t n = 0; n < work.nodes.size(); ++n) {
                    if (map_of_branch(branch_of(work.nodes, static_cast<int>(n))) == map_number &&
                        placed_at[n].empty()) {
                        diagnostics.error(screen.path, 0, 0,
                                          "node " + std::to_string(n) + " (" + work.nodes[n].name +
                                              ") is missing from the map");
                    }
                }
                check_map_lines(*source, places, parent_of, is_root, diagnostics);
            }
        }
        if (auto image = escaped_image(*source, diagnostics)) {
            screen.image = *image;
        }
        work.screens.push_back(std::move(screen));
    }
}

// The figures of the work's shape (state/work_shape.hpp), each check naming where it fails.
struct Shape_check {
    const Page_set& set;
    const Built_work& work;
    Diagnostics& diagnostics;

    const Built_node& node(int n) const { return work.nodes[static_cast<std::size_t>(n)]; }
    void at_pages(const std::string& message) const {
        diagnostics.error(set.pages_dir, 0, 0, message);
    }
    void at_page(int n, const std::string& message) const {
        diagnostics.error(node(n).path, 1, 1, message);
    }
    void at_door(int n, int k, const std::string& message) const {
        const Door_place& door = set.pages.at(node(n).name).doors[static_cast<std::size_t>(k)];
        diagnostics.error(node(n).path, door.line, door.column, message);
    }

    // False when the pages and doors are not as many as the work's, and nothing else is checked.
    bool totals() const {
        int doors = 0;
        for (const Built_node& each : work.nodes) {
            doors += static_cast<int>(each.doors.size());
        }
        if (work.nodes.size() == node_total && doors == door_total) {
            return true;
        }
        at_pages("the work has " + std::to_string(node_total) + " pages and " +
                 std::to_string(door_total) + " doors; these pages make " +
                 std::to_string(work.nodes.size()) + " pages and " + std::to_string(doors) +
                 " doors");
        return false;
    }

    void door_counts() const {
        std::map<int, int> with_count, wanted;
        for (const Built_node& each : work.nodes) {
            ++with_count[static_cast<int>(each.doors.size())];
        }
        std::string wanted_text, got_text;
        for (const Pages_with_doors& figure : pages_by_doors) {
            wanted[figure.doors] = figure.pages;
            wanted_text += (wanted_text.empty() ? "" : ", ") + std::to_string(figure.pages) +
                           " with " + std::to_string(figure.doors);
        }
        if (with_count == wanted) {
            return;
        }
        for (auto [count, how_many] : with_count) {
            got_text += (got_text.empty() ? "" : ", ") + std::to_string(how_many) + " with " +
                        std::to_string(count);
        }
        at_pages("the pages have " + wanted_text + " doors; these have " + got_text);
    }

    void depth() const {
        int deepest = 0;
        for (const Built_node& each : work.nodes) {
            deepest = std::max(deepest, each.depth);
        }
        if (deepest != longest_path) {
            at_pages("the longest path from the start page has " + std::to_string(longest_path) +
                     " doors; here it has " + std::to_string(deepest));
        }
    }

    void fixed_node(const Fixed_node& fixed) const {
        const int n = fixed.node;
        const Built_node& built = node(n);
        if (built.parent != fixed.parent) {
            at_page(n, "node " + std::to_string(n) + "'s parent is node " +
                           std::to_string(fixed.parent) + "; here it is node " +
                           std::to_string(built.parent));
        }
        if (built.first_word != fixed.first_word) {
            at_page(n, "node " + std::to_string(n) + "'s first door word is number " +
                           std::to_string(fixed.first_word) + "; here it is " +
                           std::to_string(built.first_word));
        }
        if (built.map_number >= 0 &&  // else its map is not drawn yet
            (built.map_number != fixed.map_number || built.map_row != fixed.map_row ||
             built.map_col != fixed.map_col)) {
            diagnostics.error(
                work.screens[static_cast<std::size_t>(first_map_screen + fixed.map_number)].path, 0,
                0,
                "node " + std::to_string(n) + " stands on " + map_name(fixed.map_number) +
                    " at row " + std::to_string(fixed.map_row) + ", column " +
                    std::to_string(fixed.map_col) + "; here it is on " +
                    map_name(built.map_number) + " at row " + std::to_string(built.map_row) +
                    ", column " + std::to_string(built.map_col));
        }
        if (static_cast<int>(built.doors.size()) != fixed.door_count) {
            at_page(n, "node " + std::to_string(n) + " has " + std::to_string(fixed.door_count) +
                           " doors; this page has " + std::to_string(built.doors.size()));
            return;
        }
        for (int k = 0; k < fixed.door_count; ++k) {
            const Door_spot& spot = fixed.doors[static_cast<std::size_t>(k)];
            const Built_door& door = built.doors[static_cast<std::size_t>(k)];
            if (door.row != spot.row || door.col != spot.col) {
                at_door(n, k,
                        "door " + std::to_string(k) + " of node " + std::to_string(n) +
                            " stands at row " + std::to_string(spot.row) + ", column " +
                            std::to_string(spot.col) + "; here it is at row " +
                            std::to_string(door.row) + ", column " + std::to_string(door.col));
            }
        }
    }

    void map_sizes() const {
        std::array<int, 3> on_map{};
        for (int n = 0; n < static_cast<int>(work.nodes.size()); ++n) {
            ++on_map[static_cast<std::size_t>(map_of_branch(branch_of(work.nodes, n)))];
        }
        if (on_map != pages_on_map) {
            at_pages("the first branch has " + std::to_string(pages_on_map[0]) +
                     " pages, the start page and the next two branches " +
                     std::to_string(pages_on_map[1]) + ", the last branch " +
                     std::to_string(pages_on_map[2]) + "; here they have " +
                     std::to_string(on_map[0]) + ", " + std::to_string(on_map[1]) + " and " +
                     std::to_string(on_map[2]));
        }
    }

    void e_grave_word() const {
        for (const Built_node& each : work.nodes) {
            for (const Built_door& door : each.doors) {
                if (door.word.find(static_cast<char>(e_grave)) != std::string::npos) {
                    return;
                }
            }
        }
        at_pages("at least one door word has the letter è; none has");
    }

    void streams() const {
        bool beyond = false;
        for (std::size_t n = 0; n < work.nodes.size(); ++n) {
            const Built_node& each = work.nodes[n];
            beyond = beyond || each.text_offset > some_page_beyond;
            if (each.stream_length < shortest_page_stream ||
                each.stream_length > longest_page_stream) {
                at_page(static_cast<int>(n),
                        "a page is stored in " + std::to_string(shortest_page_stream) + " to " +
                            std::to_string(longest_page_stream) + " bytes; this one takes " +
                            std::to_string(each.stream_length) +
                            (each.stream_length < shortest_page_stream ? " (it needs more text)"
                                                                       : " (it needs less text)"));
            }
        }
        if (!beyond) {
            at_pages("the story file's later pages start beyond byte " +
                     std::to_string(some_page_beyond) + "; here none does");
        }
    }
};

// The outline: every node's doors and the fixed file names.
void check_outline(const std::filesystem::path& data_dir, const Shape_check& shape) {
    const auto& nodes = shape.work.nodes;
    const std::filesystem::path outline_path = data_dir / "outline.md";
    const auto outline = read_outline(outline_path, static_cast<int>(nodes.size()) - 1, most_doors,
                                      shape.diagnostics);
    if (!outline) {
        return;
    }
    for (const Outline_row& row : *outline) {
        const Built_node& node = nodes[static_cast<std::size_t>(row.node)];
        if (static_cast<int>(node.doors.size()) != row.doors) {
            shape.at_page(row.node, "this page is node " + std::to_string(row.node) +
                                        ", which has " + std::to_string(row.doors) +
                                        " door(s) in " + shown(outline_path) + "; the page has " +
                                        std::to_string(node.doors.size()));
        }
        if (!row.fixed_name.empty() && row.fixed_name != node.name) {
            shape.diagnostics.error(shown(outline_path), row.line, 1,
                                    "node " + std::to_string(row.node) + " is the page '" +
                                        row.fixed_name + "'; the pages make it '" + node.name +
                                        "'");
        }
    }
}

void check_shape(const std::filesystem::path& data_dir, const Page_set& set, const Built_work& work,
                 Diagnostics& diagnostics) {
    const Shape_check shape{set, work, diagnostics};
    if (!shape.totals()) {
        return;  // the figures below name nodes that may not exist
    }
    shape.door_counts();
    shape.depth();
    for (const Fixed_node& fixed : fixed_nodes) {
        shape.fixed_node(fixed);
    }
    shape.map_sizes();
    shape.e_grave_word();
    shape.streams();
    check_outline(data_dir, shape);
}

// The invariants of the tables, checked on what was built, the way the reader will use it.
void check_tables(const Built_work& work, bool check_shape, Diagnostics& diagnostics) {
    const auto& nodes = work.nodes;
    auto fault = [&](std::size_t n, const std::string& message) {
        diagnostics.error(nodes[n].path, 0, 0,
                          "internal: node " + std::to_string(n) + ": " + message);
    };
    std::vector<int> doors_to(nodes.size(), 0);
    int words = 0;
    std::set<std::tuple<int, int, int>> places;
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const Built_node& node = nodes[n];
        if (node.first_word != (node.doors.empty() ? 0 : words)) {
            fault(n, "first_word is not the number of doors before it");
        }
        for (std::size_t k = 0; k < node.doors.size(); ++k) {
            const Built_door& door = node.doors[k];
            if (door.target != node.first_word + static_cast<int>(k) + 1) {
                fault(n, "a door's target is not first_word + k + 1");
                continue;
            }
            ++doors_to[static_cast<std::size_t>(door.target)];
            if (nodes[static_cast<std::size_t>(door.target)].parent != static_cast<int>(n)) {
                fault(n, "a door's target does not have this node as its parent");
            }
            if (k > 0 && std::pair(door.row, door.col) <=
                             std::pair(node.doors[k - 1].row, node.doors[k - 1].col)) {
                fault(n, "the doors are not in reading order");
            }
            if (door.col + static_cast<int>(door.word.size()) - 1 > screen_columns) {
                fault(n, "a door word runs past column 80");
            }
        }
        words += static_cast<int>(node.doors.size());
        if (n > 0 && node.text_offset <= nodes[n - 1].text_offset) {
            fault(n, "text_offset does not rise");
        }
        if (node.map_number >= 0 &&
            !places.insert({node.map_number, node.map_row, node.map_col}).second) {
            fault(n, "shares its map place with another node");
        }
        // The page as the reader decodes it from the story file, with each door's word in place.
        Page_text page{};
        const Decoded_page decoded = decode_page(work.story, node.text_offset, page);
        if (!decoded.complete || decoded.bytes_used != node.stream_length || page != node.text) {
            fault(n, "the stored page does not decode to the page");
            continue;
        }
        for (const Built_door& door : node.doors) {
            const auto at =
                static_cast<std::size_t>((door.row - 1) * screen_columns + door.col - 1);
            if (std::string(page.begin() + static_cast<std::ptrdiff_t>(at),
                            page.begin() + static_cast<std::ptrdiff_t>(at + door.word.size())) !=
                door.word) {
                fault(n, "a door's word is not on the page at its place");
            }
        }
    }
    if (!nodes.empty() && nodes[0].text_offset != 0) {
        fault(0, "the first page does not start the story file");
    }
    if (!nodes.empty() && nodes[0].parent != 0) {
        fault(0, "the start page is not its own parent");
    }
    for (std::size_t n = 1; n < nodes.size(); ++n) {
        if (doors_to[n] != 1) {
            fault(n, "is not the target of exactly one door");
        }
    }
    if (check_shape) {
        std::array<int, 3> on_map{};
        for (const Built_node& node : nodes) {
            if (node.map_number >= 0) {
                ++on_map[static_cast<std::size_t>(node.map_number)];
            }
        }
        const bool all_placed = std::all_of(nodes.begin(), nodes.end(), [](const Built_node& node) {
            return node.map_number >= 0;
        });
        if (all_placed && on_map != std::array<int, 3>{42, 28, 36}) {
            diagnostics.error("maps", 0, 0,
                              "the maps show 42, 28 and 36 nodes; these show " +
                                  std::to_string(on_map[0]) + ", " + std::to_string(on_map[1]) +
                                  " and " + std::to_string(on_map[2]));
        }
    }
}

}  // namespace

std::optional<std::vector<Built_node>> read_tree(const std::filesystem::path& data_dir,
                                                 Diagnostics& diagnostics) {
    auto set = read_pages(data_dir, diagnostics);
    if (!set) {
        return std::nullopt;
    }
    return number_pages(*set, diagnostics);
}

std::optional<Built_work> build_work(const std::filesystem::path& data_dir,
                                     const Build_options& options, Diagnostics& diagnostics) {
    auto set = read_pages(data_dir, diagnostics);
    if (!set) {
        return std::nullopt;
    }
    auto nodes = number_pages(*set, diagnostics);
    if (!nodes) {
        return std::nullopt;
    }
    Built_work work;
    work.nodes = std::move(*nodes);
    const std::size_t errors_before = diagnostics.list().size();
    encode_pages(work.nodes, work.story, diagnostics);
    if (work.story.size() >= story_file_limit) {
        std::vector<const Built_node*> by_length;
        for (const Built_node& node : work.nodes) {
            by_length.push_back(&node);
        }
        std::sort(by_length.begin(), by_length.end(), [](const Built_node* a, const Built_node* b) {
            return a->stream_length > b->stream_length;
        });
        std::string longest;
        for (std::size_t i = 0; i < by_length.size() && i < 8; ++i) {
            longest += (i == 0 ? "" : ", ") + by_length[i]->name + " " +
                       std::to_string(by_length[i]->stream_length);
        }
        diagnostics.error(set->pages_dir, 0, 0,
                          "the story file takes " + std::to_string(work.story.size()) +
                              " bytes; it must stay under " + std::to_string(story_file_limit) +
                              ", so " + std::to_string(work.story.size() - story_file_limit + 1) +
                              " bytes must go. The longest pages, in bytes: " + longest);
    }
    read_screens(data_dir, options, work, diagnostics);
    if (options.check_shape) {
        check_shape(data_dir, *set, work, diagnostics);
    }
    check_tables(work, options.check_shape, diagnostics);
    if (diagnostics.list().size() != errors_before) {
        return std::nullopt;
    }
    return work;
}

}  // namespace fenmoor::storyc
