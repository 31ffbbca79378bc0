/*
 * Turns the arguments into a CliOptions or a single error message, and holds the tables that tie
 * method names to menu commands. Parser walks the arguments from left to right, with each option
 * consuming its own value, and checks the rules between options only after the walk, which is why
 * their order does not matter. A non-empty error ends the walk. The tables serve both directions:
 * parsing goes from name to command, while CommandName and MenuName go from command back to text.
 */
#include "cli/cli_options.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "framework/command_ids.h"

const char* const kCliUsage =
    "usage: tessilo-cli INPUT.bmp [--grey mono|mono2|hls|hls2] [--bin batch|local|hysteresis] "
    "[--op thin|thin2|shrink|expand|denoise]... [--output OUT.bmp] [--histogram] [--trace] "
    "[--thinning-map OUT.png]\n"
    "       tessilo-cli INPUT.bmp --sheet OUT.png [--detail X,Y,W,H] "
    "[--op thin|thin2|shrink|expand|denoise]...";
const char* const kCliVersion = "tessilo-cli 1.0";

namespace {

// The menu texts are the window's own, kept here because the tool does not
// reach the window's resources; a test holds the two together.
constexpr std::array kGreyValues{
    NamedCommand{"mono", ID_MONO, "Mono(&1)"},
    NamedCommand{"mono2", ID_MONO2, "Mono2(&2)"},
    NamedCommand{"hls", ID_HLS, "HLS(&3)"},
    NamedCommand{"hls2", ID_HLS2, "HLS2(&4)"},
};

constexpr std::array kBinValues{
    NamedCommand{"batch", ID_BIN_BATCH, "一括処理(&1)"},
    NamedCommand{"local", ID_BIN_LOCAL, "局所処理(&2)"},
    NamedCommand{"hysteresis", ID_BIN_HYSTERESIS, "ヒステリシス処理(&3)"},
};

constexpr std::array kOpValues{
    NamedCommand{"thin", ID_THIN, "細線化(&T)"},
    NamedCommand{"thin2", ID_THIN2, "細線化2(&A)"},
    NamedCommand{"shrink", ID_SHRINK, "収縮(&C)"},
    NamedCommand{"expand", ID_EXPAND, "膨張(&E)"},
    NamedCommand{"denoise", ID_DENOISE, "ノイズ除去(&N)"},
};

// Searches the three tables in turn and gives null for a command in none of them. `table` is a
// copy of a span, but the entries it views are the static arrays above, so the returned pointer
// stays valid.
const NamedCommand* FindCommand(std::int32_t command) {
    for (const auto table : {GreyMethods(), Binarizations(), ShapeOperations()}) {
        for (const NamedCommand& entry : table) {
            if (entry.command == command) return &entry;
        }
    }
    return nullptr;
}

// A whole number of up to nine digits, so it fits 32 bits with room to add.
std::optional<std::int32_t> WholeNumber(std::string_view text) {
    // The largest value is 999999999. Two of them add up to 1999999998, still below the 32-bit
    // limit of 2147483647.
    if (text.empty() || text.size() > 9) return std::nullopt;
    std::int32_t value = 0;
    for (const char digit : text) {
        // Signs and spaces are refused along with letters, so "-1", "+5" and " 7" are no numbers
        // here.
        if (digit < '0' || digit > '9') return std::nullopt;
        value = value * 10 + (digit - '0');
    }
    return value;
}

// "X,Y,W,H": four whole numbers, the width and height at least 1.
std::optional<PictureRegion> ParseRegion(std::string_view text) {
    std::array<std::int32_t, 4> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // The first three numbers end at a comma and the last takes all that remains. "1,2,3,4,5"
        // therefore leaves "4,5" for the height, which WholeNumber refuses because of its comma.
        const std::size_t comma = i + 1 < numbers.size() ? text.find(',') : text.size();
        if (comma == std::string_view::npos) return std::nullopt;
        const auto number = WholeNumber(text.substr(0, comma));
        if (!number) return std::nullopt;
        numbers[i] = *number;
        // Drops the number and its comma. After the last number `comma` equals the text's size,
        // and the min keeps remove_prefix from running past the end.
        text.remove_prefix(std::min(text.size(), comma + 1));
    }
    if (numbers[2] < 1 || numbers[3] < 1) return std::nullopt;
    return PictureRegion{numbers[0], numbers[1], numbers[2], numbers[3]};
}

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

    // Moves the result out at the end, so a Parser is good for one run.
    CliParseResult Run() {
        while (m_next < m_args.size() && m_result.Ok() &&
               m_result.options.action == CliAction::Run) {
            // m_next already points past the option when its handler runs, so TakeValue finds the
            // option's value there.
            TakeArgument(m_args[m_next++]);
        }
        // Skipped after --help and --version, which thus need no input file. A fault standing
        // before them still wins: the loop has stopped by then.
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
            // The one option without a Repeated check: each occurrence adds a step, and the order
            // of opCommands is the order of execution.
            if (const auto command = TakeCommand(arg, kOpValues)) {
                m_result.options.opCommands.push_back(*command);
            }
        } else if (arg == "--output") {
            // Tested before the value is taken, so a second --output at the very end is reported
            // as repeated, not as lacking a value.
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
        } else if (arg == "--detail") {
            if (Repeated(arg, m_result.options.detail.has_value())) return;
            if (const auto value = TakeValue(arg)) {
                m_result.options.detail = ParseRegion(*value);
                // ParseRegion only says that the text is wrong; the message is made here, where
                // the option and its value are both known.
                if (!m_result.options.detail) {
                    Fail(Quoted(arg) +
                         " needs a region X,Y,W,H of whole numbers, W and H at "
                         "least 1, not " +
                         Quoted(*value));
                }
            }
        } else if (arg == "--thinning-map") {
            if (Repeated(arg, m_result.options.thinningMap.has_value())) return;
            if (const auto value = TakeFileValue(arg)) m_result.options.thinningMap = *value;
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

    // The order of the tests decides which fault is named. With --op and --bin but no --grey, the
    // answer is that --bin needs --grey. The sheet is tested before the chain's rules because with
    // it --op is allowed without --bin.
    void CheckCombination() {
        const CliOptions& options = m_result.options;
        if (!m_haveInput) {
            Fail("no input file");
        } else if (options.sheet) {
            CheckSheetCombination();
        } else if (options.detail) {
            Fail("'--detail' needs '--sheet'");
        } else if (options.binCommand && !options.greyCommand) {
            Fail("'--bin' needs '--grey'");
        } else if (!options.opCommands.empty() && !options.binCommand) {
            Fail("'--op' needs '--bin'");
        } else if (options.histogram && !options.greyCommand) {
            Fail("'--histogram' needs '--grey'");
        } else if (options.trace && !options.greyCommand) {
            Fail("'--trace' needs '--grey'");
        } else if (options.thinningMap &&
                   (options.opCommands.empty() || !ThinningCommand(options.opCommands.back()))) {
            Fail("'--thinning-map' needs a last '--op' that thins: thin or thin2");
        }
    }

    // The sheet runs every grey method and binarization itself, and writes
    // no plane of its own choosing.
    void CheckSheetCombination() {
        const CliOptions& options = m_result.options;
        // The first match in this table's order is reported, not the first on the command line:
        // "--trace --grey mono" beside --sheet names --grey.
        for (const auto& [given, option] :
             {std::pair{options.greyCommand.has_value(), "--grey"},
              std::pair{options.binCommand.has_value(), "--bin"},
              std::pair{options.output.has_value(), "--output"},
              std::pair{options.histogram, "--histogram"}, std::pair{options.trace, "--trace"},
              std::pair{options.thinningMap.has_value(), "--thinning-map"}}) {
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
        // An unknown or missing value leaves the slot empty, but TakeCommand has then set the
        // error, so the walk ends and the empty slot is not mistaken for an option left out.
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
        // Stepping past the value keeps it from being read as an argument of its own: "--output
        // --trace" names a file "--trace" and turns no tracing on.
        return m_args[m_next++];
    }

    // A file option's value; an empty one names no file.
    std::optional<std::string> TakeFileValue(const std::string& option) {
        auto value = TakeValue(option);
        // A missing value passes through as nullopt, with the message TakeValue set for it.
        if (value && value->empty()) {
            Fail(Quoted(option) + " needs a file name");
            return std::nullopt;
        }
        return value;
    }

    // Returns the flag it was given, so that a caller can report the repetition and leave in one
    // statement.
    bool Repeated(const std::string& option, bool alreadyGiven) {
        if (alreadyGiven) Fail(Quoted(option) + " given more than once");
        return alreadyGiven;
    }

    // The message must not be empty, since CliParseResult::Ok() judges by that alone. A second
    // call would replace the first message, so callers stop after a failure.
    void Fail(std::string message) { m_result.error = std::move(message); }

    std::span<const std::string> m_args;
    std::size_t m_next = 0;
    // Kept apart from options.input because an empty argument is also accepted as the input, and a
    // second one must then be refused.
    bool m_haveInput = false;
    CliParseResult m_result;
};

}  // namespace

CliParseResult ParseCliArguments(std::span<const std::string> args) { return Parser(args).Run(); }

std::span<const NamedCommand> GreyMethods() { return kGreyValues; }
std::span<const NamedCommand> Binarizations() { return kBinValues; }
std::span<const NamedCommand> ShapeOperations() { return kOpValues; }

// A command in none of the tables gives an empty view.
std::string_view CommandName(std::int32_t command) {
    const NamedCommand* entry = FindCommand(command);
    return entry == nullptr ? std::string_view() : entry->name;
}

bool ThinningCommand(std::int32_t command) { return command == ID_THIN || command == ID_THIN2; }

std::string_view MenuName(std::int32_t command) {
    const NamedCommand* entry = FindCommand(command);
    if (entry == nullptr) return {};
    const std::string_view text = entry->menuText;
    // Cuts at the mnemonic: "細線化2(&A)" becomes "細線化2". Without "(&", find gives npos and substr
    // keeps the whole text. Both characters are ASCII, so the cut cannot split a UTF-8 sequence.
    return text.substr(0, text.find("(&"));
}

// The inverse of ParseRegion: a region it accepted comes back as the same four numbers, without
// any leading zeros.
std::string RegionText(const PictureRegion& region) {
    return std::to_string(region.left) + "," + std::to_string(region.top) + "," +
           std::to_string(region.width) + "," + std::to_string(region.height);
}
