// The command line of tessilo-cli, parsed without any I/O:
//
//   tessilo-cli INPUT.bmp [--grey mono|mono2|hls|hls2]
//               [--bin batch|local|hysteresis]
//               [--op thin|thin2|shrink|expand|denoise]...
//               [--output OUT.bmp] [--histogram] [--trace]
//               [--thinning-map OUT.png]
//   tessilo-cli INPUT.bmp --sheet OUT.png [--detail X,Y,W,H] [--op ...]...
//
// An option takes its value from the next argument, whatever it looks like;
// options come in any order; --op may repeat and keeps its order, every other
// option may appear once. --help and --version end the parse where they
// stand. Every usage error is found here, before any file is touched, but
// for a --detail region that lies outside the picture, which only the
// picture's size can tell.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class CliAction { Run, Help, Version };

// A rectangle of the picture in pixels: its left column and top row from the
// picture's upper left corner, its width and height.
struct PictureRegion {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend bool operator==(const PictureRegion&, const PictureRegion&) = default;
};

// "X,Y,W,H", as the region is given.
std::string RegionText(const PictureRegion& region);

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
    std::optional<PictureRegion> detail;  // of the sheet
    // The chain's last operation, a thinning, sweep by sweep.
    std::optional<std::string> thinningMap;
};

// A method's name on the command line, the menu command it sends and the
// text of that menu item in the window, in the menus' order.
struct NamedCommand {
    std::string_view name;
    std::int32_t command;
    std::string_view menuText;  // UTF-8, mnemonic included: "局所処理(&2)"
};

std::span<const NamedCommand> GreyMethods();
std::span<const NamedCommand> Binarizations();
std::span<const NamedCommand> ShapeOperations();

// The command-line name of a grey, binarization or shape command.
std::string_view CommandName(std::int32_t command);
// Whether the shape command thins (thin or thin2).
bool ThinningCommand(std::int32_t command);
// Its menu item's text as the window shows it, without the mnemonic: "局所処理".
std::string_view MenuName(std::int32_t command);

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
