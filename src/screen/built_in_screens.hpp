// The built-in full-screen images, in the screen image format that put_screen draws: characters
// with "^" plus attribute escapes, 2000 cells each.
#pragma once

namespace fenmoor {

extern const char title_screen[];
extern const char help_screen_1[];
extern const char help_screen_2[];
extern const char help_screen_3[];
extern const char bookmark_screen[];
extern const char map_screen_1[];
extern const char map_screen_2[];
extern const char map_screen_3[];

}  // namespace fenmoor
