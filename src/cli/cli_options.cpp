#include "cli/cli_options.h"

#include <array>
#include <string_view>
#include <utility>

#include "framework/command_ids.h"

const char* const kCliUsage =
    "usage: tessilo-cli INPUT.bmp [--grey mono|mono2|hls|hls2] [--bin batch|local|hysteresis] "
    "[--op thin|thin2|shrink|expand|denoise]... [--output OUT.bmp] [--histogram] [--trace]\n"
    "       tessilo-cli INPUT.bmp --sheet OUT.png [--op thin|thin2|shrink|expand|denoise]...";
const char* const kCliVersion = "tessilo-cli 1.0";

namespace {

constexpr std::array kGreyValues{
    NamedCommand{"mono", ID_MONO},
    NamedCommand{"mono2", ID_MONO2},
    NamedCommand{"hls", ID_HLS},
    NamedCommand{"hls2", ID_HLS2},
};

constexpr std::array kBinValues{
    NamedCommand{"batch", ID_BIN_BATCH},
    NamedCommand{"local", ID_BIN_LOCAL},
    NamedCommand{"hysteresis", ID_BIN_HYSTERESIS},
};

constexpr std::array kOpValues{
    NamedCommand{"thin", ID_THIN},       NamedCommand{"thin2", ID_THIN2},
    NamedCommand{"shrink", ID_SHRINK},   NamedCommand{"expand", ID_EXPAND},
    NamedCommand{"denoise", ID_DENOISE},
};

// Built up in place: g++ 12 at -O3 misreads "'" + std::string(...) as an
// overlapping copy and warns.
std::string Quoted(std::string_view text) {
    std::string quoted(1, '\'');
    quoted += text;
    quoted += '\'';
    return quoted;
}

// Walks the arguments once; the first fault found is the one reported.
class Parser {
   public:
    explicit Parser(std::span<const std::string> args) : m_args(args) {}

    CliParseResult Run() {
        while (m_next < m_args.size() && m_result.Ok() &&
               m_result.options.action == CliAction::Run) {
            TakeArgument(m_args[m_next++]);
        }
        if (m_result.Ok() && m_result.options.action == CliAction::Run) CheckCombination();
        return std::move(m_result);
    }

   private:
    void TakeArgument(const std::string& arg) {
        if (arg == "--help") {
            m_result.options.action = CliAction::Help;
        } else if (arg == "--version") {
            m_result.options.action = CliAction::Version;
        } else if (arg == "--grey") {
            TakeCommandOnce(arg, kGreyValues, m_result.options.greyCommand);
        } else if (arg == "--bin") {
            TakeCommandOnce(arg, kBinValues, m_result.options.binCommand);
        } else if (arg == "--op") {
            if (const auto command = TakeCommand(arg, kOpValues)) {
                m_result.options.opCommands.push_back(*command);
            }
        } else if (arg == "--output") {
            if (Repeated(arg, m_result.options.output.has_value())) return;
            if (const auto value = TakeFileValue(arg)) m_result.options.output = *value;
        } else if (arg == "--histogram") {
            if (Repeated(arg, m_result.options.histogram)) return;
            m_result.options.histogram = true;
        } else if (arg == "--trace") {
            if (Repeated(arg, m_result.options.trace)) return;
            m_result.options.trace = true;
        } else if (arg == "--sheet") {
            if (Repeated(arg, m_result.options.sheet.has_value())) return;
            if (const auto value = TakeFileValue(arg)) m_result.options.sheet = *value;
        } else if (arg.size() > 1 && arg[0] == '-') {
            Fail("unknown option " + Quoted(arg));
        } else if (m_haveInput) {
            Fail("more than one input file: " + Quoted(m_result.options.input) + " and " +
                 Quoted(arg));
        } else {
            m_result.options.input = arg;
            m_haveInput = true;
        }
    }

    void CheckCombination() {
        const CliOptions& options = m_result.options;
        if (!m_haveInput) {
            Fail("no input file");
        } else if (options.sheet) {
            CheckSheetCombination();
        } else if (options.binCommand && !options.greyCommand) {
            Fail("'--bin' needs '--grey'");
        } else if (!options.opCommands.empty() && !options.binCommand) {
            Fail("'--op' needs '--bin'");
        } else if (options.histogram && !options.greyCommand) {
            Fail("'--histogram' needs '--grey'");
        } else if (options.trace && !options.greyCommand) {
            Fail("'--trace' needs '--grey'");
        }
    }

    // The sheet runs every grey method and binarization itself, and writes
    // no plane of its own choosing.
    void CheckSheetCombination() {
        const CliOptions& options = m_result.options;
        for (const auto& [given, option] :
             {std::pair{options.greyCommand.has_value(), "--grey"},
              std::pair{options.binCommand.has_value(), "--bin"},
              std::pair{options.output.has_value(), "--output"},
              std::pair{options.histogram, "--histogram"}, std::pair{options.trace, "--trace"}}) {
            if (given) {
                Fail(Quoted(option) + " cannot be used with '--sheet'");
                return;
            }
        }
    }

    template <std::size_t N>
    void TakeCommandOnce(const std::string& option, const std::array<NamedCommand, N>& values,
                         std::optional<std::int32_t>& slot) {
        if (Repeated(option, slot.has_value())) return;
        slot = TakeCommand(option, values);
    }

    template <std::size_t N>
    std::optional<std::int32_t> TakeCommand(const std::string& option,
                                            const std::array<NamedCommand, N>& values) {
        const auto value = TakeValue(option);
        if (!value) return std::nullopt;
        for (const NamedCommand& entry : values) {
            if (entry.name == *value) return entry.command;
        }
        Fail("unknown value " + Quoted(*value) + " for " + Quoted(option));
        return std::nullopt;
    }

    std::optional<std::string> TakeValue(const std::string& option) {
        if (m_next == m_args.size()) {
            Fail(Quoted(option) + " needs a value");
            return std::nullopt;
        }
        return m_args[m_next++];
    }

    // An empty name would reach the file system as no file at all.
    std::optional<std::string> TakeFileValue(const std::string& option) {
        auto value = TakeValue(option);
        if (value && value->empty()) {
            Fail(Quoted(option) + " needs a file name");
            return std::nullopt;
        }
        return value;
    }

    bool Repeated(const std::string& option, bool alreadyGiven) {
        if (alreadyGiven) Fail(Quoted(option) + " given more than once");
        return alreadyGiven;
    }

    void Fail(std::string message) { m_result.error = std::move(message); }

    std::span<const std::string> m_args;
    std::size_t m_next = 0;
    bool m_haveInput = false;
    CliParseResult m_result;
};

}  // namespace

CliParseResult ParseCliArguments(std::span<const std::string> args) { return Parser(args).Run(); }

std::span<const NamedCommand> GreyMethods() { return kGreyValues; }
std::span<const NamedCommand> Binarizations() { return kBinValues; }
std::span<const NamedCommand> ShapeOperations() { return kOpValues; }

std::string_view CommandName(std::int32_t command) {
    for (const auto table : {GreyMethods(), Binarizations(), ShapeOperations()}) {
        for (const NamedCommand& entry : table) {
            if (entry.command == command) return entry.name;
        }
    }
    return {};
}
