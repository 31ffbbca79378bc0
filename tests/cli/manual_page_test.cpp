// The manual page describes every option the tool accepts.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "cli/cli_options.h"

namespace {

std::string ManualPage() {
    std::ifstream in(TESSILO_MANUAL_PAGE);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ManualPage, DescribesEveryOptionOfTheUsage) {
    const std::string page = ManualPage();
    ASSERT_FALSE(page.empty());
    const std::string usage = kCliUsage;
    const std::regex option("--([a-z]+)");
    int options = 0;
    for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option);
         it != std::sregex_iterator(); ++it, ++options) {
        // Each option has its own paragraph: ".B \-\-name" or ".BI \-\-name".
        const std::string name = (*it)[1];
        EXPECT_TRUE(std::regex_search(page, std::regex("\\n\\.BI? \\\\-\\\\-" + name + "[ \\n]")))
            << "--" << name;
    }
    EXPECT_GE(options, 8);
}

TEST(ManualPage, NamesEveryMethodAndOperation) {
    const std::string page = ManualPage();
    for (const auto table : {GreyMethods(), Binarizations(), ShapeOperations()}) {
        for (const NamedCommand& entry : table) {
            EXPECT_NE(page.find("\n.B " + std::string(entry.name) + "\n"), std::string::npos)
                << entry.name;
        }
    }
}

}  // namespace
