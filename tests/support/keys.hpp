// Key bytes as the PC's keyboard gives them, by name, for scripting the headless machine.
#pragma once

#include <cstdint>
#include <string>

#include "seam/pc_keys.hpp"

namespace fenmoor::testing {

inline const std::string esc(1, static_cast<char>(escape_key));
inline const std::string enter(1, static_cast<char>(enter_key));
inline const std::string space(1, static_cast<char>(space_key));
inline const std::string backspace(1, static_cast<char>(backspace_key));

// An extended key from the keypad or a function key: the prefix byte 0x00, then the scan code.
inline std::string extended(std::uint8_t scan_code) {
    return {static_cast<char>(function_key_prefix), static_cast<char>(scan_code)};
}
// A key of the grey cursor block: the prefix byte 0xE0, then the scan code.
inline std::string grey(std::uint8_t scan_code) {
    return {static_cast<char>(grey_key_prefix), static_cast<char>(scan_code)};
}

inline const std::string up = extended(up_scan);
inline const std::string down = extended(down_scan);
inline const std::string left = extended(left_scan);
inline const std::string right = extended(right_scan);
inline const std::string home = extended(home_scan);
inline const std::string page_up = extended(page_up_scan);
inline const std::string page_down = extended(page_down_scan);
inline const std::string del = extended(delete_scan);
inline const std::string f1 = extended(f1_scan);

inline const std::string grey_up = grey(up_scan);
inline const std::string grey_down = grey(down_scan);
inline const std::string grey_right = grey(right_scan);
inline const std::string grey_home = grey(home_scan);
inline const std::string grey_page_up = grey(page_up_scan);
inline const std::string grey_page_down = grey(page_down_scan);
inline const std::string grey_del = grey(delete_scan);

}  // namespace fenmoor::testing
