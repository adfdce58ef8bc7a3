/*
 * Compacts the argument list in place and turns an option or an environment value into one answer.
 */
#include "platform/terminal/pointer_option.hpp"

#include <algorithm>
#include <string_view>

namespace fenmoor {

Pointer_use take_pointer_option(std::vector<char*>& arguments, const char* environment_value) {
    auto is_option = [](const char* argument) {
        return std::string_view(argument) == "--no-pointer";
    };
    // The program's name is never taken for the option; an empty list has no name to step over.
    auto first_option = arguments.empty() ? arguments.end() : arguments.begin() + 1;
    auto kept_end = std::remove_if(first_option, arguments.end(), is_option);
    bool asked_on_command_line = kept_end != arguments.end();
    arguments.erase(kept_end, arguments.end());
    // Only exactly "0" counts; an empty value changes nothing.
    bool asked_in_environment =
        environment_value != nullptr && std::string_view(environment_value) == "0";
    return asked_on_command_line || asked_in_environment ? Pointer_use::left_alone
                                                         : Pointer_use::reported;
}

}  // namespace fenmoor
