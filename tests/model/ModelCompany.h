// A small company as the randomized comparison generates it: company data,
// tax settings, the range the user chose, accounts, departments, journal
// lines and fixed assets. The same value is written into a ledger for the
// program and read by the model, which computes the report from the rules
// written out in ReportModel.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace modeltest {

struct ModelSide {
    int account = 0;
    int department = 0;
    std::int64_t amount = 0;  // 1/10000 yen, without tax
    std::int64_t tax = 0;
    int taxClass = 0;
    int rate = 0;
    int businessType = 0;
};

struct ModelLine {
    int lineNo = 0;
    int date = 0;
    int closing = 0;  // 0, 15 interim, 18 year-end
    ModelSide debit;
    ModelSide credit;
};

struct ModelAccount {
    int id = 0;
    std::uint32_t classCode = 0;
    int exclude1 = 0;
    int exclude2 = 0;
    int totalLine = 0;
    int parent = 0;  // 0: none
    int balanceSide = 1;
};

struct ModelDepartment {
    int code = 0;
    int kind = 0;
    int linkValue = 0;
    int incomeKind = 0;
};

struct ModelAsset {
    int id = 0;
    int kind = 0;  // 9 deferred asset
    int acquiredOn = 0;
    std::int64_t amount = 0;
    int incomeKind = 0;
};

// A return saved in the accounting application: figures by the name of the
// element they feed, and the refund statement's codes and sixteen details.
struct ModelSavedReturn {
    std::vector<std::pair<std::string, std::int64_t>> figures;
    int refundBasisK = 0;
    int refundBasisH = 0;
    int refundAssetBasisH = 0;
    std::int64_t refundDetails[16] = {};
};

struct ModelCompany {
    std::uint64_t seed = 0;
    int periodFrom = 0;
    int periodTo = 0;
    int interim = 0;
    int entityKind = 0;
    int incomeCategory = 0;
    int taxClass = 2;
    int rounding = 0;
    int deductionMethod = 0;
    int mainBusinessType = 0;
    int taxInclusive = 0;
    int rateCount = 4;  // rate records the settings report
    // The range the user chose: calendar month numbers, as in the dialog.
    int startMonth = 0;
    int endMonth = 0;
    std::vector<ModelAccount> accounts;
    std::vector<ModelDepartment> departments;
    std::vector<ModelLine> lines;
    std::vector<ModelAsset> assets;
    // The same rows stored once more under another data.
    bool otherData = false;
    bool hasSavedReturn = false;
    ModelSavedReturn savedReturn;
};

// The data identifier the company is stored under.
inline constexpr const char* kModelDataId = "M1";
inline constexpr const char* kOtherDataId = "M0";

// A company drawn from the seed; the same seed gives the same company.
ModelCompany GenerateCompany(std::uint64_t seed);

// The names of the figures a saved return holds: every amount element of the
// rate groups that saved-return mode fills, each name once.
const std::vector<std::string>& SavedFigureNames();

// The rows of the company as SQL INSERTs for a ledger made by
// `mizunara ledger create` (user U1 selects data number 1).
std::string CompanySql(const ModelCompany& company);

}  // namespace modeltest
