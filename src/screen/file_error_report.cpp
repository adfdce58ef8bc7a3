#include "screen/file_error_report.hpp"

#include <string>

#include "screen/screen_hints.hpp"
#include "screen/video.hpp"

namespace fenmoor {

void report_file_error(Reader& reader, File_error_piece verb, File_error_piece file) {
    std::string said = std::string(file_error_pieces[error_piece]) + file_error_pieces[verb] +
                       file_error_pieces[file] + file_error_pieces[press_any_key_piece];
    std::string report = "\t\n\n" + said;
    reader.pc.console_write(report.c_str());
    hide_cursor(reader);
    hint_prompt(reader, said.c_str(), "\r");
    reader.pc.read_key();
    hint_prompt(reader, "", "");
}

void report_story_file_error(Reader& reader, File_error_piece verb) {
    std::string report = std::string("\n") + file_error_pieces[error_piece] +
                         file_error_pieces[verb] + file_error_pieces[story_file_piece] + "\n";
    reader.pc.console_write(report.c_str());
    hint_prompt(reader, report.c_str(), "");
    reader.pc.exit_program(exit_story_file);
}

}  // namespace fenmoor
