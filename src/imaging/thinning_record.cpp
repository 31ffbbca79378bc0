#include "imaging/thinning_record.h"

namespace {

// Per thread, so that a recorder sees only the thinnings its own thread runs.
thread_local ThinningRecord* t_record = nullptr;

}  // namespace

CThinningRecorder::CThinningRecorder(ThinningRecord& record) : m_outer(t_record) {
    t_record = &record;
}

CThinningRecorder::~CThinningRecorder() { t_record = m_outer; }

ThinningRecord* ThinningRecordOfThread() { return t_record; }
