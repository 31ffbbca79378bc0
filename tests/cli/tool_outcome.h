// The tool run in-process on a command line: its exit status and what it
// printed on standard output and standard error.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

inline Outcome RunTool(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    outcome.status = RunCliCommandLine(args, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}
