#include "platform/terminal/pointer_option.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fenmoor {
namespace {

TEST(Pointer_option, CommandLineOrEnvironmentLeaveThePointerAloneAndTheRestOfTheLineStays) {
    struct Case {
        std::vector<std::string> arguments;
        const char* environment;
        Pointer_use use;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {{"fenmoor"}, nullptr, Pointer_use::reported, {"fenmoor"}},
        {{"fenmoor", "-s"}, nullptr, Pointer_use::reported, {"fenmoor", "-s"}},
        {{"fenmoor", "--no-pointer"}, nullptr, Pointer_use::left_alone, {"fenmoor"}},
        {{"fenmoor", "--no-pointer", "-s"}, nullptr, Pointer_use::left_alone, {"fenmoor", "-s"}},
        {{"fenmoor", "-s", "--no-pointer"}, nullptr, Pointer_use::left_alone, {"fenmoor", "-s"}},
        {{"fenmoor"}, "0", Pointer_use::left_alone, {"fenmoor"}},
        {{"fenmoor"}, "1", Pointer_use::reported, {"fenmoor"}},
        {{"fenmoor"}, "", Pointer_use::reported, {"fenmoor"}},
        {{"fenmoor"}, "00", Pointer_use::reported, {"fenmoor"}},
        {{"fenmoor", "--no-pointers"},
         nullptr,
         Pointer_use::reported,
         {"fenmoor", "--no-pointers"}},
        // The program's own name is never taken for the option.
        {{"--no-pointer"}, nullptr, Pointer_use::reported, {"--no-pointer"}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments) {
            shown += argument + " ";
        }
        SCOPED_TRACE(shown + "FENMOOR_POINTER=" + (c.environment ? c.environment : "(unset)"));
        std::vector<std::string> storage = c.arguments;
        std::vector<char*> arguments;
        for (std::string& argument : storage) {
            arguments.push_back(argument.data());
        }
        EXPECT_EQ(take_pointer_option(arguments, c.environment), c.use);
        std::vector<std::string> left(arguments.begin(), arguments.end());
        EXPECT_EQ(left, c.left);
    }
}

}  // namespace
}  // namespace fenmoor
