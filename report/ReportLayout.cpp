/*
 * Builds the report layout and its readable tables, each once and on first use through
 * function-local statics. BuildLayout lists every line of a whole report, in order: the
 * declaration, the REPORT root, SYSTEM, BASIC, and DATA with its groups from DataGroups(). RowStem
 * strips an element name's rate or column digit, and StemLabels maps the resulting stems to
 * Japanese row labels. RateTable and RefundTable collect stems into rows and locate each cell
 * through FindCell, which scans ReportLayout(). MeaningOf and ReportTables share StemLabels and
 * RowStem, so labels and stems agree between the element view and the table view.
 */
#include "report/ReportLayout.h"

#include <map>
#include <span>

#include "report/ElementNames.h"

namespace report {

namespace {

// The u8 literals are char8_t in C++20 and their bytes are already UTF-8, so reinterpreting the
// pointer gives a std::string of the same bytes with no conversion.
std::string U(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

// SYSTEM and BASIC element counts; RowStem relies on their sum to tell the SYSTEM and BASIC
// elements, which keep their whole names, from the DATA elements after them.
constexpr int kSystemCount = 6;
constexpr int kBasicCount = 8;

// Row labels of the DATA elements by stem (the name without its column digit).
// Longer than a function should be because it is a table, one line per stem
// in the order of the report: split up, it would be harder to compare with
// the element names.
const std::map<std::string, std::string>& StemLabels()
{
    // Built once by an immediately invoked lambda; the static gives thread-safe one-time
    // initialisation, and later calls return the same map.
    static const std::map<std::string, std::string> labels = [] {
        std::map<std::string, std::string> m = {
            // Sales.
            {"KAZEIURIAGEZEINUKI", U(u8"課税売上 税抜")},
            {"KAZEIURIAGEZEIGAKU", U(u8"課税売上 税額")},
            {"KAZEIURIAGEZEIKOMI", U(u8"課税売上 税込")},
            {"MENZEIURIAGEZEINUKI", U(u8"免税売上")},
            {"HIKAZEIURIAGEYUUKAZEINUKI", U(u8"非課税売上 有価証券等")},
            {"HIKAZEIURIAGEYUUKAIGAIZEINUKI", U(u8"非課税売上 有価証券等以外")},
            {"HIKAZEISHISANYUSHUTSUZEINUKI", U(u8"非課税資産の輸出等")},
            {"KAZEIURIAGEHENKANZEINUKI", U(u8"売上返還 税抜")},
            {"KAZEIURIAGEHENKANZEIGAKU", U(u8"売上返還 税額")},
            {"KAZEIURIAGEHENKANZEIKOMI", U(u8"売上返還 税込")},
            {"MENZEIURIAGEHENKANZEINUKI", U(u8"免税売上の返還")},
            {"HIKAZEIURIAGEHENKANZEINUKI", U(u8"非課税売上の返還")},
            {"HIKAZEISHISANHENKANZEINUKI", U(u8"非課税資産の輸出等の返還")},
            // Imports.
            {"YUNYUSHIIREKAZEIZEIGAKU", U(u8"輸入 消費税額（課税売上対応）")},
            {"YUNYUSHIIREHIKAZEIZEIGAKU", U(u8"輸入 消費税額（非課税売上対応）")},
            {"YUNYUSHIIREKYOTUUZEIGAKU", U(u8"輸入 消費税額（共通対応）")},
            {"YUNYUSHIIRETIHO", U(u8"輸入 地方消費税額")},
            {"YUNYUHENKANKAZEIZEIGAKU", U(u8"輸入 還付消費税額（課税売上対応）")},
            {"YUNYUHENKANHIKAZEIZEIGAKU", U(u8"輸入 還付消費税額（非課税売上対応）")},
            {"YUNYUHENKANKYOTUUZEIGAKU", U(u8"輸入 還付消費税額（共通対応）")},
            {"YUNYUHENKANTIHO", U(u8"輸入 還付地方消費税額")},
            // Bad debts.
            {"KASHIDAOREZEINUKI", U(u8"貸倒れ 税抜")},
            {"KASHIDAOREZEIGAKU", U(u8"貸倒れ 税額")},
            {"KASHIDAOREZEIKOMI", U(u8"貸倒れ 税込")},
            {"KASHIDAOREKAISHUZEINUKI", U(u8"貸倒回収 税抜")},
            {"KASHIDAOREKAISHUZEIGAKU", U(u8"貸倒回収 税額")},
            {"KASHIDAOREKAISHUZEIKOMI", U(u8"貸倒回収 税込")},
            // Adjustments.
            {"GIMUMENJOKAZEI", U(u8"納税義務の免除の調整（課税売上対応）")},
            {"GIMUMENJOHIKAZEI", U(u8"納税義務の免除の調整（非課税売上対応）")},
            {"GIMUMENJOKYOTUU", U(u8"納税義務の免除の調整（共通対応）")},
            {"KAZEIURIAGEWARIAIHENDO", U(u8"課税売上割合の変動の調整")},
            {"KAZEIGYOMUYOTENYO", U(u8"課税業務用からの転用の調整")},
            // Refund statement for corporations.
            {"KESSANZEIKUBUN", U(u8"決算額の経理方式")},
            {"SHOHINSHIIRE", U(u8"商品仕入高等")},
            {"HANBAIIPPAN", U(u8"販売費・一般管理費")},
            {"EIGYOGAIHIYOU", U(u8"営業外費用")},
            {"SONOTASONEKI", U(u8"その他")},
            {"SHISANZEIKUBUN", U(u8"資産の取得価額の経理方式")},
            {"KOTEISHISAN", U(u8"固定資産")},
            {"KURINOBESHISAN", U(u8"繰延資産")},
            {"SONOTASISAN", U(u8"その他の資産")},
            // Refund statement for individuals.
            {"JIGYOSHIIRE", U(u8"事業所得 仕入金額")},
            {"JIGYOHITSUYOU", U(u8"事業所得 必要経費")},
            {"JIGYOKOTEISHISAN", U(u8"事業所得 固定資産等の取得価額")},
            {"FUDOUSANHITSUYOU", U(u8"不動産所得 必要経費")},
            {"FUDOUSANKOTEISHISAN", U(u8"不動産所得 固定資産等の取得価額")},
            {"SONOTASHIIRE", U(u8"その他の所得 仕入金額")},
            {"SONOTAHITSUYOU", U(u8"その他の所得 必要経費")},
            {"SONOTAKOTEISHISAN", U(u8"その他の所得 固定資産等の取得価額")},
        };
        // Purchases and their returns, by the sales they serve.
        const std::pair<const char*, std::string> kinds[] = {
            {"SHIIRE", U(u8"課税仕入")},
            {"SHIIREHENKAN", U(u8"仕入返還")},
            {"TOKUTEISHIIRE", U(u8"特定課税仕入")},
            {"TOKUTEISHIIREHENKAN", U(u8"特定課税仕入の返還")},
        };
        // Suffixes for the kind of sales a purchase serves; they follow the kind and come before
        // the amount part.
        const std::pair<const char*, std::string> uses[] = {
            {"KAZEI", U(u8"（課税売上対応）")},
            {"HIKAZEI", U(u8"（非課税売上対応）")},
            {"KYOTUU", U(u8"（共通対応）")},
        };
        // Amount parts shared by the purchase stems and the business-type stems; the leading space
        // separates them from the label before them.
        const std::pair<const char*, std::string> parts[] = {
            {"ZEINUKI", U(u8" 税抜")},
            {"ZEIGAKU", U(u8" 税額")},
            {"ZEIKOMI", U(u8" 税込")},
        };
        // Produces 4 × 3 × 3 = 36 stems. For example, SHIIRE + KAZEI + ZEINUKI gives
        // "SHIIREKAZEIZEINUKI", labelled "課税仕入（課税売上対応） 税抜".
        for (const auto& [kind, kindLabel] : kinds) {
            for (const auto& [use, useLabel] : uses) {
                for (const auto& [part, partLabel] : parts) {
                    m[std::string(kind) + use + part] = kindLabel + useLabel + partLabel;
                }
            }
        }
        // Sales and returns by business type of the simplified method.
        const std::string types[] = {U(u8"第一種事業（卸売業）"), U(u8"第二種事業（小売業）"),
                                     U(u8"第三種事業（製造業等）"), U(u8"第四種事業（その他）"),
                                     U(u8"第五種事業（サービス業等）"), U(u8"第六種事業（不動産業）")};
        // Stems carry the type number before "SHU". For example, k = 2 with ZEIGAKU gives
        // "KAZEIURIAGE2SHUZEIGAKU", labelled from types[1] plus " 売上 税額".
        for (int k = 1; k <= 6; ++k) {
            for (const auto& [part, partLabel] : parts) {
                const std::string type = std::to_string(k) + "SHU";
                m["KAZEIURIAGE" + type + part] = types[k - 1] + U(u8" 売上") + partLabel;
                m["KAZEIHENKAN" + type + part] = types[k - 1] + U(u8" 売上返還") + partLabel;
            }
        }
        // Stems with ZERO in place of a type number stand for sales and returns that have no
        // business type.
        for (const auto& [part, partLabel] : parts) {
            m[std::string("KAZEIURIAGEZERO") + part] = U(u8"事業区分なし 売上") + partLabel;
            m[std::string("KAZEIHENKANZERO") + part] = U(u8"事業区分なし 売上返還") + partLabel;
        }
        return m;
    }();
    return labels;
}

// Tests the half-open range [first, first + count). For example, with first = 10 and count = 3,
// elements 10, 11 and 12 match.
bool InRun(int element, int first, int count)
{
    return element >= first && element < first + count;
}

// The corporate refund statement takes 16 consecutive elements and the individual one 17; only
// these elements carry column digits 1 and 2 instead of rate digits.
bool IsRefundElement(int element)
{
    return InRun(element, kRefundCorporateNames, 16) || InRun(element, kRefundIndividualNames, 17);
}

// These two codes have no column digit, so RowStem keeps their names whole and the tables show
// them as codes, not as rows.
bool IsClassificationCode(const std::string& name)
{
    return name == "KESSANZEIKUBUN" || name == "SHISANZEIKUBUN";
}

// Levels are the indentation depth: 0 for the root, 1 for sections, 2 for SYSTEM and BASIC values
// and DATA group tags, 3 for group values. element is set only on Value lines; group is set on a
// group's start tag, its values and its end tag.
std::vector<LayoutLine> BuildLayout()
{
    std::vector<LayoutLine> lines;
    lines.push_back({LineKind::Declaration, 0, std::string(kReportDeclaration), -1, -1});
    lines.push_back({LineKind::Start, 0, "REPORT", -1, -1});
    const auto section = [&](const char* name, int first, int count) {
        lines.push_back({LineKind::Start, 1, name, -1, -1});
        for (int i = first; i < first + count; ++i) {
            lines.push_back({LineKind::Value, 2, ElementName(i), i, -1});
        }
        lines.push_back({LineKind::End, 1, name, -1, -1});
    };
    section("SYSTEM", kSystemNames, kSystemCount);
    section("BASIC", kBasicNames, kBasicCount);
    lines.push_back({LineKind::Start, 1, "DATA", -1, -1});
    const std::span<const DataGroup> groups = DataGroups();
    // The loop uses an int index because that index is stored in LayoutLine::group and looked up
    // again by FindCell.
    for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
        const DataGroup& group = groups[static_cast<std::size_t>(g)];
        lines.push_back({LineKind::Start, 2, group.name, -1, g});
        for (int i = group.firstName; i < group.firstName + group.count; ++i) {
            lines.push_back({LineKind::Value, 3, ElementName(i), i, g});
        }
        lines.push_back({LineKind::End, 2, group.name, -1, g});
    }
    lines.push_back({LineKind::End, 1, "DATA", -1, -1});
    lines.push_back({LineKind::End, 0, "REPORT", -1, -1});
    return lines;
}

// The layout index of the value element of a group whose stem is stem and
// whose column suffix is suffix ("" for any), or -1.
int FindCell(int group, const std::string& stem, const std::string& suffix)
{
    // Linear scan of the whole layout on every call, which is enough for the one-time table
    // building that uses it.
    const std::vector<LayoutLine>& layout = ReportLayout();
    for (int i = 0; i < static_cast<int>(layout.size()); ++i) {
        const LayoutLine& line = layout[static_cast<std::size_t>(i)];
        if (line.kind != LineKind::Value || line.group != group || RowStem(line.element) != stem) {
            continue;
        }
        // The remainder of the name after the stem is the column, so "KOTEISHISAN1" with stem
        // "KOTEISHISAN" leaves "1". An empty suffix takes the first element of the stem in the
        // group.
        if (suffix.empty() || line.name.substr(stem.size()) == suffix) {
            return i;
        }
    }
    return -1;
}

// Rows of stems in the order of their first appearance in the groups.
ReportTable RateTable(std::string title, std::vector<int> groups)
{
    // Columns pair with groups by position, so "8 %" is the first group. A stem missing from a
    // group gets cell -1 in that column, and a stem with no label shows the stem itself.
    ReportTable table;
    table.title = std::move(title);
    table.groups = groups;
    table.columns = {"8 %", "5 %", "3 %"};
    std::vector<std::string> stems;
    for (int group : groups) {
        const DataGroup& g = DataGroups()[static_cast<std::size_t>(group)];
        for (int i = g.firstName; i < g.firstName + g.count; ++i) {
            const std::string stem = RowStem(i);
            // Deduplicates against every stem seen so far, so a stem keeps the row position of its
            // first appearance in any of the groups.
            bool known = false;
            for (const std::string& s : stems) {
                known = known || s == stem;
            }
            if (!known) {
                stems.push_back(stem);
            }
        }
    }
    for (const std::string& stem : stems) {
        const auto found = StemLabels().find(stem);
        ReportTable::Row row{found != StemLabels().end() ? found->second : stem, {}};
        for (int group : groups) {
            row.cells.push_back(FindCell(group, stem, ""));
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

// The classification codes go to codes and not to rows. Other stems are deduplicated only against
// the previous stem, so the two column elements of a stem make one row only when they are
// neighbours in the group.
ReportTable RefundTable(std::string title, int group, std::vector<std::string> columns)
{
    ReportTable table;
    table.title = std::move(title);
    table.groups = {group};
    table.columns = std::move(columns);
    const DataGroup& g = DataGroups()[static_cast<std::size_t>(group)];
    std::vector<std::string> stems;
    for (int i = g.firstName; i < g.firstName + g.count; ++i) {
        const std::string stem = RowStem(i);
        if (IsClassificationCode(stem)) {
            table.codes.push_back(FindCell(group, stem, ""));
            continue;
        }
        if (stems.empty() || stems.back() != stem) {
            stems.push_back(stem);
        }
    }
    for (const std::string& stem : stems) {
        // at() throws std::out_of_range for a stem without a label, unlike RateTable, which falls
        // back to the stem.
        ReportTable::Row row{StemLabels().at(stem), {FindCell(group, stem, "1"), FindCell(group, stem, "2")}};
        table.rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace

const std::vector<LayoutLine>& ReportLayout()
{
    static const std::vector<LayoutLine> layout = BuildLayout();
    return layout;
}

std::string RowStem(int element)
{
    std::string name = ElementName(element);
    // Empty names, SYSTEM and BASIC elements, and classification codes are returned unchanged.
    if (name.empty() || element < kSystemNames + kSystemCount + kBasicCount || IsClassificationCode(name)) {
        return name;
    }
    const char last = name.back();
    // A trailing 8, 5 or 3 counts as a rate digit only outside the refund groups, and a trailing 1
    // or 2 only inside them. For example, "KASHIDAOREZEINUKI5" gives "KASHIDAOREZEINUKI" and
    // "KOTEISHISAN2" gives "KOTEISHISAN".
    const bool rateDigit = !IsRefundElement(element) && (last == '8' || last == '5' || last == '3');
    const bool columnDigit = IsRefundElement(element) && (last == '1' || last == '2');
    if (rateDigit || columnDigit) {
        name.pop_back();
    }
    return name;
}

ElementMeaning MeaningOf(int element)
{
    // Default-built, so a DATA element ends up as an optional Amount with no fixed value and no
    // code words.
    ElementMeaning m;
    switch (element) {
    // Each SYSTEM and BASIC element is described by its offset in its section. Any other element
    // falls through to the stem-based rules below.
    case kSystemNames + 0:
        return {ValueKind::Text, U(u8"業務識別"), true, "SY26", "", ""};
    case kSystemNames + 1:
        return {ValueKind::Number, U(u8"形式の版"), true, "1", "", ""};
    case kSystemNames + 2:
        return {ValueKind::Number, U(u8"機能ID"), true, "", "", ""};
    case kSystemNames + 3:
        return {ValueKind::Text, U(u8"連動コンポーネントの版"), false, "", "", ""};
    case kSystemNames + 4:
        return {ValueKind::Text, U(u8"連動元製品名"), false, "", "", ""};
    case kSystemNames + 5:
        return {ValueKind::Text, U(u8"連動元製品の版"), false, "", "", ""};
    case kBasicNames + 0:
        return {ValueKind::Text, U(u8"事業所名"), false, "", "", ""};
    case kBasicNames + 1:
        return {ValueKind::Date, U(u8"課税期間 自"), true, "", "", ""};
    case kBasicNames + 2:
        return {ValueKind::Date, U(u8"課税期間 至"), true, "", "", ""};
    case kBasicNames + 3:
        return {ValueKind::Code, U(u8"法人・個人の区分"), false, "", U(u8"法人"), U(u8"個人事業者")};
    case kBasicNames + 4:
        return {ValueKind::Code, U(u8"課税方式"), true, "", U(u8"一般課税（原則課税）"), U(u8"簡易課税")};
    case kBasicNames + 5:
        return {ValueKind::Code, U(u8"旧税率（5 %・3 %）の取引"), true, "", U(u8"あり"), U(u8"なし")};
    case kBasicNames + 6:
        return {ValueKind::Code, U(u8"売上税額の計算"), true, "", U(u8"割戻し計算"), U(u8"積上げ計算")};
    case kBasicNames + 7:
        return {ValueKind::Code, U(u8"仕入税額の計算"), false, "", U(u8"積上げ計算"), U(u8"割戻し計算")};
    default:
        break;
    }
    const std::string stem = RowStem(element);
    if (IsClassificationCode(stem)) {
        // In these codes "1" means tax-inclusive accounting and "2" means tax-exclusive
        // accounting.
        return {ValueKind::Code, StemLabels().at(stem), false, "", U(u8"税込経理"), U(u8"税抜経理")};
    }
    const auto found = StemLabels().find(stem);
    m.kind = ValueKind::Amount;
    m.label = found != StemLabels().end() ? found->second : stem;
    if (IsRefundElement(element)) {
        const std::string name = ElementName(element);
        // Column 1 is the settled amount, and any other column gets the not-a-taxable-purchase
        // wording. For example, "KOTEISHISAN1" becomes "固定資産 決算額".
        m.label += name.back() == '1' ? U(u8" 決算額") : U(u8" うち課税仕入れにならないもの");
    }
    return m;
}

const std::vector<ReportTable>& ReportTables()
{
    // Each group index goes into DataGroups() unchecked. The rate tables take three consecutive
    // groups each (0 to 20), and the refund statements take groups 21 and 22.
    static const std::vector<ReportTable> tables = [] {
        // The corporate statement's first heading also names acquisition cost; the individual one
        // says only the settled amount.
        const std::string corporate[] = {U(u8"決算額・取得価額"), U(u8"うち課税仕入れにならないもの")};
        return std::vector<ReportTable>{
            RateTable(U(u8"売上"), {0, 1, 2}),
            RateTable(U(u8"仕入"), {3, 4, 5}),
            RateTable(U(u8"貸倒れ"), {6, 7, 8}),
            RateTable(U(u8"調整"), {9, 10, 11}),
            RateTable(U(u8"事業区分別の売上"), {12, 13, 14}),
            RateTable(U(u8"事業区分別の売上返還"), {15, 16, 17}),
            RateTable(U(u8"貸倒れ（簡易課税用の写し）"), {18, 19, 20}),
            RefundTable(U(u8"還付申告の明細 法人（課税仕入れ等）"), 21, {corporate[0], corporate[1]}),
            RefundTable(U(u8"還付申告の明細 個人事業者（課税仕入れ等）"), 22,
                        {U(u8"決算額"), U(u8"うち課税仕入れにならないもの")}),
        };
    }();
    // The reference stays valid for the rest of the program, because the tables live in a
    // function-local static.
    return tables;
}

}  // namespace report
