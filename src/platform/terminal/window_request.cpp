#include "platform/terminal/window_request.hpp"

#include <algorithm>

#include "seam/far_address.hpp"

namespace fenmoor {

std::optional<Window_size> room_to_ask_for(Window_size window) {
    if (window.columns >= screen_columns && window.rows >= screen_rows) {
        return std::nullopt;
    }
    return Window_size{std::max(window.columns, screen_columns),
                       std::max(window.rows, screen_rows)};
}

std::string window_size_request(Window_size size) {
    return "\x1b[8;" + std::to_string(size.rows) + ";" + std::to_string(size.columns) + "t";
}

}  // namespace fenmoor
