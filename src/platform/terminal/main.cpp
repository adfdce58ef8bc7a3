// The program: the reader on the terminal it is started from, with the files of the current
// directory; or, with --plain, the same work read line by line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/terminal/command_line.hpp"
#include "platform/terminal/plain_pc.hpp"
#include "platform/terminal/pointer_option.hpp"
#include "platform/terminal/terminal_pc.hpp"
#include "reader/plain_reading.hpp"
#include "reader/startup.hpp"
#include "seam/exit_status.hpp"

int main(int given_argc, char** given_argv) {
    std::vector<char*> arguments(given_argv, given_argv + given_argc);
    fenmoor::Pointer_use pointer =
        fenmoor::take_pointer_option(arguments, std::getenv("FENMOOR_POINTER"));
    int argc = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    char** argv = arguments.data();
    if (std::optional<int> status = fenmoor::answer_option(argc, argv)) {
        return *status;
    }
    if (argc > 1 && std::strcmp(argv[1], "--plain") == 0) {
        fenmoor::Plain_pc pc = fenmoor::Plain_pc::for_this_process();
        pc.hint_when_missing(fenmoor::story_file_name);
        const int status = fenmoor::run_plain_reader(pc, pc);
        pc.finish_output();
        if (status == fenmoor::exit_save_failed) {
            std::fputs(pc.failed_saves_told().c_str(), stderr);
        }
        return status;
    }
    if (!fenmoor::on_a_terminal()) {
        return fenmoor::exit_display;
    }
    // On the heap: the machine with its video memory and the pictures the terminal is sent is
    // the largest thing the reader has, and the stack would otherwise grow by all of it.
    auto pc = std::make_unique<fenmoor::Terminal_pc>("", pointer);
    pc->hint_when_missing(fenmoor::story_file_name);
    fenmoor::run_reader(*pc, argc, argv);
}
