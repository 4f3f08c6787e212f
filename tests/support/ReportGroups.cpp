/*
 * Builds, once, the table of DATA groups with their element names in file order. Seven kinds of
 * group come in three variants each (sales, the D02012 groups, badDebts, adjustments, two
 * businessTypes sets and badDebts again), followed by KANPUH and KANPUK, 23 groups in all. In the
 * 21 variant groups each element name is a base name with a suffix from rates appended by
 * WithRate; the two KANPU groups take their names as written. ReportDataGroups keeps the built
 * table in a function-local static, so every caller sees the same object.
 */
#include "tests/support/ReportGroups.h"

namespace testsupport {

namespace {

// Appends the same suffix to each base, keeping the order; {"A", "B"} with "8" gives {"A8", "B8"}.
std::vector<std::string> WithRate(const std::vector<std::string>& bases, const std::string& rate)
{
    std::vector<std::string> names;
    for (const std::string& base : bases)
        names.push_back(base + rate);
    return names;
}

std::vector<std::pair<std::string, std::vector<std::string>>> BuildGroups()
{
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    // Index r picks both the suffix and the last digit of the group name: r = 0 pairs "D020110"
    // with suffix "8", r = 2 pairs "D020112" with "3".
    const std::string rates[] = {"8", "5", "3"};
    const std::vector<std::string> sales = {
        "KAZEIURIAGEZEINUKI",        "KAZEIURIAGEZEIGAKU",       "KAZEIURIAGEZEIKOMI",
        "MENZEIURIAGEZEINUKI",       "HIKAZEIURIAGEYUUKAZEINUKI", "HIKAZEIURIAGEYUUKAIGAIZEINUKI",
        "HIKAZEISHISANYUSHUTSUZEINUKI", "KAZEIURIAGEHENKANZEINUKI", "KAZEIURIAGEHENKANZEIGAKU",
        "KAZEIURIAGEHENKANZEIKOMI",  "MENZEIURIAGEHENKANZEINUKI", "HIKAZEIURIAGEHENKANZEINUKI",
        "HIKAZEISHISANHENKANZEINUKI"};
    // Thirteen elements per group, the same bases for each suffix.
    for (int r = 0; r < 3; ++r)
        groups.push_back({"D02011" + std::to_string(r), WithRate(sales, rates[r])});

    for (int r = 0; r < 3; ++r) {
        std::vector<std::string> bases;
        for (const char* use : {"KAZEI", "HIKAZEI", "KYOTUU"}) {
            for (const char* part : {"ZEINUKI", "ZEIGAKU", "ZEIKOMI"})
                bases.push_back(std::string("SHIIRE") + use + part);
        }
        // The TOKUTEI names exist only in the first group (suffix "8") and the TIHO names only in
        // the first two, so the three groups have 32, 26 and 24 elements.
        if (r == 0)
            bases.insert(bases.end(), {"TOKUTEISHIIREKAZEIZEINUKI", "TOKUTEISHIIREHIKAZEIZEINUKI",
                                       "TOKUTEISHIIREKYOTUUZEINUKI"});
        bases.insert(bases.end(), {"YUNYUSHIIREKAZEIZEIGAKU", "YUNYUSHIIREHIKAZEIZEIGAKU", "YUNYUSHIIREKYOTUUZEIGAKU"});
        if (r < 2)
            bases.push_back("YUNYUSHIIRETIHO");
        for (const char* use : {"KAZEI", "HIKAZEI", "KYOTUU"}) {
            for (const char* part : {"ZEINUKI", "ZEIGAKU", "ZEIKOMI"})
                bases.push_back(std::string("SHIIREHENKAN") + use + part);
        }
        if (r == 0)
            bases.insert(bases.end(), {"TOKUTEISHIIREHENKANKAZEIZEINUKI", "TOKUTEISHIIREHENKANHIKAZEIZEINUKI",
                                       "TOKUTEISHIIREHENKANKYOTUUZEINUKI"});
        bases.insert(bases.end(), {"YUNYUHENKANKAZEIZEIGAKU", "YUNYUHENKANHIKAZEIZEIGAKU", "YUNYUHENKANKYOTUUZEIGAKU"});
        if (r < 2)
            bases.push_back("YUNYUHENKANTIHO");
        groups.push_back({"D02012" + std::to_string(r), WithRate(bases, rates[r])});
    }

    const std::vector<std::string> badDebts = {"KASHIDAOREZEINUKI",       "KASHIDAOREZEIGAKU",
                                               "KASHIDAOREZEIKOMI",       "KASHIDAOREKAISHUZEINUKI",
                                               "KASHIDAOREKAISHUZEIGAKU", "KASHIDAOREKAISHUZEIKOMI"};
    for (int r = 0; r < 3; ++r)
        groups.push_back({"D02013" + std::to_string(r), WithRate(badDebts, rates[r])});
    const std::vector<std::string> adjustments = {"GIMUMENJOKAZEI", "GIMUMENJOHIKAZEI", "GIMUMENJOKYOTUU",
                                                  "KAZEIURIAGEWARIAIHENDO", "KAZEIGYOMUYOTENYO"};
    // The D0220 prefix is one digit shorter, so the names run D02200 to D02202.
    for (int r = 0; r < 3; ++r)
        groups.push_back({"D0220" + std::to_string(r), WithRate(adjustments, rates[r])});

    // For each kind 1 to 6 three names, then three ZERO names and the exempt one: 22 bases, e.g.
    // "KAZEIURIAGE1SHUZEINUKI", which WithRate turns into "KAZEIURIAGE1SHUZEINUKI8".
    auto businessTypes = [](const std::string& prefix, const std::string& exempt) {
        std::vector<std::string> bases;
        for (const std::string kind : {"1", "2", "3", "4", "5", "6"}) {
            for (const char* part : {"ZEINUKI", "ZEIGAKU", "ZEIKOMI"})
                bases.push_back(prefix + kind + "SHU" + part);
        }
        for (const char* part : {"ZEINUKI", "ZEIGAKU", "ZEIKOMI"})
            bases.push_back(prefix + "ZERO" + part);
        bases.push_back(exempt);
        return bases;
    };
    for (int r = 0; r < 3; ++r)
        groups.push_back({"D02021" + std::to_string(r),
                          WithRate(businessTypes("KAZEIURIAGE", "MENZEIURIAGEZEINUKI"), rates[r])});
    for (int r = 0; r < 3; ++r)
        groups.push_back({"D02022" + std::to_string(r),
                          WithRate(businessTypes("KAZEIHENKAN", "MENZEIURIAGEHENKANZEINUKI"), rates[r])});
    // The D02023 groups reuse the badDebts bases, so they match the D02013 groups element for
    // element under another group name.
    for (int r = 0; r < 3; ++r)
        groups.push_back({"D02023" + std::to_string(r), WithRate(badDebts, rates[r])});

    // These two groups take no suffix and appear once each, with 16 elements for KANPUH and 17 for
    // KANPUK.
    groups.push_back({"KANPUH",
                      {"KESSANZEIKUBUN", "SHOHINSHIIRE1", "SHOHINSHIIRE2", "HANBAIIPPAN1", "HANBAIIPPAN2",
                       "EIGYOGAIHIYOU1", "EIGYOGAIHIYOU2", "SONOTASONEKI1", "SONOTASONEKI2", "SHISANZEIKUBUN",
                       "KOTEISHISAN1", "KOTEISHISAN2", "KURINOBESHISAN1", "KURINOBESHISAN2", "SONOTASISAN1",
                       "SONOTASISAN2"}});
    groups.push_back({"KANPUK",
                      {"KESSANZEIKUBUN", "JIGYOSHIIRE1", "JIGYOSHIIRE2", "JIGYOHITSUYOU1", "JIGYOHITSUYOU2",
                       "JIGYOKOTEISHISAN1", "JIGYOKOTEISHISAN2", "FUDOUSANHITSUYOU1", "FUDOUSANHITSUYOU2",
                       "FUDOUSANKOTEISHISAN1", "FUDOUSANKOTEISHISAN2", "SONOTASHIIRE1", "SONOTASHIIRE2",
                       "SONOTAHITSUYOU1", "SONOTAHITSUYOU2", "SONOTAKOTEISHISAN1", "SONOTAKOTEISHISAN2"}});
    return groups;
}

}  // namespace

const std::vector<std::pair<std::string, std::vector<std::string>>>& ReportDataGroups()
{
    // Function-local static: built on the first call, with an initialization the language makes
    // thread-safe, and kept for the program's lifetime; callers hold a reference to it.
    static const auto groups = BuildGroups();
    return groups;
}

}  // namespace testsupport
