// One field of a record found by number: the getters answer a "nothing"
// value and the setters refuse when the number named no record (null).
#pragma once
#include <cstdint>

template <class Record, class Field>
inline Field FieldOr(const Record* r, Field Record::*field, Field none) {
    return r ? r->*field : none;
}

template <class Record, class Field, class Value>
inline int16_t SetFieldOf(Record* r, Field Record::*field, Value value, int16_t refused = 0) {
    if (!r) return refused;
    r->*field = Field(value);
    return 1;
}
