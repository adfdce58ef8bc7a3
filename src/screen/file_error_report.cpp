#include "screen/file_error_report.hpp"

#include <string>

#include "screen/video.hpp"

namespace fenmoor {

void report_file_error(Reader& reader, File_error_piece verb, File_error_piece file) {
    std::string report = std::string("\t\n\n") + file_error_pieces[error_piece] +
                         file_error_pieces[verb] + file_error_pieces[file] +
                         file_error_pieces[press_any_key_piece];
    reader.pc.console_write(report.c_str());
    hide_cursor(reader);
    reader.pc.read_key();
}

void report_story_file_error(Reader& reader, File_error_piece verb) {
    std::string report = std::string("\n") + file_error_pieces[error_piece] +
                         file_error_pieces[verb] + file_error_pieces[story_file_piece] + "\n";
    reader.pc.console_write(report.c_str());
    reader.pc.exit_program(exit_story_file);
}

}  // namespace fenmoor
