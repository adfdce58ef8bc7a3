#include "screen/save_file.hpp"

namespace fenmoor {

bool save_file(Reader& reader, const char* name, File_error_piece file, const std::uint8_t* bytes,
               std::uint16_t count) {
    Pc& pc = reader.pc;
    int handle = pc.open_for_writing(name);
    if (handle < 0) {
        report_file_error(reader, opening_piece, file);
        return false;
    }
    bool saved = true;
    // A short write counts as no failure here: the machine then fails the close, which is told.
    if (pc.write_file(handle, bytes, count) < 0) {
        report_file_error(reader, writing_piece, file);
        saved = false;
    }
    if (pc.close_file(handle) != 0) {
        report_file_error(reader, closing_piece, file);
        saved = false;
    }
    return saved;
}

}  // namespace fenmoor
