/*
 * Prepares the context that queries on one data of the ledger need, and derives period ranges from
 * it. OpenScope pairs the session's database with the UTF-8 form of the data identifier, and it
 * takes the user's selected data when no identifier is given. ReadJournalPeriod loads that data's
 * journal_period row. MonthKindDates turns the period and a month kind into a first and a last
 * date, and MonthSlot maps a month kind to its monthly index.
 */
#include "ledger/DataScope.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/ClAccPeriod.h"
#include "engine/EngineTypes.h"
#include "engine/KamokuRecords.h"
#include "engine/Records.h"
#include "engine/StFINDINFO.h"
#include "ledger/CompanyDataRows.h"
#include "ledger/LedgerSession.h"
#include "ledger/RecordFill.h"
#include "ledger/Statement.h"
#include "platform/Cp932.h"

namespace ledger {

int OpenScope(const std::string& cp932DataId, DataScope* scope)
{
    scope->db = Database();
    // The identifier is cleared before any check, so a failed open leaves no identifier from an
    // earlier use.
    scope->dataId.clear();
    if (scope->db == nullptr) {
        return Failure(engine::kNotConnected, "not connected");
    }
    std::string id = cp932DataId;
    if (id.empty()) {
        StDATAINFO selected{};
        if (const int code = ReadSelectedCompanyData(&selected); code != 0) {
            return code;
        }
        // strnlen stops at the end of the buffer when szDataID fills it with no terminator.
        id.assign(selected.szDataID, strnlen(selected.szDataID, sizeof selected.szDataID));
    }
    std::optional<std::string> utf8 = cp932::ToUtf8(id);
    if (!utf8) {
        return Failure(engine::kInvalidArgument, "the data identifier is no code page 932 text");
    }
    scope->dataId = std::move(*utf8);
    return 0;
}

int ReadJournalPeriod(const DataScope& scope, JournalPeriod* period)
{
    *period = JournalPeriod{};
    Statement stmt(scope.db,
                   "SELECT period_from, period_to, closing_day, first_month FROM journal_period WHERE data_id = ?1");
    if (!stmt.Valid()) {
        return Failure(engine::kStorageError);
    }
    stmt.Bind(1, scope.dataId);
    const int rc = stmt.Step();
    // A missing row is not an error: the period keeps present set to false.
    if (rc == SQLITE_DONE) {
        return 0;
    }
    if (rc != SQLITE_ROW) {
        return Failure(engine::kStorageError);
    }
    const auto from = ColumnAs<int>(stmt, 0);
    const auto to = ColumnAs<int>(stmt, 1);
    const auto closingDay = ColumnAs<int>(stmt, 2);
    const auto firstMonth = ColumnAs<int>(stmt, 3);
    if (!from || !to || !closingDay || !firstMonth) {
        return BadValue("company_data.period_from/period_to of data " + scope.dataId);
    }
    period->present = true;
    period->from = *from;
    period->to = *to;
    period->closingDay = *closingDay;
    period->firstMonth = *firstMonth;
    return 0;
}

bool MonthKindDates(const JournalPeriod& period, int monthKind, int* firstDate, int* lastDate)
{
    if (!period.present) {
        return false;
    }
    // The interim and year-end kinds cover the whole period rather than one month.
    if (monthKind == engine::kMonthKindInterim || monthKind == engine::kMonthKindYearEnd) {
        // Closing lines count wherever they are dated within the period.
        *firstDate = period.from;
        *lastDate = period.to;
        return true;
    }
    if (monthKind < 1 || monthKind > 12) {
        return false;
    }
    // Months 1 to 12 come from a ClAccPeriod set up with the period and the closing day. If it
    // refuses any step, the result is false.
    ClAccPeriod calendar;
    if (calendar.SetPeriod(period.from, period.to) != 0 || calendar.SetClosingDay(period.closingDay) != 0) {
        return false;
    }
    int first = 0;
    int last = 0;
    if (calendar.GetPeriodByMonthKind(monthKind, &first, &last) != 0) {
        return false;
    }
    // The month's range is clipped to the period. A month that lies wholly outside the period
    // leaves first after last and is refused.
    first = std::max(first, period.from);
    last = std::min(last, period.to);
    if (first > last) {
        return false;
    }
    *firstDate = first;
    *lastDate = last;
    return true;
}

// Months 1 to 12 keep their own number, and the year-end and interim kinds map to their own
// indices. Every other value gives -1.
int MonthSlot(int monthKind)
{
    if (monthKind >= 1 && monthKind <= 12) {
        return monthKind;
    }
    if (monthKind == engine::kMonthKindYearEnd) {
        return engine::kMonthlyIndexYearEnd;
    }
    if (monthKind == engine::kMonthKindInterim) {
        return engine::kMonthlyIndexInterim;
    }
    return -1;
}

}  // namespace ledger
