// The depreciation rule on the ledger: the fixed assets of the data whose
// acquisition date the condition selects, in asset ID order. The yearly and
// monthly depreciation records are handed out empty.
#include "engine/ClRuleGenkashokyaku.h"

#include <sqlite3.h>

#include <cstring>
#include <string>

#include "engine/EngineTypes.h"
#include "ledger/DataScope.h"
#include "ledger/FindCondition.h"
#include "ledger/LedgerSession.h"
#include "ledger/RecordFill.h"
#include "ledger/Statement.h"

ClRuleGenkashokyaku::ClRuleGenkashokyaku() = default;
ClRuleGenkashokyaku::~ClRuleGenkashokyaku() = default;

// The previous selection is dropped first, so a failed call leaves nothing ready. The condition
// may use only the acquisition date item.
int ClRuleGenkashokyaku::MoveReady(StFINDINFO* condition, int /*sortType*/, int /*sumType*/)
{
    m_assetIds.clear();
    m_bReady = false;
    ledger::FindCondition find;
    if (const int code = find.Read(condition, {engine::kItemAcquiredOn}); code != 0) {
        return code;
    }
    ledger::DataScope scope;
    if (const int code = ledger::OpenScope(m_strDataID, &scope); code != 0) {
        return code;
    }
    // ?1 holds data_id, so the condition's values bind from ?2 on, in the order ToSql appends them
    // to binds.
    constexpr int kFirstParameter = 2;
    std::vector<std::int64_t> binds;
    const std::string where =
        find.ToSql([](std::int32_t, std::int16_t, std::int16_t compare, std::int32_t value,
                      const ledger::FindCondition::Parameter& parameter) {
            return ledger::FindCondition::CompareSql("acquired_on", compare, value, parameter);
        },
                   [](const std::vector<int>&, const ledger::FindCondition::Parameter&) {
                       // The second callback handles month items. It yields the SQL constant 0,
                       // which matches no row.
                       return std::string("0");  // Read accepts no month items here
                   },
                   kFirstParameter, &binds);
    // ORDER BY asset_id makes the index used by Move follow asset ID order.
    const std::string sql =
        "SELECT asset_id FROM fixed_asset WHERE data_id = ?1 AND " + where + " ORDER BY asset_id";
    ledger::Statement stmt(scope.db, sql.c_str());
    if (!stmt.Valid()) {
        return ledger::Failure(engine::kStorageError);
    }
    stmt.Bind(1, scope.dataId);
    for (std::size_t i = 0; i < binds.size(); ++i) {
        stmt.Bind(kFirstParameter + static_cast<int>(i), binds[i]);
    }
    int rc = 0;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        std::int64_t id = 0;
        stmt.Integer(0, &id);
        m_assetIds.push_back(id);
    }
    // On a storage error the partly collected IDs are discarded, and the rule stays not ready.
    if (rc != SQLITE_DONE) {
        m_assetIds.clear();
        return ledger::Failure(engine::kStorageError);
    }
    // The data ID of the opened scope is kept, so every Move reads from the data that was
    // selected.
    m_strSelectedDataID = scope.dataId;
    m_bReady = true;
    return 0;
}

// The count is written even without a ready selection; the return value then reports the failure.
int ClRuleGenkashokyaku::GetCount(int* count)
{
    if (count == nullptr) {
        return ledger::Failure(engine::kInvalidArgument, "ClRuleGenkashokyaku::GetCount: no count");
    }
    *count = static_cast<int>(m_assetIds.size());
    return m_bReady ? 0 : ledger::Failure(engine::kInvalidArgument, "GetCount: no selection is ready");
}

int ClRuleGenkashokyaku::Move(int index, StKOTEISHISANINFO* asset, StKOTEINENINFO* yearly, StKOTEITSUKIINFO* monthly)
{
    if (asset == nullptr || !m_bReady || index < 0) {
        return ledger::Failure(engine::kInvalidArgument, "ClRuleGenkashokyaku::Move: no record, selection or index");
    }
    // An index past the last asset is the normal end of the walk and returns kEndOfData, not a
    // logged failure.
    if (static_cast<std::size_t>(index) >= m_assetIds.size()) {
        return engine::kEndOfData;
    }
    // Every output record is zeroed before any check can fail. The yearly and monthly records stay
    // empty, and on failure the asset record stays empty too.
    std::memset(asset, 0, sizeof *asset);
    if (yearly != nullptr) {
        std::memset(yearly, 0, sizeof *yearly);
    }
    if (monthly != nullptr) {
        std::memset(monthly, 0, sizeof *monthly);
    }
    // Each asset is read again from the session database at the time of the call, not from the
    // selection.
    sqlite3* db = ledger::Database();
    if (db == nullptr) {
        return ledger::Failure(engine::kNotConnected, "not connected");
    }
    ledger::Statement stmt(db,
                           "SELECT asset_id, name, kind, acquired_on, amount, income_kind FROM fixed_asset "
                           "WHERE data_id = ?1 AND asset_id = ?2");
    if (!stmt.Valid()) {
        return ledger::Failure(engine::kStorageError);
    }
    stmt.Bind(1, m_strSelectedDataID);
    stmt.Bind(2, m_assetIds[index]);
    const int rc = stmt.Step();
    // A missing row means the asset was deleted after MoveReady. Its index is kept in the
    // selection, so later indices still work.
    if (rc == SQLITE_DONE) {
        return ledger::Failure(engine::kNotFound, "fixed asset " + std::to_string(m_assetIds[index]) +
                                                      " was removed since the selection");
    }
    if (rc != SQLITE_ROW) {
        return ledger::Failure(engine::kStorageError);
    }
    // The record is built in work and copied out only after every field is read, so a failure
    // partway leaves the caller's asset zeroed.
    StKOTEISHISANINFO work{};
    const auto id = ledger::ColumnAs<std::int32_t>(stmt, 0);
    const auto kind = ledger::ColumnAs<std::int32_t>(stmt, 2);
    const auto acquiredOn = ledger::ColumnAs<std::int32_t>(stmt, 3);
    const auto amount = ledger::ColumnAs<std::int64_t>(stmt, 4);
    const auto incomeKind = ledger::ColumnAs<std::int16_t>(stmt, 5);
    if (!id || !kind || !acquiredOn || !amount || !incomeKind) {
        return ledger::BadValue("fixed asset " + std::to_string(m_assetIds[index]));
    }
    work.nAssetID = *id;
    work.nAssetKind = *kind;
    work.nAcquiredOn = *acquiredOn;
    work.acquisitionAmount = *amount;
    work.nIncomeKind = *incomeKind;
    if (const int code = ledger::CopyRecordText(work.szAssetName, sizeof work.szAssetName, stmt.Text(1),
                                                "fixed_asset.name");
        code != 0) {
        return code;
    }
    std::memcpy(asset, &work, sizeof work);
    return 0;
}

// After this, GetCount and Move fail until the next MoveReady.
int ClRuleGenkashokyaku::MoveFinish()
{
    m_assetIds.clear();
    m_bReady = false;
    return 0;
}
