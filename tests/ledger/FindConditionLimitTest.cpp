// Condition lists whose groups share nested lists: each group reads its list
// again, so the entries read out are bounded rather than left to multiply.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/StFINDINFO.h"
#include "ledger/FindCondition.h"

namespace {

// Levels of `width` groups, every group of a level pointing to the next
// level, over one month condition: width^levels month entries once read out.
std::vector<StFINDINFO> SharedGroups(int levels, int width)
{
    std::vector<StFINDINFO> buffer(static_cast<std::size_t>(levels * width + 1));
    std::memset(buffer.data(), 0, buffer.size() * sizeof(StFINDINFO));
    StFINDINFO& leaf = buffer.back();
    leaf.nItem = engine::kItemMonth;
    leaf.nCompare = engine::kCompareEqual;
    leaf.nValueKind = engine::kValueMonthIndex;
    leaf.nValue = 1;
    for (int level = 0; level < levels; ++level) {
        StFINDINFO* next = level + 1 < levels ? &buffer[static_cast<std::size_t>((level + 1) * width)] : &leaf;
        for (int i = 0; i < width; ++i) {
            StFINDINFO& group = buffer[static_cast<std::size_t>(level * width + i)];
            group.nItem = engine::kItemGroup;
            group.pNestedList = next;
            group.nLink = i + 1 < width ? engine::kLinkOr : engine::kLinkEnd;
        }
    }
    return buffer;
}

TEST(FindConditionLimit, SharedNestedListsAreReadOutWithinABound)
{
    const struct {
        const char* name;
        int levels, width;
        bool accepted;
    } cases[] = {
        {"a few shared groups are read", 3, 4, true},
        {"groups multiplying past the bound are refused", 6, 8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<StFINDINFO> buffer = SharedGroups(c.levels, c.width);
        ledger::FindCondition condition;
        const int code = condition.Read(buffer.data(), {engine::kItemMonth});
        EXPECT_EQ(code == 0, c.accepted) << code;
    }
}

}  // namespace
