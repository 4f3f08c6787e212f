// The engine's cursor: the records of one walk, read when the cursor is made
// ready, handed out one by one.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/EngineTypes.h"

struct ClCursor {
    // The records' bytes one after another, all records of one type: a
    // walk over a million accounts holds their records and no more.
    std::vector<unsigned char> records;
    std::size_t recordSize = 0;
    std::size_t position = 0;
    bool ready = false;
    // What the walk answers after the last record: kEndOfData, or the code
    // of a record that could not be read (the records before it stay).
    int endCode = engine::kEndOfData;
    // Made ready, but the records are read at the first step of the walk
    // (a cursor made ready again and again without a walk costs nothing).
    bool deferred = false;

    // Room for count records, for a set that knows how many it reads.
    template <typename Record>
    void Reserve(std::size_t count)
    {
        records.reserve(count * sizeof(Record));
    }

    template <typename Record>
    void Append(const Record& record)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
        recordSize = sizeof record;
        records.insert(records.end(), bytes, bytes + sizeof record);
    }

    // Copies the next record; 0, or the end code.
    template <typename Record>
    int Next(Record* record)
    {
        if (!ready) {
            return engine::kInvalidArgument;
        }
        if (recordSize == 0 || position >= records.size() / recordSize) {
            return endCode;
        }
        if (recordSize != sizeof *record) {
            return engine::kInvalidArgument;
        }
        std::memcpy(record, records.data() + position++ * recordSize, sizeof *record);
        return 0;
    }
};
