// The program: the reader on the terminal it is started from, with the files of the current
// directory.
#include "platform/terminal/command_line.hpp"
#include "platform/terminal/exit_status.hpp"
#include "platform/terminal/terminal_pc.hpp"
#include "reader/startup.hpp"

int main(int argc, char** argv) {
    if (std::optional<int> status = fenmoor::answer_option(argc, argv)) {
        return *status;
    }
    if (!fenmoor::on_a_terminal()) {
        return fenmoor::unusable_terminal_status;
    }
    fenmoor::Terminal_pc pc;
    fenmoor::run_reader(pc, argc, argv);
}
