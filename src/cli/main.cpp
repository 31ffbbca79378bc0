#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_run.h"

int main(int argc, char** argv) {
    // argc may be 0 when the program is started without even its own name.
    const std::vector<std::string> args(argc > 0 ? argv + 1 : argv, argv + argc);
    return RunCliCommandLine(args, std::cout, std::cerr);
}
