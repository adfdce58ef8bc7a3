#include "screen/save_file.hpp"

namespace fenmoor {

std::optional<File_error_piece> write_whole_file(Pc& pc, const char* name,
                                                 const std::uint8_t* bytes, std::uint16_t count) {
    int handle = pc.open_for_writing(name);
    if (handle < 0) {
        return opening_piece;
    }
    const bool written = pc.write_file(handle, bytes, count) == count;
    const bool closed = pc.close_file(handle) == 0;
    if (!written) {
        return writing_piece;
    }
    if (!closed) {
        return closing_piece;
    }
    return std::nullopt;
}

bool save_file(Reader& reader, const char* name, File_error_piece file, const std::uint8_t* bytes,
               std::uint16_t count) {
    if (std::optional<File_error_piece> failed = write_whole_file(reader.pc, name, bytes, count)) {
        report_file_error(reader, *failed, file);
        return false;
    }
    return true;
}

}  // namespace fenmoor
