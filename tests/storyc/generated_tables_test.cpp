// The generated tables check their own counts when they are compiled: the build's own tables,
// changed by one entry, no longer compile, and for their own static assertions alone.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

std::string generated_tables() {
    std::ifstream in(FENMOOR_TABLES_SOURCE);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the compiler says of `source`, compiled as the build compiles the tables; empty when it
// compiles.
std::string compiler_errors(const std::string& source) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tables-XXXXXX.cpp").string();
    const int descriptor = ::mkstemps(pattern.data(), 4);
    if (descriptor < 0) {
        ADD_FAILURE() << "no scratch file in " << std::filesystem::temp_directory_path();
        return "no scratch file";
    }
    FILE* file = ::fdopen(descriptor, "w");
    const bool written =
        file != nullptr && std::fwrite(source.data(), 1, source.size(), file) == source.size();
    if (file == nullptr || std::fclose(file) != 0 || !written) {
        ADD_FAILURE() << "could not write " << pattern;
    }
    const std::string errors = pattern + ".errors";
    const std::string command = std::string(FENMOOR_CXX) + " -std=c++20 -fsyntax-only -I" +
                                FENMOOR_SOURCE_DIR + "/src " + pattern + " 2>" + errors;
    const int status = std::system(command.c_str());
    std::ifstream in(errors);
    std::string said{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(pattern);
    std::filesystem::remove(errors);
    return status == 0 ? "" : said.empty() ? "the compiler failed and said nothing" : said;
}

// True when the compiler's only errors are failed static assertions: the tables' own checks.
bool only_static_assertions(const std::string& errors) {
    std::istringstream lines(errors);
    int assertions = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("error:") == std::string::npos) {
            continue;
        }
        if (line.find("static assertion failed") == std::string::npos) {
            return false;
        }
        ++assertions;
    }
    return assertions > 0;
}

// `source` with its first `from` replaced by `to`.
std::string changed(std::string source, const std::string& from, const std::string& to) {
    const std::size_t at = source.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? source : source.replace(at, from.size(), to);
}

TEST(Generated_tables, CompileAsTheyAre) {
    ASSERT_FALSE(generated_tables().empty());
    EXPECT_EQ(compiler_errors(generated_tables()), "");
}

TEST(Generated_tables, RefuseToCompileWhenACountDisagrees) {
    const std::string tables = generated_tables();
    struct Case {
        const char* name;
        std::string source;
    };
    const Case cases[] = {
        {"a title too few", changed(tables, "    title_105,\n", "")},
        {"a door word too few", changed(tables, "    word_104,\n", "")},
        {"a node too few", changed(tables, "    &node_table[105],\n", "")},
        {"a door too many on a page",
         changed(tables, "{24, 72, 4}}}", "{24, 72, 4}, {25, 1, 5}}}")},
        {"a door count one too high",
         changed(tables, "{0, title_0, 18, 39, 1, 4,", "{0, title_0, 18, 39, 1, 5,")},
        {"a page beyond the story file",
         changed(tables, "constexpr std::uint32_t story_file_size = ",
                 "constexpr std::uint32_t story_file_size = 100; constexpr int was = ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string errors = compiler_errors(c.source);
        EXPECT_TRUE(only_static_assertions(errors)) << errors;
    }
}

}  // namespace
