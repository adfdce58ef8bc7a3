// The line a front end adds on standard error after the reader's own message when the story file
// could not be opened: which folder it was looked for in, and how the work is meant to be started.
#pragma once

#include <string>

namespace fenmoor {

// The hint itself, for the story file `story_name` looked for in `folder`.
std::string story_file_hint(const std::string& story_name, const std::string& folder);

// Watches the opens of one file: a front end passes on every open for reading, and when the
// program ends writes the hint if that file was the one that could not be opened.
class Story_file_hint {
  public:
    // `folder` is the one the files are looked for in, "" for the current one.
    explicit Story_file_hint(std::string folder = "") : folder_(std::move(folder)) {}

    void watch(std::string story_name) { story_name_ = std::move(story_name); }
    void opened(const char* name, int handle);
    // Writes the hint on standard error if the watched file could not be opened.
    void write_if_missing() const;

  private:
    std::string folder_;
    std::string story_name_;
    bool missing_ = false;
};

}  // namespace fenmoor
