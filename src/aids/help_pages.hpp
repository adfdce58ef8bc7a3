// The help overlay: three pages turned with PgDn and PgUp until Esc.
#pragma once

#include "state/reader.hpp"

namespace fenmoor {

extern const char* const help_pages[3];

// Draws help page 1 and turns the pages until Esc; the last page stays on the screen for the
// caller to replace.
void show_help(Reader& reader);

}  // namespace fenmoor
