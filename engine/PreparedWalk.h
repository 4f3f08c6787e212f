// The records a rule object prepares in MoveReady and hands out one by one
// in MoveNext, shared by the rules that answer from the ledger's totals.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

template <class Record>
class PreparedWalk {
public:
    // Forgets the records and gives their memory back (a walk over a large
    // chart holds hundreds of megabytes); no walk is ready afterwards.
    void Clear()
    {
        std::vector<Record>().swap(m_records);
        m_nPosition = 0;
        m_bReady = false;
    }
    // The records being prepared; MarkReady makes them the walk.
    std::vector<Record>& Records() { return m_records; }
    void MarkReady() { m_bReady = true; }
    bool Ready() const { return m_bReady; }
    std::size_t Count() const { return m_records.size(); }
    // Moves to a position within the walk (the end included); false when no
    // walk is ready or the position lies outside it.
    bool SetPosition(std::size_t position)
    {
        if (!m_bReady || position > m_records.size()) {
            return false;
        }
        m_nPosition = position;
        return true;
    }
    // Copies the next record; false at the end of the walk.
    bool Next(Record* record)
    {
        if (m_nPosition >= m_records.size()) {
            return false;
        }
        std::memcpy(record, &m_records[m_nPosition++], sizeof *record);
        return true;
    }

private:
    std::vector<Record> m_records;
    std::size_t m_nPosition = 0;
    bool m_bReady = false;
};
