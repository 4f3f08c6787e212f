// The saved consumption-tax return (15,360 bytes, byte-packed). The money
// figures lie in two blocks: those of the 5 % and 3 % rates before the
// refund-statement fields, those of the 8 % rate after them. Which figure
// sits in which slot of a block is given by the saved-return figure table.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct StSaveTaxInfo {
    static constexpr std::size_t kFigureSlots = 256;  // slots per figure block
    static constexpr std::size_t kRefundDetails = 16;

    std::uint8_t TaxMethodCode;         // 2 simplified taxation, 1 otherwise
    std::uint8_t DeductionMethodCode;   // 1 individual correspondence, 2 lump-sum proportional
    std::uint8_t SalesTaxCalcCode;
    std::uint8_t PurchaseTaxCalcCode;
    std::uint8_t TransitionalCode;
    std::int32_t AccPeriodFrom;         // yyyymmdd; 0 makes the record unusable
    std::int32_t AccPeriodTo;
    std::int32_t TaxPeriodFrom;
    std::int32_t TaxPeriodTo;
    std::int32_t RangeFrom;             // a date in the first month of the saved range
    std::int32_t RangeTo;               // a date in the last month of the saved range
    std::uint8_t InterimSettlementCode; // interim settlement setting + 1
    std::int64_t OldRateFigures[kFigureSlots];  // 5 % and 3 % figures, 1/10000 yen
    std::uint8_t RefundBasisK;
    std::uint8_t RefundBasisH;
    std::uint8_t RefundAssetBasisH;
    std::int64_t RefundDetail[kRefundDetails];  // 1/10000 yen
    std::int64_t Rate8Figures[kFigureSlots];    // 8 % figures, 1/10000 yen
    std::uint8_t reserved[15360 - 4257];
};

#pragma pack(pop)

static_assert(sizeof(StSaveTaxInfo) == 15360);
static_assert(offsetof(StSaveTaxInfo, AccPeriodFrom) == 5);
static_assert(offsetof(StSaveTaxInfo, RangeTo) == 25);
static_assert(offsetof(StSaveTaxInfo, InterimSettlementCode) == 29);
static_assert(offsetof(StSaveTaxInfo, OldRateFigures) == 30);
static_assert(offsetof(StSaveTaxInfo, RefundBasisK) == 2078);
static_assert(offsetof(StSaveTaxInfo, RefundDetail) == 2081);
static_assert(offsetof(StSaveTaxInfo, Rate8Figures) == 2209);
