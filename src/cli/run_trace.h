// The report of --trace: what each step of a run decided, one fact a line,
// each line "STEP: FACT" with STEP one of "grey NAME", "bin NAME" or
// "op N NAME" (N counting the operations from 1), so two runs can be diffed:
//
//   grey hls2: Wmin 210                     the stretch of mono2 (Smin, Smax)
//   grey hls2: Wmax 2467                    or hls2 (Wmin, Wmax) and the
//   grey hls2: range 2257                   range it divides by
//   bin batch: threshold 118                the median level of batch
//   bin batch: black 51230 of 120000 pixels (42.69%)
//   op 1 thin2: sweep 1 pass 1 removed 8123 thinning, pass by pass and
//   op 1 thin2: sweep 1 removed 20450       sweep by sweep
//   op 1 thin2: black 6012 of 120000 pixels (5.01%)
//
// Each Before... runs just before the step it names, on the planes as the
// step will find them; each After... just after it, AfterOperation with what
// the operation's sweeps recorded when it thins.
#pragma once

#include <cstdint>
#include <string>

#include "imaging/thinning_record.h"

class CTessiloDoc;

class CRunTrace {
   public:
    void BeforeGrey(const CTessiloDoc& document, std::int32_t command);
    void BeforeBinarization(std::int32_t command);
    void AfterBinarization(const CTessiloDoc& document, std::int32_t command);
    void BeforeOperation();
    void AfterOperation(const CTessiloDoc& document, std::int32_t command,
                        const ThinningRecord& thinning);

    const std::string& Text() const { return m_text; }

   private:
    void Fact(const std::string& step, const std::string& fact);
    void BlackShare(const std::string& step, const std::uint8_t* plane);
    void ThinningCounts(const std::string& step, const ThinningRecord& thinning);

    std::string m_text;
    std::int32_t m_operations = 0;
};
