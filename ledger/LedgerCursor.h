// The engine's cursor: the records of one walk, read when the cursor is made
// ready, handed out one by one.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/EngineTypes.h"

struct ClCursor {
    std::vector<std::vector<unsigned char>> records;  // each one record's bytes
    std::size_t position = 0;
    bool ready = false;
    // What the walk answers after the last record: kEndOfData, or the code
    // of a record that could not be read (the records before it stay).
    int endCode = engine::kEndOfData;
    // Made ready, but the records are read at the first step of the walk
    // (a cursor made ready again and again without a walk costs nothing).
    bool deferred = false;

    template <typename Record>
    void Append(const Record& record)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
        records.emplace_back(bytes, bytes + sizeof record);
    }

    // Copies the next record; 0, or the end code.
    template <typename Record>
    int Next(Record* record)
    {
        if (!ready) {
            return engine::kInvalidArgument;
        }
        if (position >= records.size()) {
            return endCode;
        }
        if (records[position].size() != sizeof *record) {
            return engine::kInvalidArgument;
        }
        std::memcpy(record, records[position++].data(), sizeof *record);
        return 0;
    }
};
