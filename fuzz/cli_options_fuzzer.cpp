// Feeds arbitrary command lines to the option parser: the bytes split at each
// NUL into arguments. Whatever it accepts must keep the rules of the command
// line, and must read back the same when written out again in a canonical
// order.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "framework/command_ids.h"

namespace {

bool SameOptions(const CliOptions& a, const CliOptions& b) {
    return a.action == b.action && a.input == b.input && a.greyCommand == b.greyCommand &&
           a.binCommand == b.binCommand && a.opCommands == b.opCommands && a.output == b.output &&
           a.histogram == b.histogram && a.trace == b.trace && a.sheet == b.sheet &&
           a.detail == b.detail && a.thinningMap == b.thinningMap;
}

bool Named(const std::optional<std::string>& file) { return !file || !file->empty(); }

bool RulesKept(const CliOptions& options) {
    const bool filesNamed =
        Named(options.output) && Named(options.sheet) && Named(options.thinningMap);
    const bool regionWhole =
        !options.detail || (options.detail->left >= 0 && options.detail->top >= 0 &&
                            options.detail->width >= 1 && options.detail->height >= 1);
    if (options.sheet) {
        // The sheet runs every method itself and writes nothing else.
        return filesNamed && regionWhole && !options.greyCommand && !options.binCommand &&
               !options.output && !options.histogram && !options.trace && !options.thinningMap;
    }
    const bool mapOfAThinning =
        !options.thinningMap ||
        (!options.opCommands.empty() &&
         (options.opCommands.back() == ID_THIN || options.opCommands.back() == ID_THIN2));
    return filesNamed && !options.detail && mapOfAThinning &&
           (!options.binCommand || options.greyCommand) &&
           (options.opCommands.empty() || options.binCommand) &&
           (!options.histogram || options.greyCommand) && (!options.trace || options.greyCommand);
}

// The options as a command line, each once and in a fixed order.
std::vector<std::string> Canonical(const CliOptions& options) {
    std::vector<std::string> args{options.input};
    auto add = [&args](const char* option, std::string_view value) {
        args.emplace_back(option);
        args.emplace_back(value);
    };
    if (options.greyCommand) add("--grey", CommandName(*options.greyCommand));
    if (options.binCommand) add("--bin", CommandName(*options.binCommand));
    for (const std::int32_t op : options.opCommands) add("--op", CommandName(op));
    if (options.output) add("--output", *options.output);
    if (options.sheet) add("--sheet", *options.sheet);
    if (options.detail) add("--detail", RegionText(*options.detail));
    if (options.thinningMap) add("--thinning-map", *options.thinningMap);
    if (options.histogram) args.emplace_back("--histogram");
    if (options.trace) args.emplace_back("--trace");
    return args;
}

}  // namespace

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
    if (!parsed.Ok()) {
        if (parsed.options.action != CliAction::Run) std::abort();  // help ends the parse
        return 0;
    }
    if (parsed.options.action != CliAction::Run) return 0;
    if (!RulesKept(parsed.options)) std::abort();
    // An input that looks like an option cannot be written back; every other
    // accepted line must read the same again.
    if (parsed.options.input.size() > 1 && parsed.options.input[0] == '-') std::abort();
    const CliParseResult again = ParseCliArguments(Canonical(parsed.options));
    if (!again.Ok() || !SameOptions(parsed.options, again.options)) std::abort();
    return 0;
}
