// The engine's consumption-tax summation records: the per-rate totals, the
// per-rate and per-business-type totals and the per-account tax summary.
// Byte-packed, little-endian; sizes and read offsets are checked. Amounts
// are signed 64-bit counts of 1/10000 yen; "Zeinuki" is tax excluded,
// "Zeigaku" the tax, "Zeikomi" tax included.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Totals of one tax rate (496 bytes). The reserved ranges are the engine's.
struct StTAXREPORTRATEINFO {
    std::uint32_t rate;                        // hundredths of a percent: 800, 500, 300
    std::uint8_t reserved4[4];
    std::int64_t kazeiUriageZeinuki;           // taxable sales
    std::int64_t kazeiUriageZeigaku;
    std::int64_t kazeiUriageZeikomi;
    std::int64_t hikazeiUriageYuuka;           // transfer of securities (5 % of the amount)
    std::int64_t menzeiUriage;                 // export-exempt sales
    std::int64_t hikazeiUriageYuukaIgai;       // non-taxable sales other than securities
    std::int64_t hikazeiShisanYushutsu;        // export of non-taxable assets
    std::int64_t kazeiUriageHenkanZeinuki;     // returns and discounts of taxable sales
    std::int64_t kazeiUriageHenkanZeigaku;
    std::int64_t kazeiUriageHenkanZeikomi;
    std::int64_t hikazeiUriageHenkan;          // returns of non-taxable sales
    std::int64_t menzeiUriageHenkan;           // returns of exempt sales
    std::int64_t shiireKazeiZeinuki;           // purchases for taxable sales
    std::int64_t shiireKazeiZeigaku;
    std::int64_t shiireKazeiZeikomi;
    std::int64_t shiireHikazeiZeinuki;         // purchases for non-taxable sales
    std::int64_t shiireHikazeiZeigaku;
    std::int64_t shiireHikazeiZeikomi;
    std::int64_t shiireKyotuuZeinuki;          // purchases common to both
    std::int64_t shiireKyotuuZeigaku;
    std::int64_t shiireKyotuuZeikomi;
    std::uint8_t reserved176[8];
    std::int64_t yunyuShiireKazeiZeigaku;      // national tax on imports, for taxable sales
    std::uint8_t reserved192[16];
    std::int64_t yunyuShiireHikazeiZeigaku;    // the same, for non-taxable sales
    std::uint8_t reserved216[16];
    std::int64_t yunyuShiireKyotuuZeigaku;     // the same, common
    std::uint8_t reserved240[16];
    std::int64_t shiireHenkanKazeiZeinuki;     // returns of purchases for taxable sales
    std::int64_t shiireHenkanKazeiZeigaku;
    std::int64_t shiireHenkanKazeiZeikomi;
    std::int64_t shiireHenkanHikazeiZeinuki;   // returns of purchases for non-taxable sales
    std::int64_t shiireHenkanHikazeiZeigaku;
    std::int64_t shiireHenkanHikazeiZeikomi;
    std::int64_t shiireHenkanKyotuuZeinuki;    // returns of common purchases
    std::int64_t shiireHenkanKyotuuZeigaku;
    std::int64_t shiireHenkanKyotuuZeikomi;
    std::uint8_t reserved328[8];
    std::int64_t yunyuHenkanKazeiZeigaku;      // refunded national import tax, taxable
    std::uint8_t reserved344[16];
    std::int64_t yunyuHenkanHikazeiZeigaku;    // the same, non-taxable
    std::uint8_t reserved368[16];
    std::int64_t yunyuHenkanKyotuuZeigaku;     // the same, common
    std::uint8_t reserved392[8];
    std::int64_t kashidaoreZeinuki;            // bad debts
    std::int64_t kashidaoreZeigaku;
    std::int64_t kashidaoreZeikomi;
    std::int64_t kashidaoreKaishuZeinuki;      // collections of bad debts written off earlier
    std::int64_t kashidaoreKaishuZeigaku;
    std::int64_t kashidaoreKaishuZeikomi;
    std::uint8_t reserved448[28];
    std::int64_t yunyuShiireTiho;              // local consumption tax on imports
    std::int64_t yunyuHenkanTiho;              // refunded local consumption tax on imports
    std::uint8_t reserved492[4];
};

// Totals of one business type at one rate (63 bytes). The amounts run
// tax included, tax, tax excluded.
struct StTAXREPORTBUSINESSTYPEINFO {
    std::uint32_t rate;                        // the rate of the slot
    std::uint8_t businessType;                 // 1 to 6
    std::uint8_t reserved5[2];
    std::int64_t uriageZeikomi;                // taxable sales of this business type
    std::int64_t uriageZeigaku;
    std::int64_t uriageZeinuki;
    std::int64_t henkanZeikomi;                // returns of these sales
    std::int64_t henkanZeigaku;
    std::int64_t henkanZeinuki;
    std::uint8_t reserved55[8];
};

// Tax summary of one account at the requested rate (826 bytes).
struct StTAXSUMINFO {
    char szKamokuCode[16];                     // account code, NUL-terminated (as in StKAMOKUINFO)
    std::uint8_t reserved16[582];
    std::int64_t sumAmount;                    // 598: the account's summary amount, 1/10000 yen
    std::uint8_t reserved606[220];
};

#pragma pack(pop)

static_assert(sizeof(StTAXREPORTRATEINFO) == 496);
static_assert(offsetof(StTAXREPORTRATEINFO, rate) == 0);
static_assert(offsetof(StTAXREPORTRATEINFO, kazeiUriageZeinuki) == 8);
static_assert(offsetof(StTAXREPORTRATEINFO, kazeiUriageZeigaku) == 16);
static_assert(offsetof(StTAXREPORTRATEINFO, kazeiUriageZeikomi) == 24);
static_assert(offsetof(StTAXREPORTRATEINFO, hikazeiUriageYuuka) == 32);
static_assert(offsetof(StTAXREPORTRATEINFO, menzeiUriage) == 40);
static_assert(offsetof(StTAXREPORTRATEINFO, hikazeiUriageYuukaIgai) == 48);
static_assert(offsetof(StTAXREPORTRATEINFO, hikazeiShisanYushutsu) == 56);
static_assert(offsetof(StTAXREPORTRATEINFO, kazeiUriageHenkanZeinuki) == 64);
static_assert(offsetof(StTAXREPORTRATEINFO, kazeiUriageHenkanZeigaku) == 72);
static_assert(offsetof(StTAXREPORTRATEINFO, kazeiUriageHenkanZeikomi) == 80);
static_assert(offsetof(StTAXREPORTRATEINFO, hikazeiUriageHenkan) == 88);
static_assert(offsetof(StTAXREPORTRATEINFO, menzeiUriageHenkan) == 96);
static_assert(offsetof(StTAXREPORTRATEINFO, shiireKazeiZeinuki) == 104);
static_assert(offsetof(StTAXREPORTRATEINFO, shiireKazeiZeigaku) == 112);
static_assert(offsetof(StTAXREPORTRATEINFO, shiireKazeiZeikomi) == 120);
static_assert(offsetof(StTAXREPORTRATEINFO, shiireHikazeiZeinuki) == 128);
static_assert(offsetof(StTAXREPORTRATEINFO, shiireHikazeiZeigaku) == 136);
static_assert(offsetof(StTAXREPORTRATEINFO, shiireHikazeiZeikomi) == 144);
static_assert(offsetof(StTAXREPORTRATEINFO, shiireKyotuuZeinuki) == 152);
static_assert(offsetof(StTAXREPORTRATEINFO, shiireKyotuuZeigaku) == 160);
static_assert(offsetof(StTAXREPORTRATEINFO, shiireKyotuuZeikomi) == 168);
static_assert(offsetof(StTAXREPORTRATEINFO, yunyuShiireKazeiZeigaku) == 184);
static_assert(offsetof(StTAXREPORTRATEINFO, yunyuShiireHikazeiZeigaku) == 208);
static_assert(offsetof(StTAXREPORTRATEINFO, yunyuShiireKyotuuZeigaku) == 232);
static_assert(offsetof(StTAXREPORTRATEINFO, shiireHenkanKazeiZeinuki) == 256);
static_assert(offsetof(StTAXREPORTRATEINFO, shiireHenkanKazeiZeigaku) == 264);
static_assert(offsetof(StTAXREPORTRATEINFO, shiireHenkanKazeiZeikomi) == 272);
static_assert(offsetof(StTAXREPORTRATEINFO, shiireHenkanHikazeiZeinuki) == 280);
static_assert(offsetof(StTAXREPORTRATEINFO, shiireHenkanHikazeiZeigaku) == 288);
static_assert(offsetof(StTAXREPORTRATEINFO, shiireHenkanHikazeiZeikomi) == 296);
static_assert(offsetof(StTAXREPORTRATEINFO, shiireHenkanKyotuuZeinuki) == 304);
static_assert(offsetof(StTAXREPORTRATEINFO, shiireHenkanKyotuuZeigaku) == 312);
static_assert(offsetof(StTAXREPORTRATEINFO, shiireHenkanKyotuuZeikomi) == 320);
static_assert(offsetof(StTAXREPORTRATEINFO, yunyuHenkanKazeiZeigaku) == 336);
static_assert(offsetof(StTAXREPORTRATEINFO, yunyuHenkanHikazeiZeigaku) == 360);
static_assert(offsetof(StTAXREPORTRATEINFO, yunyuHenkanKyotuuZeigaku) == 384);
static_assert(offsetof(StTAXREPORTRATEINFO, kashidaoreZeinuki) == 400);
static_assert(offsetof(StTAXREPORTRATEINFO, kashidaoreZeigaku) == 408);
static_assert(offsetof(StTAXREPORTRATEINFO, kashidaoreZeikomi) == 416);
static_assert(offsetof(StTAXREPORTRATEINFO, kashidaoreKaishuZeinuki) == 424);
static_assert(offsetof(StTAXREPORTRATEINFO, kashidaoreKaishuZeigaku) == 432);
static_assert(offsetof(StTAXREPORTRATEINFO, kashidaoreKaishuZeikomi) == 440);
static_assert(offsetof(StTAXREPORTRATEINFO, yunyuShiireTiho) == 476);
static_assert(offsetof(StTAXREPORTRATEINFO, yunyuHenkanTiho) == 484);

static_assert(sizeof(StTAXREPORTBUSINESSTYPEINFO) == 63);
static_assert(offsetof(StTAXREPORTBUSINESSTYPEINFO, businessType) == 4);
static_assert(offsetof(StTAXREPORTBUSINESSTYPEINFO, uriageZeikomi) == 7);
static_assert(offsetof(StTAXREPORTBUSINESSTYPEINFO, uriageZeigaku) == 15);
static_assert(offsetof(StTAXREPORTBUSINESSTYPEINFO, uriageZeinuki) == 23);
static_assert(offsetof(StTAXREPORTBUSINESSTYPEINFO, henkanZeikomi) == 31);
static_assert(offsetof(StTAXREPORTBUSINESSTYPEINFO, henkanZeigaku) == 39);
static_assert(offsetof(StTAXREPORTBUSINESSTYPEINFO, henkanZeinuki) == 47);

static_assert(sizeof(StTAXSUMINFO) == 826);
static_assert(offsetof(StTAXSUMINFO, szKamokuCode) == 0);
static_assert(offsetof(StTAXSUMINFO, sumAmount) == 598);
