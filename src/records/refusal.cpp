// The reason for the last refused record, and its report.
#include "records/refusal.h"

#include <cinttypes>
#include <cstdio>

#include "core/log.h"
#include "platform/platform.h"

namespace {
// One buffer for all records: a new refusal overwrites the last, and longer text is cut to 159
// characters.
char g_reason[160];
}

const char* RecordRefusal() { return g_reason; }

void ClearRecordRefusal() { g_reason[0] = 0; }
KEZ_REGISTER_TEST_RESET(g_recordRefusalResetRegistered, Records, &ClearRecordRefusal);

int16_t RefuseRecord(const char* record, int32_t index, const char* field, int64_t value) {
    // With an index, "pool", 3, "def", 120 gives "pool 3: def 120"; a negative index drops the
    // number.
    if (index >= 0)
        std::snprintf(g_reason, sizeof g_reason, "%s %d: %s %" PRId64, record, int(index), field, value);
    else
        std::snprintf(g_reason, sizeof g_reason, "%s: %s %" PRId64, record, field, value);
    return 0;
}

void ReportRecordRefusal(const char* what) {
    char line[256];
    std::snprintf(line, sizeof line, "%s refused: %s", what, g_reason);
    LOG_MSG(line);
}
