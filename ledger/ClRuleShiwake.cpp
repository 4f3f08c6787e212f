// The journal rule on the ledger: journal lines selected by a condition
// list, streamed one by one from the journal; counts and rate and business
// type checks answered from journal_line_total.
#include "engine/ClRuleShiwake.h"

#include <sqlite3.h>

#include <cstring>
#include <limits>
#include <memory>

#include "engine/EngineTypes.h"
#include "ledger/JournalLineBatch.h"
#include "ledger/JournalLineReader.h"
#include "ledger/JournalQuery.h"
#include "ledger/LedgerSession.h"
#include "ledger/ReadSpan.h"
#include "ledger/RecordFill.h"
#include "ledger/Statement.h"

struct ClRuleShiwakeWalk {
    sqlite3* db = nullptr;                          // the engine's connection when the walk began
    int valuesPerLine = 0;
    std::unique_ptr<ledger::ReadSpanHold> span;     // one state of the ledger for every connection
    std::unique_ptr<ledger::JournalLineReader> reader;  // null once the walk has ended
    int endCode = engine::kEndOfData;               // what the walk gives once it has ended
};

namespace {

// Whether v fits the integral type T.
template <typename T>
bool Fits(std::int64_t v)
{
    return v >= std::numeric_limits<T>::min() && v <= static_cast<std::int64_t>(std::numeric_limits<T>::max());
}

static_assert(ledger::kAllLineValues <= ledger::JournalLineBatch::kMaxValues, "a batch line holds every value");

// Fills the record from a line of the batch (values in the order of
// PrepareJournalWalk); 0 or kBadValue for a value that does not fit its field.
int FillLine(const ledger::JournalLineBatch::Line& v, int valuesPerLine, StSWKTINFO* record)
{
    bool fits = Fits<std::int32_t>(v[0]);
    for (int base : {1, 6}) {
        fits = fits && Fits<std::int32_t>(v[base]) && Fits<std::int32_t>(v[base + 1]) &&
               Fits<std::uint8_t>(v[base + 4]);
    }
    const bool all = valuesPerLine == ledger::kAllLineValues;
    fits = fits && (!all || (Fits<std::int32_t>(v[11]) && Fits<std::int16_t>(v[12]) && Fits<std::uint8_t>(v[13]) &&
                             Fits<std::uint16_t>(v[14]) && Fits<std::uint8_t>(v[15]) && Fits<std::uint16_t>(v[16])));
    if (!fits) {
        return ledger::BadValue("journal line " + std::to_string(v[0]));
    }
    std::memset(record, 0, sizeof *record);
    StSWKTINFO& work = *record;
    work.nLineNo = static_cast<std::int32_t>(v[0]);
    work.nDebitKamokuID = static_cast<std::int32_t>(v[1]);
    work.nDebitBumonCode = static_cast<std::int32_t>(v[2]);
    work.debitZeinuki = v[3];
    work.debitZeigaku = v[4];
    work.byDebitZeiKubun = static_cast<std::uint8_t>(v[5]);
    work.nCreditKamokuID = static_cast<std::int32_t>(v[6]);
    work.nCreditBumonCode = static_cast<std::int32_t>(v[7]);
    work.creditZeinuki = v[8];
    work.creditZeigaku = v[9];
    work.byCreditZeiKubun = static_cast<std::uint8_t>(v[10]);
    if (all) {
        work.nDate = static_cast<std::int32_t>(v[11]);
        work.nClosing = static_cast<std::int16_t>(v[12]);
        work.byDebitJigyoBunrui = static_cast<std::uint8_t>(v[13]);
        work.wDebitZeiRate = static_cast<std::uint16_t>(v[14]);
        work.byCreditJigyoBunrui = static_cast<std::uint8_t>(v[15]);
        work.wCreditZeiRate = static_cast<std::uint16_t>(v[16]);
    }
    return 0;
}

// The sum of the first column of a line-totals query that yields one row,
// as an int; 0 or an engine code.
int CountOf(std::unique_ptr<ledger::Statement>& stmt, int* count)
{
    if (stmt->Step() != SQLITE_ROW) {
        return ledger::Failure(engine::kStorageError);
    }
    const auto value = ledger::ColumnAs<int>(*stmt, 0);
    if (!value) {
        return ledger::BadValue("the number of journal lines");
    }
    *count = *value;
    return 0;
}

}  // namespace

ClRuleShiwake::ClRuleShiwake() = default;
ClRuleShiwake::~ClRuleShiwake() = default;

int ClRuleShiwake::GetSwkCount(StFINDINFO* condition, void* /*displaySettings*/, int* count)
{
    if (count == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "GetSwkCount: no count");
    }
    *count = 0;
    std::unique_ptr<ledger::Statement> stmt;
    if (const int code = ledger::PrepareLineTotals(m_strDataID, condition, "coalesce(sum(lines), 0)", "", 0, &stmt);
        code != 0) {
        return code;
    }
    return CountOf(stmt, count);
}

int ClRuleShiwake::MoveReady(StFINDINFO* condition, void* /*order*/, void* /*displaySettings*/, int cursorType)
{
    m_pWalk.reset();
    auto walk = std::make_unique<ClRuleShiwakeWalk>();
    walk->valuesPerLine = cursorType == kCursorSides ? ledger::kSideLineValues : ledger::kAllLineValues;
    ledger::JournalWalkQuery query;
    if (const int code = ledger::PrepareJournalWalk(m_strDataID, condition, walk->valuesPerLine, &query); code != 0) {
        return code;
    }
    walk->db = ledger::Database();
    // The walk's lines are read on connections of their own; the read span
    // (the caller's, or one held here for as long as the walk lasts) makes
    // them see the ledger this connection sees, and lets the engine's other
    // readers on this connection (the department lookup) know that nothing
    // changed.
    walk->span = std::make_unique<ledger::ReadSpanHold>();
    if (const int code = walk->span->Result(); code != 0) {
        return code;
    }
    if (const int code = ledger::JournalLineReader::Start(walk->db, query, &walk->reader); code != 0) {
        return code;
    }
    m_pWalk = std::move(walk);
    return 0;
}

int ClRuleShiwake::MoveNext(StSWKTINFO* record)
{
    if (record == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "ClRuleShiwake::MoveNext: no record");
    }
    if (!m_pWalk) {
        return ledger::Failure(engine::kInvalidArgument, "ClRuleShiwake::MoveNext: no walk is ready");
    }
    ClRuleShiwakeWalk& walk = *m_pWalk;
    if (!walk.reader) {
        return walk.endCode;
    }
    if (walk.db != ledger::Database()) {
        walk.reader.reset();
        walk.span.reset();
        walk.endCode = ledger::Failure(engine::kNotConnected, "the connection of the walk was closed");
        return walk.endCode;
    }
    if (const ledger::JournalLineBatch::Line* line = walk.reader->Next()) {
        return FillLine(*line, walk.valuesPerLine, record);
    }
    // Ended or failed: release the reader and the read span.
    const int end = walk.reader->EndCode();
    walk.endCode = end == SQLITE_DONE ? engine::kEndOfData
                   : walk.reader->EndedOnBadValue()
                       ? ledger::Failure(engine::kBadValue, walk.reader->EndDetail())
                       : ledger::Failure(engine::kStorageError, walk.reader->EndDetail());
    walk.reader.reset();
    walk.span.reset();
    return walk.endCode;
}

int ClRuleShiwake::MoveFinish()
{
    m_pWalk.reset();
    return 0;
}

int ClRuleShiwake::CheckExistSwkByZeiRate(StFINDINFO* condition, int* flags, int /*option*/)
{
    if (flags == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "CheckExistSwkByZeiRate: no flags");
    }
    *flags = 0;
    std::unique_ptr<ledger::Statement> stmt;
    if (const int code = ledger::PrepareLineTotals(m_strDataID, condition, "DISTINCT debit_rate, credit_rate", "",
                                                   0, &stmt);
        code != 0) {
        return code;
    }
    int found = 0;
    int rc = 0;
    while ((rc = stmt->Step()) == SQLITE_ROW) {
        for (int column = 0; column < 2; ++column) {
            std::int64_t rate = 0;
            stmt->Integer(column, &rate);
            switch (rate) {
            case 300:
                found |= 0x1;
                break;
            case 500:
                found |= 0x2;
                break;
            case 800:
                found |= 0x4;
                break;
            case 1000:
                found |= 0x8;
                break;
            default:
                break;
            }
        }
    }
    if (rc != SQLITE_DONE) {
        return ledger::Failure(engine::kStorageError);
    }
    *flags = found;
    return 0;
}

int ClRuleShiwake::CheckExistSwkByJigyoBunrui(StFINDINFO* condition, int businessType, int* count)
{
    if (count == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "CheckExistSwkByJigyoBunrui: no count");
    }
    *count = 0;
    std::unique_ptr<ledger::Statement> stmt;
    if (const int code =
            ledger::PrepareLineTotals(m_strDataID, condition, "coalesce(sum(lines), 0)",
                                      "debit_business_type = ?2 OR credit_business_type = ?2", businessType, &stmt);
        code != 0) {
        return code;
    }
    return CountOf(stmt, count);
}
