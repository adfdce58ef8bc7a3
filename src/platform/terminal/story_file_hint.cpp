#include "platform/terminal/story_file_hint.hpp"

#include <unistd.h>

#include <cstdio>
#include <vector>

namespace fenmoor {
namespace {

std::string current_folder() {
    std::vector<char> path(4096);
    if (::getcwd(path.data(), path.size()) == nullptr) {
        return "the current folder";
    }
    return path.data();
}

}  // namespace

std::string story_file_hint(const std::string& story_name, const std::string& folder) {
    std::string where = current_folder();
    if (!folder.empty()) {
        where = folder.front() == '/' ? folder : where + "/" + folder;
    }
    // Two lines, so that each fits an 80-column terminal whatever the folder's length allows.
    return "fenmoor: " + story_name + " was looked for in " + where +
           ".\n"
           "Start the work with ./play in its source folder, or with fenmoor once installed.\n";
}

void Story_file_hint::opened(const char* name, int handle) {
    if (handle < 0 && !story_name_.empty() && story_name_ == name) {
        missing_ = true;
    }
}

void Story_file_hint::write_if_missing() const {
    if (missing_) {
        std::fputs(story_file_hint(story_name_, folder_).c_str(), stderr);
    }
}

}  // namespace fenmoor
