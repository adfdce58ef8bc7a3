// The one way the reader asks a yes/no question: after the prompt is on the screen.
#pragma once

#include "state/reader.hpp"

namespace fenmoor {

// Reads key bytes until one is "y", "Y", "n" or "N" and tells which. Every other byte, the two
// bytes of an extended key included, is ignored one by one; nothing is drawn while waiting.
bool answer_is_yes(Reader& reader);

}  // namespace fenmoor
