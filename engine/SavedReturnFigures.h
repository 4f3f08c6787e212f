// The money figures of the saved consumption-tax return, by the name of the
// report element each one feeds, and their slots in StSaveTaxInfo. One
// table, in the order of the report's groups: names ending in 5 or 3 take
// the next slot of OldRateFigures, names ending in 8 the next slot of
// Rate8Figures; "RefundDetail1".."RefundDetail16" are the sixteen refund
// statement amounts. A figure that feeds elements of two groups is listed
// once. The ledger fills the record through this table and the report
// reads it through the same table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/StSaveTaxInfo.h"

namespace engine {

// Names which array of StSaveTaxInfo holds a figure, so that one slot number can index three
// arrays of different meaning.
enum class FigureBlock : std::uint8_t {
    OldRate,       // StSaveTaxInfo::OldRateFigures
    Rate8,         // StSaveTaxInfo::Rate8Figures
    RefundDetail,  // StSaveTaxInfo::RefundDetail
};

// One table entry: slot is the index into the array that block picks, assigned by BuildTable from
// the name's position in kNames, never written by hand.
struct SavedReturnFigure {
    std::string_view name;  // element name (ASCII)
    FigureBlock block;
    std::uint16_t slot;     // index into the block
};

namespace figures_detail {

// Position matters: BuildTable hands out slots in this order, so inserting, removing or moving a
// name shifts the slot of every later name in the same block. Because the ledger fills the record
// and the report reads it through this same table, both sides shift together. The count asserts at
// the end fail when the number of names per block changes.
inline constexpr std::string_view kNames[] = {
    // Sales, general taxation.
    "KAZEIURIAGEZEINUKI8", "KAZEIURIAGEZEINUKI5", "KAZEIURIAGEZEINUKI3",
    "KAZEIURIAGEZEIGAKU8", "KAZEIURIAGEZEIGAKU5", "KAZEIURIAGEZEIGAKU3",
    "KAZEIURIAGEZEIKOMI8", "KAZEIURIAGEZEIKOMI5", "KAZEIURIAGEZEIKOMI3",
    "MENZEIURIAGEZEINUKI8", "MENZEIURIAGEZEINUKI5", "MENZEIURIAGEZEINUKI3",
    "HIKAZEIURIAGEYUUKAZEINUKI8", "HIKAZEIURIAGEYUUKAZEINUKI5", "HIKAZEIURIAGEYUUKAZEINUKI3",
    "HIKAZEIURIAGEYUUKAIGAIZEINUKI8", "HIKAZEIURIAGEYUUKAIGAIZEINUKI5", "HIKAZEIURIAGEYUUKAIGAIZEINUKI3",
    "HIKAZEISHISANYUSHUTSUZEINUKI8", "HIKAZEISHISANYUSHUTSUZEINUKI5", "HIKAZEISHISANYUSHUTSUZEINUKI3",
    "KAZEIURIAGEHENKANZEINUKI8", "KAZEIURIAGEHENKANZEINUKI5", "KAZEIURIAGEHENKANZEINUKI3",
    "KAZEIURIAGEHENKANZEIGAKU8", "KAZEIURIAGEHENKANZEIGAKU5", "KAZEIURIAGEHENKANZEIGAKU3",
    "KAZEIURIAGEHENKANZEIKOMI8", "KAZEIURIAGEHENKANZEIKOMI5", "KAZEIURIAGEHENKANZEIKOMI3",
    "MENZEIURIAGEHENKANZEINUKI8", "MENZEIURIAGEHENKANZEINUKI5", "MENZEIURIAGEHENKANZEINUKI3",
    "HIKAZEIURIAGEHENKANZEINUKI8", "HIKAZEIURIAGEHENKANZEINUKI5", "HIKAZEIURIAGEHENKANZEINUKI3",
    // Purchases, general taxation (specific taxable purchases at 8 % only, local import tax at 8 % and 5 %).
    "SHIIREKAZEIZEINUKI8", "SHIIREKAZEIZEINUKI5", "SHIIREKAZEIZEINUKI3",
    "SHIIREKAZEIZEIGAKU8", "SHIIREKAZEIZEIGAKU5", "SHIIREKAZEIZEIGAKU3",
    "SHIIREKAZEIZEIKOMI8", "SHIIREKAZEIZEIKOMI5", "SHIIREKAZEIZEIKOMI3",
    "SHIIREHIKAZEIZEINUKI8", "SHIIREHIKAZEIZEINUKI5", "SHIIREHIKAZEIZEINUKI3",
    "SHIIREHIKAZEIZEIGAKU8", "SHIIREHIKAZEIZEIGAKU5", "SHIIREHIKAZEIZEIGAKU3",
    "SHIIREHIKAZEIZEIKOMI8", "SHIIREHIKAZEIZEIKOMI5", "SHIIREHIKAZEIZEIKOMI3",
    "SHIIREKYOTUUZEINUKI8", "SHIIREKYOTUUZEINUKI5", "SHIIREKYOTUUZEINUKI3",
    "SHIIREKYOTUUZEIGAKU8", "SHIIREKYOTUUZEIGAKU5", "SHIIREKYOTUUZEIGAKU3",
    "SHIIREKYOTUUZEIKOMI8", "SHIIREKYOTUUZEIKOMI5", "SHIIREKYOTUUZEIKOMI3",
    "TOKUTEISHIIREKAZEIZEINUKI8",
    "TOKUTEISHIIREHIKAZEIZEINUKI8",
    "TOKUTEISHIIREKYOTUUZEINUKI8",
    "YUNYUSHIIREKAZEIZEIGAKU8", "YUNYUSHIIREKAZEIZEIGAKU5", "YUNYUSHIIREKAZEIZEIGAKU3",
    "YUNYUSHIIREHIKAZEIZEIGAKU8", "YUNYUSHIIREHIKAZEIZEIGAKU5", "YUNYUSHIIREHIKAZEIZEIGAKU3",
    "YUNYUSHIIREKYOTUUZEIGAKU8", "YUNYUSHIIREKYOTUUZEIGAKU5", "YUNYUSHIIREKYOTUUZEIGAKU3",
    "YUNYUSHIIRETIHO8", "YUNYUSHIIRETIHO5",
    "SHIIREHENKANKAZEIZEINUKI8", "SHIIREHENKANKAZEIZEINUKI5", "SHIIREHENKANKAZEIZEINUKI3",
    "SHIIREHENKANKAZEIZEIGAKU8", "SHIIREHENKANKAZEIZEIGAKU5", "SHIIREHENKANKAZEIZEIGAKU3",
    "SHIIREHENKANKAZEIZEIKOMI8", "SHIIREHENKANKAZEIZEIKOMI5", "SHIIREHENKANKAZEIZEIKOMI3",
    "SHIIREHENKANHIKAZEIZEINUKI8", "SHIIREHENKANHIKAZEIZEINUKI5", "SHIIREHENKANHIKAZEIZEINUKI3",
    "SHIIREHENKANHIKAZEIZEIGAKU8", "SHIIREHENKANHIKAZEIZEIGAKU5", "SHIIREHENKANHIKAZEIZEIGAKU3",
    "SHIIREHENKANHIKAZEIZEIKOMI8", "SHIIREHENKANHIKAZEIZEIKOMI5", "SHIIREHENKANHIKAZEIZEIKOMI3",
    "SHIIREHENKANKYOTUUZEINUKI8", "SHIIREHENKANKYOTUUZEINUKI5", "SHIIREHENKANKYOTUUZEINUKI3",
    "SHIIREHENKANKYOTUUZEIGAKU8", "SHIIREHENKANKYOTUUZEIGAKU5", "SHIIREHENKANKYOTUUZEIGAKU3",
    "SHIIREHENKANKYOTUUZEIKOMI8", "SHIIREHENKANKYOTUUZEIKOMI5", "SHIIREHENKANKYOTUUZEIKOMI3",
    "TOKUTEISHIIREHENKANKAZEIZEINUKI8",
    "TOKUTEISHIIREHENKANHIKAZEIZEINUKI8",
    "TOKUTEISHIIREHENKANKYOTUUZEINUKI8",
    "YUNYUHENKANKAZEIZEIGAKU8", "YUNYUHENKANKAZEIZEIGAKU5", "YUNYUHENKANKAZEIZEIGAKU3",
    "YUNYUHENKANHIKAZEIZEIGAKU8", "YUNYUHENKANHIKAZEIZEIGAKU5", "YUNYUHENKANHIKAZEIZEIGAKU3",
    "YUNYUHENKANKYOTUUZEIGAKU8", "YUNYUHENKANKYOTUUZEIGAKU5", "YUNYUHENKANKYOTUUZEIGAKU3",
    "YUNYUHENKANTIHO8", "YUNYUHENKANTIHO5",
    // Bad debts (written in the general and the simplified groups).
    "KASHIDAOREZEINUKI8", "KASHIDAOREZEINUKI5", "KASHIDAOREZEINUKI3",
    "KASHIDAOREZEIGAKU8", "KASHIDAOREZEIGAKU5", "KASHIDAOREZEIGAKU3",
    "KASHIDAOREZEIKOMI8", "KASHIDAOREZEIKOMI5", "KASHIDAOREZEIKOMI3",
    "KASHIDAOREKAISHUZEINUKI8", "KASHIDAOREKAISHUZEINUKI5", "KASHIDAOREKAISHUZEINUKI3",
    "KASHIDAOREKAISHUZEIGAKU8", "KASHIDAOREKAISHUZEIGAKU5", "KASHIDAOREKAISHUZEIGAKU3",
    "KASHIDAOREKAISHUZEIKOMI8", "KASHIDAOREKAISHUZEIKOMI5", "KASHIDAOREKAISHUZEIKOMI3",
    // Adjustments, general taxation.
    "GIMUMENJOKAZEI8", "GIMUMENJOKAZEI5", "GIMUMENJOKAZEI3",
    "GIMUMENJOHIKAZEI8", "GIMUMENJOHIKAZEI5", "GIMUMENJOHIKAZEI3",
    "GIMUMENJOKYOTUU8", "GIMUMENJOKYOTUU5", "GIMUMENJOKYOTUU3",
    "KAZEIURIAGEWARIAIHENDO8", "KAZEIURIAGEWARIAIHENDO5", "KAZEIURIAGEWARIAIHENDO3",
    "KAZEIGYOMUYOTENYO8", "KAZEIGYOMUYOTENYO5", "KAZEIGYOMUYOTENYO3",
    // Taxable sales by business type, simplified taxation.
    "KAZEIURIAGE1SHUZEINUKI8", "KAZEIURIAGE1SHUZEINUKI5", "KAZEIURIAGE1SHUZEINUKI3",
    "KAZEIURIAGE1SHUZEIGAKU8", "KAZEIURIAGE1SHUZEIGAKU5", "KAZEIURIAGE1SHUZEIGAKU3",
    "KAZEIURIAGE1SHUZEIKOMI8", "KAZEIURIAGE1SHUZEIKOMI5", "KAZEIURIAGE1SHUZEIKOMI3",
    "KAZEIURIAGE2SHUZEINUKI8", "KAZEIURIAGE2SHUZEINUKI5", "KAZEIURIAGE2SHUZEINUKI3",
    "KAZEIURIAGE2SHUZEIGAKU8", "KAZEIURIAGE2SHUZEIGAKU5", "KAZEIURIAGE2SHUZEIGAKU3",
    "KAZEIURIAGE2SHUZEIKOMI8", "KAZEIURIAGE2SHUZEIKOMI5", "KAZEIURIAGE2SHUZEIKOMI3",
    "KAZEIURIAGE3SHUZEINUKI8", "KAZEIURIAGE3SHUZEINUKI5", "KAZEIURIAGE3SHUZEINUKI3",
    "KAZEIURIAGE3SHUZEIGAKU8", "KAZEIURIAGE3SHUZEIGAKU5", "KAZEIURIAGE3SHUZEIGAKU3",
    "KAZEIURIAGE3SHUZEIKOMI8", "KAZEIURIAGE3SHUZEIKOMI5", "KAZEIURIAGE3SHUZEIKOMI3",
    "KAZEIURIAGE4SHUZEINUKI8", "KAZEIURIAGE4SHUZEINUKI5", "KAZEIURIAGE4SHUZEINUKI3",
    "KAZEIURIAGE4SHUZEIGAKU8", "KAZEIURIAGE4SHUZEIGAKU5", "KAZEIURIAGE4SHUZEIGAKU3",
    "KAZEIURIAGE4SHUZEIKOMI8", "KAZEIURIAGE4SHUZEIKOMI5", "KAZEIURIAGE4SHUZEIKOMI3",
    "KAZEIURIAGE5SHUZEINUKI8", "KAZEIURIAGE5SHUZEINUKI5", "KAZEIURIAGE5SHUZEINUKI3",
    "KAZEIURIAGE5SHUZEIGAKU8", "KAZEIURIAGE5SHUZEIGAKU5", "KAZEIURIAGE5SHUZEIGAKU3",
    "KAZEIURIAGE5SHUZEIKOMI8", "KAZEIURIAGE5SHUZEIKOMI5", "KAZEIURIAGE5SHUZEIKOMI3",
    "KAZEIURIAGE6SHUZEINUKI8", "KAZEIURIAGE6SHUZEINUKI5", "KAZEIURIAGE6SHUZEINUKI3",
    "KAZEIURIAGE6SHUZEIGAKU8", "KAZEIURIAGE6SHUZEIGAKU5", "KAZEIURIAGE6SHUZEIGAKU3",
    "KAZEIURIAGE6SHUZEIKOMI8", "KAZEIURIAGE6SHUZEIKOMI5", "KAZEIURIAGE6SHUZEIKOMI3",
    // Returns by business type, simplified taxation.
    "KAZEIHENKAN1SHUZEINUKI8", "KAZEIHENKAN1SHUZEINUKI5", "KAZEIHENKAN1SHUZEINUKI3",
    "KAZEIHENKAN1SHUZEIGAKU8", "KAZEIHENKAN1SHUZEIGAKU5", "KAZEIHENKAN1SHUZEIGAKU3",
    "KAZEIHENKAN1SHUZEIKOMI8", "KAZEIHENKAN1SHUZEIKOMI5", "KAZEIHENKAN1SHUZEIKOMI3",
    "KAZEIHENKAN2SHUZEINUKI8", "KAZEIHENKAN2SHUZEINUKI5", "KAZEIHENKAN2SHUZEINUKI3",
    "KAZEIHENKAN2SHUZEIGAKU8", "KAZEIHENKAN2SHUZEIGAKU5", "KAZEIHENKAN2SHUZEIGAKU3",
    "KAZEIHENKAN2SHUZEIKOMI8", "KAZEIHENKAN2SHUZEIKOMI5", "KAZEIHENKAN2SHUZEIKOMI3",
    "KAZEIHENKAN3SHUZEINUKI8", "KAZEIHENKAN3SHUZEINUKI5", "KAZEIHENKAN3SHUZEINUKI3",
    "KAZEIHENKAN3SHUZEIGAKU8", "KAZEIHENKAN3SHUZEIGAKU5", "KAZEIHENKAN3SHUZEIGAKU3",
    "KAZEIHENKAN3SHUZEIKOMI8", "KAZEIHENKAN3SHUZEIKOMI5", "KAZEIHENKAN3SHUZEIKOMI3",
    "KAZEIHENKAN4SHUZEINUKI8", "KAZEIHENKAN4SHUZEINUKI5", "KAZEIHENKAN4SHUZEINUKI3",
    "KAZEIHENKAN4SHUZEIGAKU8", "KAZEIHENKAN4SHUZEIGAKU5", "KAZEIHENKAN4SHUZEIGAKU3",
    "KAZEIHENKAN4SHUZEIKOMI8", "KAZEIHENKAN4SHUZEIKOMI5", "KAZEIHENKAN4SHUZEIKOMI3",
    "KAZEIHENKAN5SHUZEINUKI8", "KAZEIHENKAN5SHUZEINUKI5", "KAZEIHENKAN5SHUZEINUKI3",
    "KAZEIHENKAN5SHUZEIGAKU8", "KAZEIHENKAN5SHUZEIGAKU5", "KAZEIHENKAN5SHUZEIGAKU3",
    "KAZEIHENKAN5SHUZEIKOMI8", "KAZEIHENKAN5SHUZEIKOMI5", "KAZEIHENKAN5SHUZEIKOMI3",
    "KAZEIHENKAN6SHUZEINUKI8", "KAZEIHENKAN6SHUZEINUKI5", "KAZEIHENKAN6SHUZEINUKI3",
    "KAZEIHENKAN6SHUZEIGAKU8", "KAZEIHENKAN6SHUZEIGAKU5", "KAZEIHENKAN6SHUZEIGAKU3",
    "KAZEIHENKAN6SHUZEIKOMI8", "KAZEIHENKAN6SHUZEIKOMI5", "KAZEIHENKAN6SHUZEIKOMI3",
    // The refund statement amounts.
    "RefundDetail1", "RefundDetail2", "RefundDetail3", "RefundDetail4",
    "RefundDetail5", "RefundDetail6", "RefundDetail7", "RefundDetail8",
    "RefundDetail9", "RefundDetail10", "RefundDetail11", "RefundDetail12",
    "RefundDetail13", "RefundDetail14", "RefundDetail15", "RefundDetail16",
};

// A name that starts with this prefix is a refund amount, and the digits after it give its number.
inline constexpr std::string_view kRefundPrefix = "RefundDetail";

// Runs only at compile time, with two running counters, one per rate block. Worked example:
// "KAZEIURIAGEZEINUKI8" takes Rate8 slot 0, "KAZEIURIAGEZEINUKI5" takes OldRate slot 0,
// "KAZEIURIAGEZEINUKI3" takes OldRate slot 1, and "KAZEIURIAGEZEIGAKU8" takes Rate8 slot 1.
consteval auto BuildTable()
{
    // Value-initialized only so the array can be built in a constant expression; the loop
    // overwrites every entry.
    std::array<SavedReturnFigure, std::size(kNames)> table{};
    std::uint16_t oldRate = 0;
    std::uint16_t rate8 = 0;
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        const std::string_view name = kNames[i];
        // The prefix test must come before the test on the last character: "RefundDetail8" ends in
        // 8, and "RefundDetail3" and "RefundDetail15" end in 3 and 5. Checked the other way round,
        // these would take rate slots.
        if (name.starts_with(kRefundPrefix)) {
            std::uint16_t number = 0;
            for (char c : name.substr(kRefundPrefix.size())) {
                // Parses the decimal digits after the prefix: for "RefundDetail16" the number goes
                // 1, then 1*10+6 = 16.
                number = static_cast<std::uint16_t>(number * 10 + (c - '0'));
            }
            // The numbers start at 1 and the slots at 0, so "RefundDetail1" gets slot 0 and
            // "RefundDetail16" gets slot 15.
            table[i] = {name, FigureBlock::RefundDetail, static_cast<std::uint16_t>(number - 1)};
        } else if (name.back() == '8') {
            // The post-increment stores the current count as the slot and then advances it, so the
            // n-th name ending in 8 gets slot n-1.
            table[i] = {name, FigureBlock::Rate8, rate8++};
        } else {
            // Every name that neither starts with the refund prefix nor ends in 8 lands here, not
            // only names ending in 5 or 3.
            table[i] = {name, FigureBlock::OldRate, oldRate++};
        }
    }
    return table;
}

// Checks every pair of names at compile time. With a duplicate, FindSavedReturnFigure would always
// stop at the first entry, and the second entry's slot could never be found by name.
consteval bool NamesAreUnique()
{
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        for (std::size_t j = i + 1; j < std::size(kNames); ++j) {
            if (kNames[i] == kNames[j]) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace figures_detail

// Every saved-return figure, in table order.
inline constexpr auto kSavedReturnFigures = figures_detail::BuildTable();

// The figure of an element name; nullptr when no figure has that name.
constexpr const SavedReturnFigure* FindSavedReturnFigure(std::string_view name)
{
    // A linear search in table order that returns the first entry whose name matches exactly
    // (case-sensitive). For example, "KAZEIURIAGEZEIGAKU8" yields the Rate8 entry with slot 1.
    for (const SavedReturnFigure& figure : kSavedReturnFigures) {
        if (figure.name == name) {
            return &figure;
        }
    }
    return nullptr;
}

// Reads and writes a figure's slot of the record.
inline std::int64_t GetSavedFigure(const StSaveTaxInfo& info, const SavedReturnFigure& figure)
{
    // The slot indexes the array its block names; SlotsFit proves at compile time that each table
    // entry's slot lies within that array.
    switch (figure.block) {
    case FigureBlock::OldRate:
        return info.OldRateFigures[figure.slot];
    case FigureBlock::Rate8:
        return info.Rate8Figures[figure.slot];
    case FigureBlock::RefundDetail:
        return info.RefundDetail[figure.slot];
    }
    // Reached only for a block value outside the three enumerators, since each case returns.
    return 0;
}

// Writes through the same block-and-slot mapping that GetSavedFigure reads, so any figure set here
// reads back unchanged under the same entry.
inline void SetSavedFigure(StSaveTaxInfo& info, const SavedReturnFigure& figure, std::int64_t value)
{
    switch (figure.block) {
    case FigureBlock::OldRate:
        info.OldRateFigures[figure.slot] = value;
        break;
    case FigureBlock::Rate8:
        info.Rate8Figures[figure.slot] = value;
        break;
    case FigureBlock::RefundDetail:
        info.RefundDetail[figure.slot] = value;
        break;
    }
}

// The figure of an element name in the record; nullopt for an unknown name.
inline std::optional<std::int64_t> SavedFigure(const StSaveTaxInfo& info, std::string_view name)
{
    // An unknown name gives nullopt rather than 0, so a caller can tell a misspelt element from a
    // figure that is stored as zero.
    const SavedReturnFigure* figure = FindSavedReturnFigure(name);
    if (figure == nullptr) {
        return std::nullopt;
    }
    return GetSavedFigure(info, *figure);
}

namespace figures_detail {

// Counts the table entries of one block; the asserts below use it to pin the size of each block.
consteval std::size_t CountBlock(FigureBlock block)
{
    std::size_t count = 0;
    for (const SavedReturnFigure& figure : kSavedReturnFigures) {
        count += figure.block == block ? 1 : 0;
    }
    return count;
}

// Refund slots are bounded by kRefundDetails. Both rate blocks share kFigureSlots, so each of them
// may use up to that many slots.
consteval bool SlotsFit()
{
    for (const SavedReturnFigure& figure : kSavedReturnFigures) {
        const std::size_t limit = figure.block == FigureBlock::RefundDetail ? StSaveTaxInfo::kRefundDetails
                                                                              : StSaveTaxInfo::kFigureSlots;
        if (figure.slot >= limit) {
            return false;
        }
    }
    return true;
}

// These checks fail the build, not the run, when kNames is edited inconsistently.
static_assert(NamesAreUnique());
static_assert(SlotsFit());
// Pins the exact number of names ending in 8, and therefore the highest Rate8 slot (90). Adding or
// removing such a name requires changing this count deliberately.
static_assert(CountBlock(FigureBlock::Rate8) == 91);
// Pins the names that take old-rate slots, which gives slots 0 to 167. A new name whose last
// character is neither 8 nor part of a refund name is counted here.
static_assert(CountBlock(FigureBlock::OldRate) == 168);
// The number of refund names must equal the record's refund array length, so the names
// "RefundDetail1" to "RefundDetail16" fill it.
static_assert(CountBlock(FigureBlock::RefundDetail) == StSaveTaxInfo::kRefundDetails);

}  // namespace figures_detail

}  // namespace engine
