// The manual page describes every option the tool accepts.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/cli_run.h"

namespace {

std::string ManualPage() {
    // A page that cannot be opened gives an empty string, not an error, so a caller has to check
    // for that.
    std::ifstream in(TESSILO_MANUAL_PAGE);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ManualPage, DescribesEveryOptionOfTheUsage) {
    const std::string page = ManualPage();
    ASSERT_FALSE(page.empty());
    const std::string usage = kCliUsage;
    const std::regex option("--([a-z]+(-[a-z]+)*)");
    int options = 0;
    for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option);
         it != std::sregex_iterator(); ++it, ++options) {
        // Each option has its own paragraph: ".B \-\-name" or ".BI \-\-name",
        // each hyphen of the name written "\-" as well.
        const std::string name = (*it)[1];
        // The name goes into a regular expression, so a hyphen becomes two backslashes and a
        // hyphen, which matches one backslash and a hyphen in the page.
        const std::string written = std::regex_replace(name, std::regex("-"), "\\\\-");
        // The space or newline at the end keeps a name from matching the start of a longer one.
        EXPECT_TRUE(
            std::regex_search(page, std::regex("\\n\\.BI? \\\\-\\\\-" + written + "[ \\n]")))
            << "--" << name;
    }
    // Guards against a pattern that finds no options, when the loop would pass without checking.
    EXPECT_GE(options, 8);
}

TEST(ManualPage, HelpListsEveryOptionOfTheUsage) {
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunCliCommandLine(std::vector<std::string>{"--help"}, out, err), kCliExitOk);
    const std::string help = out.str();
    const std::string usage = kCliUsage;
    // Cuts off the usage text at the front, which names the options itself and could satisfy the
    // search.
    const std::string text = help.substr(usage.size());
    const std::regex option("--[a-z]+(-[a-z]+)*");
    for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option);
         it != std::sregex_iterator(); ++it) {
        EXPECT_NE(text.find("\n  " + it->str() + " "), std::string::npos) << it->str();
    }
}

TEST(ManualPage, NamesEveryMethodAndOperation) {
    const std::string page = ManualPage();
    for (const auto table : {GreyMethods(), Binarizations(), ShapeOperations()}) {
        for (const NamedCommand& entry : table) {
            // The newlines require the name alone on its line, so a mention in running text does
            // not count.
            EXPECT_NE(page.find("\n.B " + std::string(entry.name) + "\n"), std::string::npos)
                << entry.name;
        }
    }
}

}  // namespace
