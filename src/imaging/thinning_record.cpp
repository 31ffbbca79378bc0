#include "imaging/thinning_record.h"

namespace {

// Per thread, so that a recorder sees only the thinnings its own thread runs.
thread_local ThinningRecord* t_record = nullptr;

}  // namespace

CThinningRecorder::CThinningRecorder(ThinningRecord& record) { t_record = &record; }

CThinningRecorder::~CThinningRecorder() { t_record = nullptr; }

ThinningRecord* ThinningRecordOfThread() { return t_record; }
