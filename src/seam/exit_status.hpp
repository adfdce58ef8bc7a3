// How a run of the reader ended, as the status the process exits with: 0 for a quit the reader
// asked for, and one small number for each kind of failure, so that a script or a launcher can
// tell them apart. 1 keeps its usual meaning of a failure outside the reader, 2 that of a
// command misused, and statuses from 128 up are the signals that end a process.
#pragma once

namespace fenmoor {

inline constexpr int exit_quit = 0;
// --help, --version or plain reading could not write its text.
inline constexpr int exit_unwritable_output = 1;
// An option the reader does not know (an argument that begins with "--").
inline constexpr int exit_unknown_option = 2;
// The story file is missing, cannot be read or closed, or is not the one the reader was built
// with.
inline constexpr int exit_story_file = 3;
// The memory for the story file was refused.
inline constexpr int exit_memory = 4;
// The display or terminal cannot show the reader: also standard input or output that is not a
// terminal, or a terminal of a type unknown here or that cannot place its cursor (TERM=dumb),
// found before the screen was touched.
inline constexpr int exit_display = 5;
// The reader quit after a save it asked for had failed and was not made good.
inline constexpr int exit_save_failed = 6;
// The keyboard was lost before a quit: the terminal hung up, its input failed or ended, or the
// wait for a key failed. A save that had failed still ends with exit_save_failed.
inline constexpr int exit_input_lost = 7;

}  // namespace fenmoor
