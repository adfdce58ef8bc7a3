#include "page/show_page.hpp"

#include <span>

#include "page/page_decoder.hpp"
#include "screen/video.hpp"

namespace fenmoor {

std::uint16_t end_sign_attribute(std::uint16_t text_attr) {
    std::uint16_t background = text_attr <= 15 ? 0 : (text_attr & 0xFFF0);
    if (background > 0x30) {
        background -= 0x10;
    }
    return static_cast<std::uint16_t>(0x0F | background);
}

void show_page(Reader& reader, std::uint16_t text_offset) {
    std::span<const std::uint8_t> story(reader.story_text, reader.story_length);
    decode_page(story, text_offset, reader.page_buffer);
    ++reader.pages_decoded;
    put_text(reader, reader.video_base, reader.text_attr,
             reinterpret_cast<const char*>(reader.page_buffer.data()));
    if (reader.page_buffer[0] == end_sign_byte) {
        put_text(reader, reader.video_base, end_sign_attribute(reader.text_attr), end_sign);
    }
}

}  // namespace fenmoor
