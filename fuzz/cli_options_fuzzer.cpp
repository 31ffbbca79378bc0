// Feeds arbitrary command lines to the option parser: the bytes split at each
// NUL into arguments. Whatever it accepts must keep the rules of the chain.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back().push_back(static_cast<char>(data[i]));
        }
    }
    const CliParseResult parsed = ParseCliArguments(args);
    if (!parsed.Ok() || parsed.options.action != CliAction::Run) return 0;
    const CliOptions& options = parsed.options;
    const bool chainKept = (!options.binCommand || options.greyCommand) &&
                           (options.opCommands.empty() || options.binCommand) &&
                           (!options.histogram || options.greyCommand);
    if (!chainKept) std::abort();
    return 0;
}
