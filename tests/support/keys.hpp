// Key bytes as the keyboard gives them, for scripting the headless machine.
#pragma once

#include <string>

namespace fenmoor::testing {

inline const std::string esc = "\x1B";
inline const std::string enter = "\r";
// Extended keys: the prefix byte 0x00, then the scan code.
inline std::string extended(char scan_code) {
    return std::string(1, '\0') + scan_code;
}
inline const std::string up = extended(0x48);
inline const std::string down = extended(0x50);
inline const std::string left = extended(0x4B);
inline const std::string right = extended(0x4D);
inline const std::string home = extended(0x47);
inline const std::string f1 = extended(0x3B);
inline const std::string del = extended(0x53);

inline std::string times(const std::string& keys, int count) {
    std::string all;
    for (int i = 0; i < count; ++i) {
        all += keys;
    }
    return all;
}

}  // namespace fenmoor::testing
