// What thinning removed, told by the sweeps themselves as they remove it, so
// that a report on a thinning never thins a second time.
//
// While a CThinningRecorder lives, every sweep that Thin, ThinToStable or
// ThinSweep runs on the same thread adds to its record: a sweep that ends
// appends the pixels each of its four passes turned white, and a removal
// writes the sweep's number (1 for the first sweep recorded) into
// `sweepOf`, when that holds one entry per pixel of the image (row by row,
// width entries a row); an entry whose pixel no sweep removes keeps its value.
// A refused thinning records nothing; ThinToStable's last sweep, which
// removes nothing, is recorded too. The planes come out the same bytes,
// recorded or not.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "imaging/thinning.h"

struct ThinningRecord {
    std::vector<std::array<std::int32_t, kThinPasses>> removed;  // per sweep, per pass
    std::vector<std::int32_t> sweepOf;
};

class CThinningRecorder {
   public:
    // The innermost of nested recorders records; the outer one takes over
    // again when it ends.
    explicit CThinningRecorder(ThinningRecord& record);
    ~CThinningRecorder();
    CThinningRecorder(const CThinningRecorder&) = delete;
    CThinningRecorder& operator=(const CThinningRecorder&) = delete;

   private:
    ThinningRecord* m_outer;
};

// The record of the calling thread's recorder; null without one.
ThinningRecord* ThinningRecordOfThread();
