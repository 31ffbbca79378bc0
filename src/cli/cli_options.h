// The command line of tessilo-cli, parsed without any I/O:
//
//   tessilo-cli INPUT.bmp [--grey mono|mono2|hls|hls2]
//               [--bin batch|local|hysteresis]
//               [--op thin|thin2|shrink|expand|denoise]...
//               [--output OUT.bmp] [--histogram] [--trace]
//   tessilo-cli INPUT.bmp --sheet OUT.png [--op ...]...
//
// An option takes its value from the next argument, whatever it looks like;
// options come in any order; --op may repeat and keeps its order, every other
// option may appear once. --help and --version end the parse where they
// stand. Every usage error is found here, before any file is touched.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class CliAction { Run, Help, Version };

struct CliOptions {
    CliAction action = CliAction::Run;
    std::string input;
    // Each step is the document command that the matching menu item sends.
    std::optional<std::int32_t> greyCommand;
    std::optional<std::int32_t> binCommand;
    std::vector<std::int32_t> opCommands;
    std::optional<std::string> output;
    bool histogram = false;
    bool trace = false;
    // Every grey method against every binarization, in place of the chain.
    std::optional<std::string> sheet;
};

// A method's name on the command line and the menu command it sends, in the
// menus' order.
struct NamedCommand {
    std::string_view name;
    std::int32_t command;
};

std::span<const NamedCommand> GreyMethods();
std::span<const NamedCommand> Binarizations();
std::span<const NamedCommand> ShapeOperations();

// The command-line name of a grey, binarization or shape command.
std::string_view CommandName(std::int32_t command);

struct CliParseResult {
    CliOptions options;
    std::string error;  // empty when the command line is valid

    bool Ok() const { return error.empty(); }
};

// `args` excludes the program name.
CliParseResult ParseCliArguments(std::span<const std::string> args);

// The synopsis above as one line, without a newline.
extern const char* const kCliUsage;
extern const char* const kCliVersion;
