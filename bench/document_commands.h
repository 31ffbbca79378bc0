// The document's processing commands as the window runs them, each with its
// paints, on a document that the benchmarks' photograph was loaded into and
// taken as far along the chain as the command needs, and the paints of the
// panes alone: rows of tessilo_bench, and steps the in-turn module runs by
// name.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "bench_fixtures.h"
#include "document/surface.h"
#include "document/tessilo_doc.h"
#include "timed_run.h"

// How far along the chain a command needs the document before it can run.
// FreshGrey: grey, with the grey conversion run again before each run, so
// that each binarization is the first of its grey image. Thinned: binary and
// thinned by one sweep, as a shape command after a thinning finds it.
// FreshLoad: loaded, with the file loaded again before each run, so that each
// grey conversion is the first of its image.
enum class Stage { Loaded, Grey, FreshGrey, Binary, Thinned, FreshLoad };

struct CommandCase {
    const char* name;
    void (CTessiloDoc::*command)();
    Stage needs;
};

// In the order of the table's rows.
std::span<const CommandCase> DocumentCommands();

// Loads and shows the file, then runs the commands the stage needs; false
// when the file does not load.
bool Prepare(CTessiloDoc& document, const std::string& path, Stage needs);

// Of the painted pixels of a surface of the current image, 0 when it has none.
std::uint32_t SurfaceChecksum(const CSurface& surface);

// Frees both panes' surfaces, which the whole process shares.
void ReleaseSurfaces();

// A command on a document of its own, prepared for it. The surfaces are the
// process's, so one such run at a time.
class CommandRun final : public TimedRun {
   public:
    // Null when the file does not load.
    static std::unique_ptr<CommandRun> Open(const BenchImages& images, const CommandCase& command);
    ~CommandRun() override;
    CommandRun(const CommandRun&) = delete;
    CommandRun& operator=(const CommandRun&) = delete;

    // A shape or thinning command continues from its own last result; each
    // run starts again from the median binarization, thinned where the stage
    // says so. A binarization keeps the grey plane's levels for the next, and
    // a stretched grey conversion its span; on a fresh grey plane or image
    // each run starts again from a new grey conversion or load.
    bool ChangesInput() const override {
        return m_command.needs != Stage::Loaded && m_command.needs != Stage::Grey;
    }
    void Restore() override;
    void Run() override;
    // Of the right pane, which shows the result.
    std::uint32_t Checksum() const override;

   private:
    CommandRun(const CommandCase& command, const std::string& path);

    const CommandCase& m_command;
    const std::string& m_path;
    CNullHost m_host;
    CTessiloDoc m_document;
};

// The photograph painted into the left or the right pane's surface alone.
// The surfaces are the process's, so one such run at a time.
class PaintRun final : public ReadOnlyRun {
   public:
    // Its row of the table.
    static const char* NameOf(bool left) { return left ? "PaintLeftSurface" : "PaintRightSurface"; }

    PaintRun(const BenchImages& images, bool left);
    ~PaintRun() override;
    PaintRun(const PaintRun&) = delete;
    PaintRun& operator=(const PaintRun&) = delete;

    void Run() override;
    std::uint32_t Checksum() const override;

   private:
    const BenchImages& m_images;
    bool m_left;
};
