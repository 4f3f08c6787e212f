// One state of the ledger for a span of reads: the engine's connection and
// the connections a journal walk reads on all see the same ledger, whatever
// other programs commit meanwhile.
//
// A span begins with a short write lock on a connection of its own (the
// gate), so that no writer commits while the engine's connection and the
// walk's reader connections open their read transactions; then the gate is
// released. Each connection keeps its read transaction until the span ends.
// In the usual rollback-journal mode the read locks keep writers from
// committing meanwhile; with a write-ahead log writers commit, but every
// connection of the span goes on reading the state it began with.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

#include "ledger/JournalLineBatch.h"

struct sqlite3;

namespace ledger {

// A read-only connection of the span, lent to one walk worker at a time.
// The span closes it when the span ends, or, when a worker still has it
// then, when the worker gives it back (ReturnSpanReaders): its lifetime
// follows the workers' threads, not a scope, so it is no owner object.
struct SpanReader {
    sqlite3* db = nullptr;
    JournalLineBatch fill;                  // what the walk's query hands over
    int waitedMs = 0;                       // its own wait for other writers
    std::atomic<bool>* stop = nullptr;      // the walk's stop flag while lent
    bool lent = false;
};

// Begins a span, or joins the one under way (spans nest). 0, or an engine
// code when the ledger cannot be read (locked for longer than the wait, a
// storage error); then no span is under way. checkLedger: the ledger's
// state is also checked for damage (SQLite's quick_check) on a connection
// of its own, meanwhile, on a thread of its own; FinishLedgerCheck tells.
int BeginReadSpan(bool checkLedger = false);
// Waits for the check of the span's state: 0 when the ledger is sound (or
// was not checked), else kStorageError with what is damaged.
int FinishLedgerCheck();
// Ends one BeginReadSpan; the outermost end releases every read lock.
void EndReadSpan();
// True while a span is under way on the open ledger.
bool InReadSpan();
// Ends every span at once (the ledger is being closed).
void AbandonReadSpans();

// Lends up to `wanted` reader connections of the span (none are free, or
// no span is under way: none). A connection that no longer holds the
// span's state is not lent; *failed is set then.
std::vector<SpanReader*> BorrowSpanReaders(std::size_t wanted, bool* failed);
void ReturnSpanReaders(const std::vector<SpanReader*>& readers);

// Keeps a span for as long as it lives; Result() is 0 or the code of a
// span that could not begin.
class ReadSpanHold {
public:
    explicit ReadSpanHold(bool checkLedger = false);
    ~ReadSpanHold();
    ReadSpanHold(const ReadSpanHold&) = delete;
    ReadSpanHold& operator=(const ReadSpanHold&) = delete;
    int Result() const { return m_result; }

private:
    int m_result = 0;
    unsigned long long m_serial = 0;  // the connection the span belongs to
};

}  // namespace ledger
