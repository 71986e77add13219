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
// Whether a field's value lies in lo..hi, both included. One for every
// validator: each file's own copy in one anonymous namespace of a batch
// would pick whichever overload fits the argument best.
inline bool FieldInRange(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }
// Reports the reason through the diagnostic log.
void ReportRecordRefusal(const char* what);
