// The program in the browser: the reader on the web machine, with the page script's folders.
#include "platform/web/browser_page.hpp"
#include "platform/web/web_pc.hpp"
#include "reader/startup.hpp"

int main() {
    static fenmoor::Browser_page page;
    static fenmoor::Web_pc pc(page, {fenmoor::browser_saves_folder, fenmoor::browser_work_folder},
                              page.keeps_files());
    const char* argv[] = {"fenmoor", nullptr};
    fenmoor::run_reader(pc, 1, argv);
}
