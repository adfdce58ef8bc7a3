// Saving one of the reader's small files: one open, one write, one close, each failure told with
// the non-fatal file error report and then left behind.
#pragma once

#include <cstdint>
#include <optional>

#include "screen/file_error_report.hpp"
#include "state/reader.hpp"

namespace fenmoor {

// Writes `count` bytes as the whole of the file `name`. A failed open is reported ("opening ")
// and ends the save; a failed write is reported ("writing ") and the file is still closed; a
// failed close after a good write is reported ("closing "). `file` is the file's name piece in the
// reports. The machine puts the new bytes in place only when every step succeeded, so a failed save
// leaves the earlier file as it was. True when the file was saved.
bool save_file(Reader& reader, const char* name, File_error_piece file, const std::uint8_t* bytes,
               std::uint16_t count);

// The same save, told to no one: the verb piece of the step that failed, or nothing when the
// file was saved. After a failed write the close is still made, and it fails too; the step that
// failed is the write.
std::optional<File_error_piece> write_whole_file(Pc& pc, const char* name,
                                                 const std::uint8_t* bytes, std::uint16_t count);

}  // namespace fenmoor
