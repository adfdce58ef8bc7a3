// Run: build/bench/reader_bench. The figures are per page shown or per key taken.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include "page/page_decoder.hpp"
#include "page/show_page.hpp"
#include "platform/headless/headless_pc.hpp"
#include "reader/reading_loop.hpp"
#include "screen/video.hpp"
#include "state/story_tables.hpp"

namespace fenmoor {
namespace {

std::string story_file() {
    std::ifstream in(FENMOOR_STORY_FILE, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void decode_every_page(benchmark::State& state) {
    std::string story = story_file();
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(story.data()),
                                        story.size());
    Page_text page{};
    for (auto _ : state) {
        for (const Node& node : node_table) {
            benchmark::DoNotOptimize(decode_page(bytes, node.text_offset, page));
        }
    }
    state.SetItemsProcessed(state.iterations() * node_total);
}
BENCHMARK(decode_every_page);

struct Shown_reader {
    Headless_pc pc;
    Reader reader{pc};
    std::string story = story_file();
    Shown_reader() {
        reader.story_text = reinterpret_cast<std::uint8_t*>(story.data());
        reader.story_length = static_cast<std::uint16_t>(story.size());
        reader.video_base = colour_video_memory;
        reader.text_attr = 0x07;
        reader.door_attr = 0x60;
        reader.selected_attr = 0x4F;
    }
};

void show_and_save_a_page(benchmark::State& state) {
    Shown_reader shown;
    int node = 0;
    for (auto _ : state) {
        show_page(shown.reader, node_table[node].text_offset);
        save_screen(shown.reader);
        node = (node + 1) % node_total;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(show_and_save_a_page);

void restore_the_saved_page(benchmark::State& state) {
    Shown_reader shown;
    show_page(shown.reader, 0);
    save_screen(shown.reader);
    for (auto _ : state) {
        restore_screen(shown.reader);
    }
}
BENCHMARK(restore_the_saved_page);

void step_through_eight_doors(benchmark::State& state) {
    Shown_reader shown;
    shown.reader.current_node = 64;
    shown.reader.current_text = node_table[64].text_offset;
    show_page(shown.reader, shown.reader.current_text);
    Reading_loop loop(shown.reader);
    for (auto _ : state) {
        shown.pc.type({0xE0, 0x50});
        loop.take_key();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(step_through_eight_doors);

}  // namespace
}  // namespace fenmoor
