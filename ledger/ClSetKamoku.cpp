// The account set on the ledger: a walk over the accounts of the data,
// selected by account class codes.
#include "engine/ClSetKamoku.h"

#include <new>

#include "engine/EngineTypes.h"
#include "ledger/AccountRows.h"
#include "ledger/FindCondition.h"
#include "ledger/LedgerCursor.h"
#include "ledger/LedgerSession.h"

int ClSetKamoku::GetCursor(ClCursor** cursor)
{
    if (cursor == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "ClSetKamoku::GetCursor: no cursor");
    }
    *cursor = new (std::nothrow) ClCursor;
    return *cursor != nullptr ? 0 : ledger::Failure(engine::kCannotCreateObject, "GetCursor: out of memory");
}

// Reads the whole chart of the resolved data into the cursor at once. It counts the accounts,
// reserves that many records, then appends each row's info in the order ForEachAccount gives.
int ClSetKamoku::ReadyCursor(ClCursor* cursor)
{
    if (cursor == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "ClSetKamoku::ReadyCursor: no cursor");
    }
    cursor->records.clear();
    cursor->position = 0;
    cursor->ready = true;
    cursor->endCode = engine::kEndOfData;
    ledger::DataScope scope;
    if (const int code = ledger::OpenScope(m_strDataID, &scope); code != 0) {
        return cursor->endCode = code;
    }
    // Straight into the cursor: a chart is held once, as the records it hands out.
    std::size_t count = 0;
    if (const int code = ledger::CountAccounts(scope, &count); code != 0) {
        return cursor->endCode = code;
    }
    cursor->Reserve<StKAMOKUINFO>(count);
    const int code = ledger::ForEachAccount(scope, [cursor](const ledger::AccountRow& account) {
        cursor->Append(account.info);
        return 0;
    });
    if (code != 0) {
        // The records are cleared so a failed read hands out no partial chart, only the error
        // code.
        cursor->records.clear();
        return cursor->endCode = code;
    }
    return 0;
}

// Steps the cursor until an account's class code satisfies the condition, and copies only that
// match into *record. The end or an error from Next is returned unchanged and leaves *record
// untouched.
int ClSetKamoku::WalkFind(StFINDINFO* condition, StKAMOKUINFO* record, ClCursor* cursor)
{
    if (record == nullptr || cursor == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "ClSetKamoku::WalkFind: no record or cursor");
    }
    ledger::FindCondition find;
    // Read is given kItemClassCode as the only item a condition may test.
    if (const int code = find.Read(condition, {engine::kItemClassCode}); code != 0) {
        return code;
    }
    StKAMOKUINFO work{};
    for (;;) {
        if (const int code = cursor->Next(&work); code != 0) {
            return code;
        }
        const std::uint32_t classCode = work.dwClassCode;
        // The value callback ignores both of its arguments and answers with the class code,
        // widened to 64 bits, for whatever item is asked.
        if (find.Evaluate([classCode](std::int32_t, std::int16_t) { return static_cast<std::int64_t>(classCode); })) {
            *record = work;
            return 0;
        }
    }
}

int ClSetKamoku::ReleaseCursor(ClCursor* cursor)
{
    delete cursor;
    return 0;
}
