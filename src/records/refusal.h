// Why the last record from a file, a save or a peer was refused. The
// validators name the record, the field and the bad value; the routine that
// refuses a whole block or packet reports that once and changes nothing.
#pragma once
#include <cstdint>

// "" when nothing was refused since the last clear.
const char* RecordRefusal();
void ClearRecordRefusal();
// Sets the reason: "<record> <index>: <field> <value>" (index -1: none).
// Returns 0, so a validator can end with it.
int16_t RefuseRecord(const char* record, int32_t index, const char* field, int64_t value);
// Reports the reason through the diagnostic log.
void ReportRecordRefusal(const char* what);
