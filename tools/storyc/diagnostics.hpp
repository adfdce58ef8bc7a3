// The story compiler's messages: each names a file, a line and a column, the way a compiler does,
// so that an author's editor can jump to the place.
#pragma once

#include <string>
#include <vector>

namespace fenmoor::storyc {

struct Diagnostic {
    std::string file;
    int line = 0;    // from 1; 0 when the message is about the file as a whole
    int column = 0;  // from 1
    std::string message;
};

// "data/pages/heron.txt:12:34: message"
std::string to_string(const Diagnostic& diagnostic);

class Diagnostics {
  public:
    void error(std::string file, int line, int column, std::string message) {
        list_.push_back({std::move(file), line, column, std::move(message)});
    }
    bool empty() const { return list_.empty(); }
    const std::vector<Diagnostic>& list() const { return list_; }

  private:
    std::vector<Diagnostic> list_;
};

}  // namespace fenmoor::storyc
