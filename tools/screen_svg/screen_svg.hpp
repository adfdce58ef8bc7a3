// The 80 by 25 cells of the PC's text screen drawn as an SVG picture: the PC's 16 colours, the
// code page 437 glyphs in a monospaced font, one rectangle for each run of cells of one
// background and one <text> for each run of cells of one attribute, a line of the file each, so
// that pictures stay small and a change of the screen is a small change of the file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace fenmoor::screen_svg {

inline constexpr int columns = 80;
inline constexpr int rows = 25;
inline constexpr int cell_width = 9;  // the VGA's character cell, 720 by 400 for the screen
inline constexpr int cell_height = 16;

// The PC's colour `index` (0-15) as "#rrggbb".
std::string colour(int index);

// The picture of `cells` (character in the low byte, attribute in the high byte), titled
// `title` for those who cannot see it. Blinking cells are drawn steady.
std::string screen_svg(std::span<const std::uint16_t, columns * rows> cells,
                       const std::string& title);

}  // namespace fenmoor::screen_svg
