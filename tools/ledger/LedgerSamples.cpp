// The bundled sample ledgers: a corporation under general taxation with a
// saved return, an individual under simplified taxation without one, and an
// individual whose incomes are kept apart by department. Their journals
// carry every tax class the engine sums (the corporation's the general
// ones, the individual's the business types, old rates and an import not
// yet split, which only general taxation reports), closing lines and
// fixed assets with deferred assets.
// Amounts are 1/10000 yen (1 yen = 10000), texts UTF-8.
#include "tools/ledger/LedgerSamples.h"

#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <optional>

#include "ledger/Statement.h"
#include "ledger/Transaction.h"
#include "platform/Cp932.h"
#include "platform/DriveMap.h"
#include "tools/ledger/LedgerCreation.h"

namespace ledger {

namespace {

// Reinterprets the u8 literals for sqlite3_exec, which takes char text.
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

// The two company rows share a name. C2025 has data number 1, the number USR01 selects in
// kCommonSql, and only it gets accounts, departments, journal, fixed assets and a saved return. In
// journal line_no 1, 10000000000 is 1,000,000 yen with 80,000 yen of tax at rate 800, and the
// debit 10800000000 is their sum. line_no 38 is dated after period_to, account 21 has exclude1
// set, and fixed asset 3 was acquired before period_from.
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
    ('C2025', 11, '811', '支払利息', 1082408960, 0, 0, 0, 10, 1),
    ('C2025', 12, '135', '売掛金', 285212672, 0, 0, 0, NULL, 1),
    ('C2025', 13, '211', '買掛金', 285212672, 0, 0, 0, NULL, 2),
    ('C2025', 14, '181', '有価証券', 285212672, 0, 0, 0, NULL, 1),
    ('C2025', 15, '521', '受取利息', 1082425344, 0, 0, 0, NULL, 2),
    ('C2025', 16, '191', '仮払消費税等', 285212672, 0, 0, 0, NULL, 1),
    ('C2025', 17, '723', '貸倒損失', 1082662928, 0, 0, 0, 7, 1),
    ('C2025', 18, '900', '特別損益', 1078198272, 0, 0, 1, NULL, 1),
    ('C2025', 19, '911', '固定資産売却損', 1078198336, 0, 0, 0, 18, 1),
    ('C2025', 20, '612', '外注加工費', 538968064, 0, 0, 0, 5, 1),
    ('C2025', 21, '999', '仮勘定（集計外）', 1082662916, 1, 0, 0, 7, 1);

INSERT INTO department (data_id, code, name, kind, link_value, income_kind) VALUES
    ('C2025', 1, '営業部', 0, 0, 0),
    ('C2025', 2, '管理部', 0, 0, 0);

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

-- Every tax class the engine sums, and some it leaves out (amounts in 1/10000 yen).
INSERT INTO journal (data_id, line_no, date, closing,
                     debit_account, debit_department, debit_amount, debit_tax, debit_tax_class, debit_rate,
                     credit_account, credit_department, credit_amount, credit_tax, credit_tax_class, credit_rate)
VALUES
    ('C2025',  9, 20250515, 0, 12, 0, 50000000000, 0, 0, 0,        4, 1, 50000000000, 0, 3, 800),
    ('C2025', 10, 20250620, 0,  4, 1, 5000000000, 0, 4, 800,       12, 0, 5000000000, 0, 0, 0),
    ('C2025', 11, 20250705, 0,  2, 0, 2000000000, 0, 0, 0,         15, 0, 2000000000, 0, 5, 800),
    ('C2025', 12, 20250710, 0, 15, 0, 100000000, 0, 6, 800,        2, 0, 100000000, 0, 0, 0),
    ('C2025', 13, 20250801, 0,  2, 0, 30000000000, 0, 0, 0,        14, 0, 30000000000, 0, 7, 800),
    ('C2025', 14, 20250815, 0,  2, 0, 4000000000, 0, 0, 0,         4, 1, 4000000000, 0, 8, 800),
    ('C2025', 15, 20250920, 0, 17, 2, 3000000000, 240000000, 9, 800, 12, 0, 3240000000, 0, 0, 0),
    ('C2025', 16, 20251020, 0,  2, 0, 1080000000, 0, 0, 0,         15, 0, 1000000000, 80000000, 10, 800),
    ('C2025', 17, 20251105, 0,  8, 2, 1000000000, 0, 13, 0,        1, 0, 1000000000, 0, 0, 0),
    ('C2025', 18, 20251110, 0, 20, 1, 20000000000, 1600000000, 22, 800, 13, 0, 21600000000, 0, 0, 0),
    ('C2025', 19, 20251115, 0,  9, 2, 5000000000, 400000000, 23, 800, 2, 0, 5400000000, 0, 0, 0),
    ('C2025', 20, 20251201, 0, 13, 0, 2160000000, 0, 0, 0,         6, 1, 2000000000, 160000000, 25, 800),
    ('C2025', 21, 20251202, 0, 13, 0, 1080000000, 0, 0, 0,         20, 1, 1000000000, 80000000, 26, 800),
    ('C2025', 22, 20251203, 0,  2, 0, 540000000, 0, 0, 0,          9, 2, 500000000, 40000000, 27, 800),
    ('C2025', 23, 20251210, 0,  9, 2, 10000000000, 0, 28, 800,     2, 0, 10000000000, 0, 0, 0),
    ('C2025', 24, 20251211, 0,  2, 0, 1000000000, 0, 0, 0,         9, 2, 1000000000, 0, 29, 800),
    ('C2025', 25, 20260105, 0, 16, 0, 4000000000, 0, 41, 800,      2, 0, 4000000000, 0, 0, 0),
    ('C2025', 26, 20260106, 0, 16, 0, 1000000000, 0, 42, 800,      2, 0, 1000000000, 0, 0, 0),
    ('C2025', 27, 20260107, 0, 16, 0, 500000000, 0, 43, 800,       2, 0, 500000000, 0, 0, 0),
    ('C2025', 28, 20260108, 0, 16, 0, 1100000000, 0, 44, 800,      2, 0, 1100000000, 0, 0, 0),
    ('C2025', 29, 20260201, 0,  2, 0, 400000000, 0, 0, 0,          16, 0, 400000000, 0, 45, 800),
    ('C2025', 30, 20260202, 0,  2, 0, 100000000, 0, 0, 0,          16, 0, 100000000, 0, 46, 800),
    ('C2025', 31, 20260203, 0,  2, 0, 50000000, 0, 0, 0,           16, 0, 50000000, 0, 47, 800),
    ('C2025', 32, 20260204, 0,  2, 0, 110000000, 0, 0, 0,          16, 0, 110000000, 0, 48, 800),
    ('C2025', 33, 20260210, 0, 19, 0, 2000000000, 0, 0, 0,         3, 0, 2000000000, 0, 0, 0),
    ('C2025', 34, 20260215, 0,  4, 1, 3000000000, 240000000, 2, 800, 12, 0, 3240000000, 0, 0, 0),
    ('C2025', 35, 20260220, 0, 11, 0, 500000000, 0, 20, 0,         2, 0, 500000000, 0, 0, 0),
    ('C2025', 36, 20260228, 0, 21, 0, 700000000, 0, 24, 0,         2, 0, 700000000, 0, 0, 0),
    ('C2025', 37, 20260331, 18, 19, 0, 1500000000, 0, 24, 0,       13, 0, 1500000000, 0, 0, 0),
    ('C2025', 38, 20260410, 0,  2, 0, 9990000000, 0, 0, 0,         4, 1, 9990000000, 0, 1, 800);

INSERT INTO fixed_asset (data_id, asset_id, name, kind, acquired_on, amount, income_kind) VALUES
    ('C2025', 1, '包装機', 1, 20250901, 12000000000, 0),
    ('C2025', 2, '開業費', 9, 20251015, 3000000000, 0),
    ('C2025', 3, '応接セット', 1, 20250320, 800000000, 0),
    ('C2025', 4, 'ソフトウェア', 1, 20260331, 1500000000, 0);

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

// One company row, K2025, with tax class 1, main business type 5 and tax_inclusive 1. The journal
// comes from two INSERTs with different column lists, the first setting credit_business_type and
// the second debit_business_type, so line_no values interleave; 13, 14, 16 and 18 come from the
// second. Sales lines cover business types 1 to 6 and rates 800, 500 and 300; line_no 11, for
// example, books 10,000 yen with 500 yen of tax at rate 500.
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
    ('K2025', 7, '722', '地代家賃', 1082662920, 0, 0, 0, NULL, 1),
    ('K2025', 8, '135', '売掛金', 285212672, 0, 0, 0, NULL, 1),
    ('K2025', 9, '723', '貸倒金', 1082662928, 0, 0, 0, NULL, 1),
    ('K2025', 10, '811', '支払利息', 1082409088, 0, 0, 0, NULL, 1),
    ('K2025', 11, '191', '仮払消費税', 285212672, 0, 0, 0, NULL, 1);

INSERT INTO journal (data_id, line_no, date, closing,
                     debit_account, debit_amount, debit_tax, debit_tax_class, debit_rate,
                     credit_account, credit_amount, credit_tax, credit_tax_class, credit_rate,
                     credit_business_type) VALUES
    ('K2025', 1, 20250131, 0, 2, 3240000000, 0, 0, 0,          4, 3000000000, 240000000, 1, 800, 5),
    ('K2025', 2, 20250315, 0, 1, 1080000000, 0, 0, 0,          4, 1000000000, 80000000, 1, 800, 2),
    ('K2025', 3, 20250410, 0, 5, 600000000, 48000000, 21, 800, 1, 648000000, 0, 0, 0, 0),
    ('K2025', 4, 20250630, 0, 7, 500000000, 0, 24, 0,          2, 500000000, 0, 0, 0, 0),
    ('K2025', 5, 20250801, 0, 3, 2500000000, 200000000, 21, 800, 2, 2700000000, 0, 0, 0, 0),
    ('K2025', 6, 20251220, 0, 6, 80000000, 6400000, 21, 800,   1, 86400000, 0, 0, 0, 0),
    -- Sales of every business type, at 8 % and at the old rates.
    ('K2025', 7, 20250205, 0, 8, 1080000000, 0, 0, 0,          4, 1000000000, 80000000, 1, 800, 1),
    ('K2025', 8, 20250305, 0, 8, 540000000, 0, 0, 0,           4, 500000000, 40000000, 1, 800, 3),
    ('K2025', 9, 20250405, 0, 8, 216000000, 0, 0, 0,           4, 200000000, 16000000, 1, 800, 4),
    ('K2025', 10, 20250505, 0, 8, 324000000, 0, 0, 0,          4, 300000000, 24000000, 1, 800, 6),
    ('K2025', 11, 20250605, 0, 8, 105000000, 0, 0, 0,          4, 100000000, 5000000, 1, 500, 5),
    ('K2025', 12, 20250705, 0, 8, 51500000, 0, 0, 0,           4, 50000000, 1500000, 1, 300, 5),
    ('K2025', 15, 20250905, 0, 2, 20000000, 0, 0, 0,           4, 20000000, 0, 5, 800, 0),
    ('K2025', 17, 20251015, 0, 2, 400000000, 0, 0, 0,          8, 400000000, 0, 10, 800, 0),
    ('K2025', 19, 20251231, 18, 2, 30000000, 0, 0, 0,          4, 30000000, 0, 3, 800, 0);

INSERT INTO journal (data_id, line_no, date, closing,
                     debit_account, debit_amount, debit_tax, debit_tax_class, debit_rate, debit_business_type,
                     credit_account, credit_amount, credit_tax, credit_tax_class, credit_rate) VALUES
    -- A return of sales of type 5, a bad debt, an import not yet split, interest.
    ('K2025', 13, 20250810, 0, 4, 100000000, 8000000, 2, 800, 5, 1, 108000000, 0, 0, 0),
    ('K2025', 14, 20250820, 0, 9, 200000000, 16000000, 9, 800, 0, 8, 216000000, 0, 0, 0),
    ('K2025', 16, 20250925, 0, 11, 150000000, 0, 34, 800, 0, 2, 150000000, 0, 0, 0),
    ('K2025', 18, 20251110, 0, 10, 30000000, 0, 24, 0, 0,      2, 30000000, 0, 0, 0);

INSERT INTO fixed_asset (data_id, asset_id, name, kind, acquired_on, amount, income_kind) VALUES
    ('K2025', 1, 'パソコン', 1, 20250801, 2500000000, 1),
    ('K2025', 2, '開業費', 9, 20250110, 600000000, 1);
)SQL";

// An individual with business, real-estate and other income kept apart by
// department, under general taxation with an interim settlement.
constexpr char8_t kIndividualDepartmentsSql[] = u8R"SQL(
INSERT INTO company_data (seq, data_no, data_id, company_name, period_from, period_to,
                          interim, data_kind, entity_kind, income_category) VALUES
    (1, 1, 'K2025D', '吉野 一郎（吉野商店・吉野ハイツ）', 20250101, 20251231, 1, 0, 4, 3);

INSERT INTO tax_settings (data_id, tax_class, rounding, deduction_method, main_business_type,
                          tax_inclusive, rate_count) VALUES
    ('K2025D', 2, 0, 0, 0, 0, 4);

INSERT INTO account (data_id, account_id, code, name, class_code, exclude1, exclude2,
                     total_line, parent_id, balance_side) VALUES
    ('K2025D', 1, '111', '現金', 285212672, 0, 0, 0, NULL, 1),
    ('K2025D', 2, '131', '普通預金', 285212672, 0, 0, 0, NULL, 1),
    ('K2025D', 3, '211', '買掛金', 285212672, 0, 0, 0, NULL, 2),
    ('K2025D', 4, '511', '売上高', 1082687488, 0, 0, 0, NULL, 2),
    ('K2025D', 5, '521', '不動産収入', 1082425344, 0, 0, 0, NULL, 2),
    ('K2025D', 6, '600', '売上原価', 1082672128, 0, 0, 1, NULL, 1),
    ('K2025D', 7, '611', '仕入高', 541065216, 0, 0, 0, 6, 1),
    ('K2025D', 8, '612', '仕入値引', 541065220, 0, 0, 0, 6, 1),
    ('K2025D', 9, '700', '必要経費', 1082662912, 0, 0, 1, NULL, 1),
    ('K2025D', 10, '721', '消耗品費', 1082662916, 0, 0, 0, 9, 1),
    ('K2025D', 11, '722', '修繕費', 1082662920, 0, 0, 0, 9, 1),
    ('K2025D', 12, '723', '租税公課', 1082662944, 0, 0, 0, 9, 1),
    ('K2025D', 13, '811', '支払利息', 1082409088, 0, 0, 0, NULL, 1),
    ('K2025D', 14, '911', '雑損失', 1078198400, 0, 0, 0, NULL, 1);

-- Department kinds and income kinds as the refund statement routes them:
-- 1 business (kind 1 without link), 2 real estate, 3 kind 1 with a link
-- (business and other income), 4 other income.
INSERT INTO department (data_id, code, name, kind, link_value, income_kind) VALUES
    ('K2025D', 1, '吉野商店', 1, 0, 1),
    ('K2025D', 2, '吉野ハイツ', 0, 0, 3),
    ('K2025D', 3, '駐車場', 1, 7, 1),
    ('K2025D', 4, '講演', 2, 0, 2);

INSERT INTO journal (data_id, line_no, date, closing,
                     debit_account, debit_department, debit_amount, debit_tax, debit_tax_class, debit_rate,
                     credit_account, credit_department, credit_amount, credit_tax, credit_tax_class, credit_rate)
VALUES
    ('K2025D', 1, 20250120, 0, 2, 0, 8640000000, 0, 0, 0,          4, 1, 8000000000, 640000000, 1, 800),
    ('K2025D', 2, 20250125, 0, 2, 0, 1500000000, 0, 0, 0,          5, 2, 1500000000, 0, 5, 800),
    ('K2025D', 3, 20250210, 0, 7, 1, 3000000000, 240000000, 21, 800, 3, 0, 3240000000, 0, 0, 0),
    ('K2025D', 4, 20250215, 0, 7, 3, 500000000, 0, 24, 0,          3, 0, 500000000, 0, 0, 0),
    ('K2025D', 5, 20250305, 0, 3, 0, 108000000, 0, 0, 0,           8, 1, 100000000, 8000000, 25, 800),
    ('K2025D', 6, 20250410, 0, 10, 1, 200000000, 16000000, 21, 800, 1, 0, 216000000, 0, 0, 0),
    ('K2025D', 7, 20250415, 0, 11, 2, 800000000, 64000000, 22, 800, 2, 0, 864000000, 0, 0, 0),
    ('K2025D', 8, 20250420, 0, 12, 2, 300000000, 0, 24, 0,         2, 0, 300000000, 0, 0, 0),
    ('K2025D', 9, 20250501, 0, 12, 4, 50000000, 0, 0, 0,           1, 0, 50000000, 0, 0, 0),
    ('K2025D', 10, 20250520, 0, 10, 3, 120000000, 0, 24, 0,        1, 0, 120000000, 0, 0, 0),
    ('K2025D', 11, 20250605, 0, 13, 2, 90000000, 0, 24, 0,         2, 0, 90000000, 0, 0, 0),
    ('K2025D', 12, 20250630, 15, 11, 1, 70000000, 5600000, 23, 800, 3, 0, 75600000, 0, 0, 0),
    ('K2025D', 13, 20250810, 0, 14, 0, 40000000, 0, 0, 0,          1, 0, 40000000, 0, 0, 0),
    ('K2025D', 14, 20251105, 0, 2, 0, 2200000000, 0, 0, 0,         4, 3, 2000000000, 160000000, 1, 800),
    ('K2025D', 15, 20251231, 18, 10, 4, 60000000, 0, 24, 0,        3, 0, 60000000, 0, 0, 0);

INSERT INTO fixed_asset (data_id, asset_id, name, kind, acquired_on, amount, income_kind) VALUES
    ('K2025D', 1, 'レジスター', 1, 20250301, 400000000, 1),
    ('K2025D', 2, '給湯設備', 1, 20250701, 1200000000, 2),
    ('K2025D', 3, 'プロジェクター', 1, 20250901, 300000000, 3),
    ('K2025D', 4, '開業費', 9, 20250110, 500000000, 1);
)SQL";

}  // namespace

// Takes the folder of hostPath: the part before the last slash, '.' when there is no slash and '/'
// for a file at the root. So '/data/x.db' gives '/data' and 'x.db' gives '.'. realpath then makes
// it absolute, platform::WindowsPathOf maps it, and the result is converted from CP932 to UTF-8.
// Any failed step returns an empty string.
std::string SettingsFolderOf(const std::string& hostPath)
{
    const std::size_t slash = hostPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash);
    // realpath writes at most PATH_MAX bytes into its buffer, and it fails if the folder does not
    // exist.
    char resolved[PATH_MAX];
    if (realpath(folder.c_str(), resolved) == nullptr) {
        return {};
    }
    // A host path that WindowsPathOf gives no value for ends the conversion here.
    const std::optional<std::string> windows = platform::WindowsPathOf(resolved);
    if (!windows) {
        return {};
    }
    // The mapped path is treated as CP932 text; a conversion that yields no value gives the empty
    // result.
    std::optional<std::string> utf8 = cp932::ToUtf8(*windows);
    if (!utf8) {
        return {};
    }
    // Makes sure the folder ends in exactly one backslash as stored.
    if (utf8->empty() || utf8->back() != '\\') {
        utf8->push_back('\\');
    }
    return *utf8;
}

// Runs kCommonSql and then adds settings_folder through a bound parameter, since its value depends
// on hostPath. It opens no transaction of its own, so callers wrap it, as Fill and FillSample do.
int FillCommonRows(sqlite3* db, const std::string& hostPath)
{
    // On failure here the function returns before settings_folder is inserted.
    const int rc = sqlite3_exec(db, Utf8(kCommonSql), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return rc;
    }
    Statement insert(db, "INSERT INTO engine_setting (key, value) VALUES ('settings_folder', ?1)");
    // A prepare failure reports the connection's last error code.
    if (!insert.Valid()) {
        return sqlite3_errcode(db);
    }
    insert.Bind(1, SettingsFolderOf(hostPath));
    const int step = insert.Step();
    // Any step result other than SQLITE_DONE is returned unchanged.
    return step == SQLITE_DONE ? SQLITE_OK : step;
}

namespace {

// The common rows and the sample's own, all or none.
int FillSample(sqlite3* db, const std::string& hostPath, const char8_t* sampleSql)
{
    Transaction transaction(db);
    // If Begin fails, nothing has been written and its code is returned.
    int rc = transaction.Begin();
    if (rc != SQLITE_OK) {
        return rc;
    }
    rc = FillCommonRows(db, hostPath);
    if (rc == SQLITE_OK) {
        // sqlite3_exec runs each statement of the text in order and stops at the first error.
        rc = sqlite3_exec(db, Utf8(sampleSql), nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        return rc;  // the transaction rolls back
    }
    // Only Commit makes the rows permanent, and its code is the result.
    return transaction.Commit();
}

// Each filler has LedgerSampleFiller's signature, so FindSampleFiller can return it by name.
int FillCorporation(sqlite3* db, const std::string& hostPath)
{
    return FillSample(db, hostPath, kCorporationSql);
}

int FillIndividual(sqlite3* db, const std::string& hostPath)
{
    return FillSample(db, hostPath, kIndividualSql);
}

int FillIndividualDepartments(sqlite3* db, const std::string& hostPath)
{
    return FillSample(db, hostPath, kIndividualDepartmentsSql);
}

}  // namespace

const std::vector<LedgerSample>& LedgerSamples()
{
    // Built once on the first call as a function-local static. The names here must match those
    // FindSampleFiller accepts, and the texts are descriptions for listing.
    static const std::vector<LedgerSample> samples = {
        {"corporation", "a corporation under general taxation, April to March, with a saved return"},
        {"individual", "an individual under simplified taxation (business type 5), calendar year, no saved return"},
        {"individual-departments",
         "an individual with business, real-estate and other income by department, general taxation, interim "
         "settlement"},
    };
    // Returned by reference to the static, so callers may keep it for the life of the program.
    return samples;
}

// Matches the names LedgerSamples lists exactly and case-sensitively; any other name yields
// nullptr, which callers must check before calling.
LedgerSampleFiller FindSampleFiller(std::string_view name)
{
    if (name == "corporation") {
        return FillCorporation;
    }
    if (name == "individual") {
        return FillIndividual;
    }
    if (name == "individual-departments") {
        return FillIndividualDepartments;
    }
    return nullptr;
}

}  // namespace ledger
