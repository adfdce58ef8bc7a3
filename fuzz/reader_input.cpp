#include "reader_input.hpp"

#include <algorithm>

namespace fenmoor::fuzz {
namespace {

constexpr unsigned display_bits = 0x03;
constexpr unsigned display_high_bit = 0x80;  // the display's third bit
constexpr unsigned snow_bit = 0x04;
constexpr unsigned allocation_bit = 0x08;
constexpr unsigned story_bit = 0x10;
constexpr unsigned colour_bit = 0x20;
constexpr unsigned bookmark_bit = 0x40;

constexpr int operation_count = static_cast<int>(File_operation::copy) + 1;
constexpr int fault_file_count = static_cast<int>(std::size(fault_files));

void put_section(std::string& out, const std::string& bytes) {
    const std::size_t length = std::min<std::size_t>(bytes.size(), 0xFFFF);
    out += static_cast<char>(length & 0xFF);
    out += static_cast<char>(length >> 8);
    out += bytes.substr(0, length);
}

class Reader_of_bytes {
  public:
    explicit Reader_of_bytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint8_t byte() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
    std::string section() {
        std::size_t length = byte();
        length |= static_cast<std::size_t>(byte()) << 8;
        length = std::min(length, bytes_.size() - at_);
        std::string text(reinterpret_cast<const char*>(bytes_.data() + at_), length);
        at_ += length;
        return text;
    }
    std::string rest() {
        std::string text(reinterpret_cast<const char*>(bytes_.data() + at_), bytes_.size() - at_);
        at_ = bytes_.size();
        return text;
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

}  // namespace

std::string encode(const Reader_input& input) {
    const auto display = static_cast<unsigned>(input.display);
    unsigned flags = (display & display_bits) | ((display & 0x04) != 0 ? display_high_bit : 0u);
    flags |= input.snow_check ? snow_bit : 0u;
    flags |= input.allocation_fails ? allocation_bit : 0u;
    flags |= input.story ? story_bit : 0u;
    flags |= input.colour_file ? colour_bit : 0u;
    flags |= input.bookmark_file ? bookmark_bit : 0u;
    std::string out;
    out += static_cast<char>(flags);
    out += static_cast<char>(input.fault ? static_cast<int>(input.fault->operation) + 1 : 0);
    out += static_cast<char>(input.fault ? input.fault->file : 0);
    for (const auto* file : {&input.story, &input.colour_file, &input.bookmark_file}) {
        if (*file) {
            put_section(out, **file);
        }
    }
    return out + input.keys;
}

Reader_input decode(std::span<const std::uint8_t> bytes) {
    Reader_of_bytes in(bytes);
    Reader_input input;
    const std::uint8_t flags = in.byte();
    input.display = static_cast<Display>((flags & display_bits) |
                                         ((flags & display_high_bit) != 0 ? 0x04u : 0u));
    input.snow_check = (flags & snow_bit) != 0;
    input.allocation_fails = (flags & allocation_bit) != 0;
    const int operation = in.byte() % (operation_count + 1);
    const int file = in.byte() % fault_file_count;
    if (operation != 0) {
        input.fault = Fault{static_cast<File_operation>(operation - 1), file};
    }
    if ((flags & story_bit) != 0) {
        input.story = in.section();
    }
    if ((flags & colour_bit) != 0) {
        input.colour_file = in.section();
    }
    if ((flags & bookmark_bit) != 0) {
        input.bookmark_file = in.section();
    }
    input.keys = in.rest();
    return input;
}

}  // namespace fenmoor::fuzz
