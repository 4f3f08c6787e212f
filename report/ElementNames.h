// The one table of the report's texts: the fourteen dialog label texts
// (indexes 0 to 13) followed by the report's element names, 365 texts in
// all, code page 932. Section writers address names by index: the first
// index of a group plus the position of the element in the group.
#pragma once

#include <span>
#include <string_view>

namespace report {

constexpr int kElementNameCount = 365;

// Dialog label vocabulary, indexes into the table.
enum LabelText : int {
    kLabelExempt = 0,              // "免税"
    kLabelSimplified = 1,          // "簡易課税"
    kLabelGeneral = 2,             // "原則課税"
    kLabelMainBusinessType = 3,    // "主となる事業分類"
    kLabelPurchaseDeduction = 4,   // "課税仕入控除"
    kLabelIndividualMethod = 5,    // "個別対応方式"
    kLabelLumpSumMethod = 6,       // "一括比例配分方式"
    kLabelNoBusinessType = 7,      // "指定なし"
    kLabelBusinessType1 = 8,       // "第一種事業 卸売業" .. index 13 "第六種事業 不動産業"
};

// First index of each run of names. The SYSTEM and BASIC values, and the
// two refund-statement groups, exist once.
constexpr int kSystemNames = 14;             // 6 names, GYOUMUPREFIX .. PROGRAMVER
constexpr int kBasicNames = 20;              // 8 names, KOMONSAKINAME .. SHIIREZEIGAKUKEISAN
constexpr int kRefundCorporateNames = 182;   // KANPUH, 16 names
constexpr int kRefundIndividualNames = 198;  // KANPUK, 17 names

// First index of the rate groups, by rate slot: 0 is 8 %, 1 is 5 %, 2 is 3 %.
inline constexpr int kSalesNames[3] = {28, 41, 54};              // D020110..D020112, 13 each
inline constexpr int kPurchaseNames[3] = {67, 99, 125};          // D020120..D020122, 32, 26, 24
inline constexpr int kBadDebtNames[3] = {149, 155, 161};         // D020130..D020132, 6 each
inline constexpr int kAdjustmentNames[3] = {167, 172, 177};      // D02200..D02202, 5 each
inline constexpr int kBusinessSalesNames[3] = {215, 237, 259};   // D020210..D020212, 22 each
inline constexpr int kBusinessReturnNames[3] = {281, 303, 325};  // D020220..D020222, 22 each
inline constexpr int kBadDebtCopyNames[3] = {347, 353, 359};     // D020230..D020232, 6 each

// Inside a business-type group: business type k (1..6) has its amount
// without tax, tax and amount with tax at 3 * (k - 1) + 0, 1, 2; then follow
// the three ZERO names and the tax-exempt sales name.
constexpr int kBusinessTypeStride = 3;
constexpr int kBusinessTypeZeroOffset = 18;
constexpr int kBusinessTypeExemptOffset = 21;

// A group of the DATA section: its element name and its run in the table.
struct DataGroup {
    const char* name;  // "D020110" .. "KANPUK"
    int firstName;     // index of its first element name
    int count;         // number of its elements
};

// The 23 groups of DATA in file order (the 21 rate groups, KANPUH, KANPUK).
std::span<const DataGroup> DataGroups();

// The text at index 0..364; an empty text for an index outside the table.
const char* ElementName(int index);

// The first index at or after from whose text equals name, or -1.
int FindElementName(std::string_view name, int from = 0);

}  // namespace report
