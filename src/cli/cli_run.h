// Runs tessilo-cli against a fresh document. Standard output receives only
// what was asked for (help, version, histogram); standard error receives the
// usage and the messages. Nothing is written to disk but the --output file.
//
// Exit status: 0 done; 1 the input cannot be opened, the loader refused it
// (its message alone on the error stream), or a result could not be written;
// 2 a usage error, found before the input is opened.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

#include "cli/cli_options.h"

inline constexpr int kCliExitOk = 0;
inline constexpr int kCliExitFailure = 1;
inline constexpr int kCliExitUsage = 2;

// `args` excludes the program name.
int RunCliCommandLine(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// Runs options that parsed as CliAction::Run.
int RunCli(const CliOptions& options, std::ostream& out, std::ostream& err);
