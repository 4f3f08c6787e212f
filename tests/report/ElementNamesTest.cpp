// The table of dialog labels and element names: its size, its texts at known
// positions, and the regularities the section writers compute entries from.
#include "report/ElementNames.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/Cp932.h"
#include "tests/support/TestSupport.h"

namespace {

using report::ElementName;
using report::FindElementName;
using report::kElementNameCount;
using testsupport::U8;

// Rate suffixes in slot order: slot 0 is 8 %, slot 1 is 5 %, slot 2 is 3 %, which is how the tests
// below index them.
const char kRateSuffix[3] = {'8', '5', '3'};

// Every index from 0 to 364 has a non-empty text, while -1 and 365 return an empty string rather
// than reading outside the table.
TEST(ElementNames, TableHas365TextsAndNothingOutside)
{
    EXPECT_EQ(kElementNameCount, 365);
    for (int i = 0; i < kElementNameCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(std::string(ElementName(i)), "");
    }
    EXPECT_STREQ(ElementName(-1), "");
    EXPECT_STREQ(ElementName(kElementNameCount), "");
}

TEST(ElementNames, DialogLabelsAreShiftJis)
{
    // Indexes 0 to 13 are dialog labels stored as code page 932 bytes; each is compared after
    // conversion to UTF-8.
    const char8_t* const labels[] = {
        u8"免税", u8"簡易課税", u8"原則課税", u8"主となる事業分類", u8"課税仕入控除",
        u8"個別対応方式", u8"一括比例配分方式", u8"指定なし", u8"第一種事業 卸売業",
        u8"第二種事業 小売業", u8"第三種事業 製造業", u8"第四種事業 その他",
        u8"第五種事業 サービス業", u8"第六種事業 不動産業",
    };
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cp932::ToUtf8(ElementName(i)), U8(labels[i]));
    }
    // Checks the stored bytes of the exempt label directly as well, not only after conversion.
    EXPECT_STREQ(ElementName(report::kLabelExempt), "\x96\xc6\x90\xc5");
}

// Spot checks across the table. Some names occur twice: KESSANZEIKUBUN at 182 and 198, and the
// bad-debt names at 149 to 166 again at 347 to 364.
TEST(ElementNames, NamesAtKnownPositions)
{
    const struct {
        int index;
        const char* name;
    } cases[] = {
        {14, "GYOUMUPREFIX"},
        {19, "PROGRAMVER"},
        {20, "KOMONSAKINAME"},
        {27, "SHIIREZEIGAKUKEISAN"},
        {28, "KAZEIURIAGEZEINUKI8"},
        {40, "HIKAZEISHISANHENKANZEINUKI8"},
        {54, "KAZEIURIAGEZEINUKI3"},
        {76, "TOKUTEISHIIREKAZEIZEINUKI8"},
        {82, "YUNYUSHIIRETIHO8"},
        {98, "YUNYUHENKANTIHO8"},
        {111, "YUNYUSHIIRETIHO5"},
        {124, "YUNYUHENKANTIHO5"},
        {137, "SHIIREHENKANKAZEIZEINUKI3"},
        {148, "YUNYUHENKANKYOTUUZEIGAKU3"},
        {149, "KASHIDAOREZEINUKI8"},
        {166, "KASHIDAOREKAISHUZEIKOMI3"},
        {167, "GIMUMENJOKAZEI8"},
        {181, "KAZEIGYOMUYOTENYO3"},
        {182, "KESSANZEIKUBUN"},
        {197, "SONOTASISAN2"},
        {198, "KESSANZEIKUBUN"},
        {214, "SONOTAKOTEISHISAN2"},
        {215, "KAZEIURIAGE1SHUZEINUKI8"},
        {236, "MENZEIURIAGEZEINUKI8"},
        {280, "MENZEIURIAGEZEINUKI3"},
        {281, "KAZEIHENKAN1SHUZEINUKI8"},
        {302, "MENZEIURIAGEHENKANZEINUKI8"},
        {346, "MENZEIURIAGEHENKANZEINUKI3"},
        {347, "KASHIDAOREZEINUKI8"},
        {364, "KASHIDAOREKAISHUZEIKOMI3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_STREQ(ElementName(c.index), c.name);
    }
}

// DataGroups lists 23 groups in the order DATA writes them. The first 21 are rate groups in
// triples of 8 %, 5 % and 3 %. The counts add up to every name from kSalesNames[0] to the end of
// the table.
TEST(ElementNames, DataGroupsCoverTheTableInFileOrder)
{
    const auto groups = report::DataGroups();
    ASSERT_EQ(groups.size(), 23u);
    const char* const order[] = {"D020110", "D020111", "D020112", "D020120", "D020121", "D020122",
                                 "D020130", "D020131", "D020132", "D02200",  "D02201",  "D02202",
                                 "D020210", "D020211", "D020212", "D020220", "D020221", "D020222",
                                 "D020230", "D020231", "D020232", "KANPUH",  "KANPUK"};
    int covered = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        SCOPED_TRACE(order[g]);
        EXPECT_STREQ(groups[g].name, order[g]);
        covered += groups[g].count;
        // Every rate group's names end with the group's rate.
        if (g < 21) {
            // g % 3 gives the slot because the rate groups come in triples ordered 8, 5, 3.
            const char suffix = kRateSuffix[g % 3];
            for (int i = groups[g].firstName; i < groups[g].firstName + groups[g].count; ++i) {
                const std::string name = ElementName(i);
                EXPECT_EQ(name.back(), suffix) << name;
            }
        }
    }
    // Everything before kSalesNames[0] lies outside the data groups.
    EXPECT_EQ(covered, kElementNameCount - report::kSalesNames[0]);
    EXPECT_EQ(groups[12].firstName, report::kBusinessSalesNames[0]);
    EXPECT_EQ(groups[21].firstName, report::kRefundCorporateNames);
}

// Each business-type name is computed from base + kBusinessTypeStride * (k - 1) + j. For example,
// slot 1 with k = 2 and j = 1 is kBusinessSalesNames[1] + stride + 1, named
// KAZEIURIAGE2SHUZEIGAKU5.
TEST(ElementNames, BusinessTypeGroupsFollowTheirPattern)
{
    const char* const kinds[3] = {"ZEINUKI", "ZEIGAKU", "ZEIKOMI"};
    for (int slot = 0; slot < 3; ++slot) {
        const std::string r(1, kRateSuffix[slot]);
        for (int k = 1; k <= 6; ++k) {
            for (int j = 0; j < 3; ++j) {
                const int offset = report::kBusinessTypeStride * (k - 1) + j;
                EXPECT_EQ(ElementName(report::kBusinessSalesNames[slot] + offset),
                          "KAZEIURIAGE" + std::to_string(k) + "SHU" + kinds[j] + r);
                EXPECT_EQ(ElementName(report::kBusinessReturnNames[slot] + offset),
                          "KAZEIHENKAN" + std::to_string(k) + "SHU" + kinds[j] + r);
            }
        }
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(ElementName(report::kBusinessSalesNames[slot] + report::kBusinessTypeZeroOffset + j),
                      std::string("KAZEIURIAGEZERO") + kinds[j] + r);
            EXPECT_EQ(ElementName(report::kBusinessReturnNames[slot] + report::kBusinessTypeZeroOffset + j),
                      std::string("KAZEIHENKANZERO") + kinds[j] + r);
        }
        EXPECT_EQ(ElementName(report::kBusinessSalesNames[slot] + report::kBusinessTypeExemptOffset),
                  "MENZEIURIAGEZEINUKI" + r);
        EXPECT_EQ(ElementName(report::kBusinessReturnNames[slot] + report::kBusinessTypeExemptOffset),
                  "MENZEIURIAGEHENKANZEINUKI" + r);
    }
    // The second bad-debt copy repeats the first.
    for (int i = 0; i < 18; ++i)
        EXPECT_STREQ(ElementName(report::kBadDebtCopyNames[0] + i), ElementName(report::kBadDebtNames[0] + i));
}

// A name occurs once, except where the format repeats it on purpose.
TEST(ElementNames, NamesAreUniqueApartFromIntendedRepeats)
{
    // FindElementName returns the first index holding a text, so any i it does not return is a
    // repeat of an earlier name.
    for (int i = report::kSystemNames; i < kElementNameCount; ++i) {
        const int first = FindElementName(ElementName(i));
        if (first == i)
            continue;
        SCOPED_TRACE(ElementName(i));
        const bool kanpuk = i == report::kRefundIndividualNames;
        // Every index from the start of the second bad-debt copy to the end of the table counts as
        // an allowed repeat.
        const bool badDebtCopy = i >= report::kBadDebtCopyNames[0];
        bool exemptSales = false;
        for (int slot = 0; slot < 3; ++slot) {
            exemptSales = exemptSales || i == report::kBusinessSalesNames[slot] + report::kBusinessTypeExemptOffset ||
                          i == report::kBusinessReturnNames[slot] + report::kBusinessTypeExemptOffset;
        }
        EXPECT_TRUE(kanpuk || badDebtCopy || exemptSales) << "index " << i << " repeats " << first;
    }
}

// The optional second argument is the index the search starts at. Searching from 183 skips 182 and
// finds 198; searching from 199 finds nothing and gives -1.
TEST(ElementNames, FindElementName)
{
    EXPECT_EQ(FindElementName("KESSANZEIKUBUN"), 182);
    EXPECT_EQ(FindElementName("KESSANZEIKUBUN", 183), 198);
    EXPECT_EQ(FindElementName("KASHIDAOREZEINUKI8", report::kBusinessSalesNames[0]), 347);
    EXPECT_EQ(FindElementName(ElementName(report::kLabelGeneral)), 2);
    EXPECT_EQ(FindElementName("REPORT"), -1);
    EXPECT_EQ(FindElementName("KESSANZEIKUBUN", 199), -1);
}

}  // namespace
