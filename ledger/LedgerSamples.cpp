// The bundled sample ledgers: a corporation under general taxation with a
// saved return, and an individual under simplified taxation without one.
// Amounts are 1/10000 yen (1 yen = 10000), texts UTF-8.
#include "ledger/LedgerSamples.h"

#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <optional>

#include "ledger/LedgerCreation.h"
#include "platform/Cp932.h"
#include "platform/DriveMap.h"

namespace ledger {

namespace {

// u8 literals are char8_t arrays but hold the same UTF-8 bytes that the sqlite3 calls take as
// char.
const char* Utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

// Rows every sample shares: the user USR01 selects the data of number 1.
constexpr char8_t kCommonSql[] = u8R"SQL(
INSERT INTO engine_setting (key, value) VALUES
    ('current_user', 'USR01'),
    ('output_folder', ''),
    ('package_name', 'Kestrel');
INSERT INTO sys_user (user_id, selected_no1, selected_no2) VALUES ('USR01', 1, 1);
)SQL";

constexpr char8_t kCorporationSql[] = u8R"SQL(
INSERT INTO company_data (seq, data_no, data_id, company_name, period_from, period_to,
                          interim, data_kind, entity_kind, income_category) VALUES
    (1, 2, 'C2024', 'ﾐｽﾞﾅﾗ商事&Co.', 20240401, 20250331, 0, 0, 0, 0),
    (2, 1, 'C2025', 'ﾐｽﾞﾅﾗ商事&Co.', 20250401, 20260331, 0, 0, 0, 0);

INSERT INTO tax_settings (data_id, tax_class, rounding, deduction_method, main_business_type,
                          tax_inclusive, rate_count) VALUES
    ('C2024', 2, 0, 0, 0, 0, 4),
    ('C2025', 2, 0, 0, 0, 0, 4);

INSERT INTO account (data_id, account_id, code, name, class_code, exclude1, exclude2,
                     total_line, parent_id, balance_side) VALUES
    ('C2025', 1, '111', '現金', 285212672, 0, 0, 0, NULL, 1),
    ('C2025', 2, '131', '普通預金', 285212672, 0, 0, 0, NULL, 1),
    ('C2025', 3, '171', '機械装置', 285212672, 0, 0, 0, NULL, 1),
    ('C2025', 4, '511', '売上高', 1082687488, 0, 0, 0, NULL, 2),
    ('C2025', 5, '600', '売上原価', 1082672128, 0, 0, 1, NULL, 1),
    ('C2025', 6, '611', '仕入高', 545275904, 0, 0, 0, 5, 1),
    ('C2025', 7, '700', '販売費及び一般管理費', 1082662912, 0, 0, 1, NULL, 1),
    ('C2025', 8, '721', '消耗品費', 1082662916, 0, 0, 0, 7, 1),
    ('C2025', 9, '722', '支払手数料', 1082662920, 0, 0, 0, 7, 1),
    ('C2025', 10, '800', '営業外費用', 1082408960, 0, 0, 1, NULL, 1),
    ('C2025', 11, '811', '支払利息', 1082408960, 0, 0, 0, 10, 1);

INSERT INTO journal (data_id, line_no, date, closing,
                     debit_account, debit_amount, debit_tax, debit_tax_class, debit_rate,
                     credit_account, credit_amount, credit_tax, credit_tax_class, credit_rate) VALUES
    ('C2025', 1, 20250430, 0,  2, 10800000000, 0, 0, 0,            4, 10000000000, 800000000, 1, 800),
    ('C2025', 2, 20250520, 0,  6, 5000000000, 400000000, 21, 800,  2, 5400000000, 0, 0, 0),
    ('C2025', 3, 20250610, 0,  8, 300000000, 24000000, 21, 800,    1, 324000000, 0, 0, 0),
    ('C2025', 4, 20250725, 0,  9, 50000000, 0, 24, 0,              2, 50000000, 0, 0, 0),
    ('C2025', 5, 20250831, 0, 11, 120000000, 0, 24, 0,             2, 120000000, 0, 0, 0),
    ('C2025', 6, 20250901, 0,  3, 12000000000, 960000000, 21, 800, 2, 12960000000, 0, 0, 0),
    ('C2025', 7, 20251115, 0,  2, 2100000000, 0, 0, 0,             4, 2000000000, 100000000, 1, 500),
    ('C2025', 8, 20260331, 18, 8, 100000000, 8000000, 21, 800,     1, 108000000, 0, 0, 0);

INSERT INTO fixed_asset (data_id, asset_id, name, kind, acquired_on, amount, income_kind) VALUES
    ('C2025', 1, '包装機', 1, 20250901, 12000000000, 0),
    ('C2025', 2, '開業費', 9, 20251015, 3000000000, 0);

INSERT INTO saved_return (data_id, tax_method_code, deduction_method_code, sales_tax_calc_code,
                          purchase_tax_calc_code, transitional_code, acc_period_from, acc_period_to,
                          tax_period_from, tax_period_to, range_from, range_to,
                          interim_settlement_code, refund_basis_k, refund_basis_h,
                          refund_asset_basis_h) VALUES
    ('C2025', 1, 1, 0, 0, 1, 20250401, 20260331, 20250401, 20260331, 20250401, 20260331, 1, 0, 1, 1);

INSERT INTO saved_return_figure (data_id, name, amount) VALUES
    ('C2025', 'KAZEIURIAGEZEINUKI8', 10000000000),
    ('C2025', 'KAZEIURIAGEZEIGAKU8', 800000000),
    ('C2025', 'KAZEIURIAGEZEIKOMI8', 10800000000),
    ('C2025', 'KAZEIURIAGEZEINUKI5', 2000000000),
    ('C2025', 'KAZEIURIAGEZEIGAKU5', 100000000),
    ('C2025', 'KAZEIURIAGEZEIKOMI5', 2100000000),
    ('C2025', 'HIKAZEIURIAGEYUUKAZEINUKI8', 150000000),
    ('C2025', 'SHIIREKAZEIZEINUKI8', 17400000000),
    ('C2025', 'SHIIREKAZEIZEIGAKU8', 1392000000),
    ('C2025', 'SHIIREKAZEIZEIKOMI8', 18792000000),
    ('C2025', 'TOKUTEISHIIREKAZEIZEINUKI8', 1000000000),
    ('C2025', 'KASHIDAOREZEINUKI8', 500000000),
    ('C2025', 'KASHIDAOREZEIGAKU8', 40000000),
    ('C2025', 'KASHIDAOREZEIKOMI8', 540000000),
    ('C2025', 'KAZEIURIAGEWARIAIHENDO8', -200005000),
    ('C2025', 'RefundDetail1', 5000000000),
    ('C2025', 'RefundDetail3', 470000000),
    ('C2025', 'RefundDetail4', 170005000),
    ('C2025', 'RefundDetail5', 120000000),
    ('C2025', 'RefundDetail6', 120000000),
    ('C2025', 'RefundDetail9', 12000000000),
    ('C2025', 'RefundDetail11', 3000000000);
)SQL";

constexpr char8_t kIndividualSql[] = u8R"SQL(
INSERT INTO company_data (seq, data_no, data_id, company_name, period_from, period_to,
                          interim, data_kind, entity_kind, income_category) VALUES
    (1, 1, 'K2025', '奈良 花子（ならや工房）', 20250101, 20251231, 0, 0, 3, 1);

INSERT INTO tax_settings (data_id, tax_class, rounding, deduction_method, main_business_type,
                          tax_inclusive, rate_count) VALUES
    ('K2025', 1, 0, 0, 5, 1, 4);

INSERT INTO account (data_id, account_id, code, name, class_code, exclude1, exclude2,
                     total_line, parent_id, balance_side) VALUES
    ('K2025', 1, '111', '現金', 285212672, 0, 0, 0, NULL, 1),
    ('K2025', 2, '131', '普通預金', 285212672, 0, 0, 0, NULL, 1),
    ('K2025', 3, '171', '工具器具備品', 285212672, 0, 0, 0, NULL, 1),
    ('K2025', 4, '511', '売上高', 1082687488, 0, 0, 0, NULL, 2),
    ('K2025', 5, '611', '仕入高', 545275904, 0, 0, 0, NULL, 1),
    ('K2025', 6, '721', '消耗品費', 1082662916, 0, 0, 0, NULL, 1),
    ('K2025', 7, '722', '地代家賃', 1082662920, 0, 0, 0, NULL, 1);

INSERT INTO journal (data_id, line_no, date, closing,
                     debit_account, debit_amount, debit_tax, debit_tax_class, debit_rate,
                     credit_account, credit_amount, credit_tax, credit_tax_class, credit_rate,
                     credit_business_type) VALUES
    ('K2025', 1, 20250131, 0, 2, 3240000000, 0, 0, 0,          4, 3000000000, 240000000, 1, 800, 5),
    ('K2025', 2, 20250315, 0, 1, 1080000000, 0, 0, 0,          4, 1000000000, 80000000, 1, 800, 2),
    ('K2025', 3, 20250410, 0, 5, 600000000, 48000000, 21, 800, 1, 648000000, 0, 0, 0, 0),
    ('K2025', 4, 20250630, 0, 7, 500000000, 0, 24, 0,          2, 500000000, 0, 0, 0, 0),
    ('K2025', 5, 20250801, 0, 3, 2500000000, 200000000, 21, 800, 2, 2700000000, 0, 0, 0, 0),
    ('K2025', 6, 20251220, 0, 6, 80000000, 6400000, 21, 800,   1, 86400000, 0, 0, 0, 0);

INSERT INTO fixed_asset (data_id, asset_id, name, kind, acquired_on, amount, income_kind) VALUES
    ('K2025', 1, 'パソコン', 1, 20250801, 2500000000, 1);
)SQL";

// The Windows form (UTF-8) of the folder that holds the ledger, with a
// trailing backslash, so that runs keep their settings file next to the
// ledger; empty when the drive map does not reach that folder.
std::string SettingsFolderOf(const std::string& hostPath)
{
    // For example, "/home/u/a.db" gives "/home/u", "a.db" gives "." and "/a.db" gives "/". Only
    // the folder is resolved, so realpath removes its links and relative parts.
    const std::size_t slash = hostPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash);
    // realpath writes at most PATH_MAX bytes into resolved and fails for a folder it cannot
    // resolve, which gives the empty result.
    char resolved[PATH_MAX];
    if (realpath(folder.c_str(), resolved) == nullptr) {
        return {};
    }
    // Each failing step gives an empty folder instead of an error, so the sample is still made and
    // FillSample stores the empty text.
    const std::optional<std::string> windows = platform::WindowsPathOf(resolved);
    if (!windows) {
        return {};
    }
    std::optional<std::string> utf8 = cp932::ToUtf8(*windows);
    if (!utf8) {
        return {};
    }
    if (utf8->empty() || utf8->back() != '\\') {
        utf8->push_back('\\');
    }
    return *utf8;
}

int FillSample(sqlite3* db, const std::string& hostPath, const char8_t* sampleSql)
{
    // One transaction holds the common rows, the sample rows and the settings folder, so a failure
    // leaves none of them.
    int rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return rc;
    }
    // sqlite3_exec runs each statement of the text in turn and stops at the first one that fails.
    rc = sqlite3_exec(db, Utf8(kCommonSql), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, Utf8(sampleSql), nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        // The folder is bound rather than spliced into the SQL, since a path may contain quotes.
        rc = sqlite3_prepare_v2(db, "INSERT INTO engine_setting (key, value) VALUES ('settings_folder', ?1)", -1,
                                &stmt, nullptr);
        if (rc == SQLITE_OK) {
            const std::string folder = SettingsFolderOf(hostPath);
            // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
            sqlite3_bind_text(stmt, 1, folder.c_str(), -1, SQLITE_TRANSIENT);
            // A failed step reports the connection's error code, which CreateLedger then explains
            // through sqlite3_errmsg.
            rc = sqlite3_step(stmt) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
        }
        // This runs even when prepare failed, because finalizing a null statement does nothing.
        sqlite3_finalize(stmt);
    }
    if (rc != SQLITE_OK) {
        // The rollback's own result is dropped; rc keeps the first error.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }
    // A failing COMMIT returns its code, and CreateLedger then deletes the file.
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// Both fillers run kCommonSql and differ only in the sample text. They match the
// LedgerSampleFiller that FindSampleFiller hands to CreateLedger.
int FillCorporation(sqlite3* db, const std::string& hostPath)
{
    return FillSample(db, hostPath, kCorporationSql);
}

int FillIndividual(sqlite3* db, const std::string& hostPath)
{
    return FillSample(db, hostPath, kIndividualSql);
}

}  // namespace

const std::vector<LedgerSample>& LedgerSamples()
{
    // Built once, at the first call, and safely even across threads. CreateLedger lists these
    // names when a name is unknown, so they must match the names FindSampleFiller accepts.
    static const std::vector<LedgerSample> samples = {
        {"corporation", "a corporation under general taxation, April to March, with a saved return"},
        {"individual", "an individual under simplified taxation (business type 5), calendar year, no saved return"},
    };
    return samples;
}

LedgerSampleFiller FindSampleFiller(std::string_view name)
{
    // The match is exact and case-sensitive; any other name gives nullptr.
    if (name == "corporation") {
        return FillCorporation;
    }
    if (name == "individual") {
        return FillIndividual;
    }
    return nullptr;
}

}  // namespace ledger
