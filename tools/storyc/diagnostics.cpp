#include "diagnostics.hpp"

namespace fenmoor::storyc {

std::string to_string(const Diagnostic& diagnostic) {
    std::string text = diagnostic.file;
    if (diagnostic.line > 0) {
        text += ':' + std::to_string(diagnostic.line) + ':' + std::to_string(diagnostic.column);
    }
    return text + ": " + diagnostic.message;
}

}  // namespace fenmoor::storyc
