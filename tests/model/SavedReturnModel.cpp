// The saved-return report as the rules give it: every amount element of the
// rate groups shows the saved figure of its name (securities 20 times it),
// the general groups only under general taxation and the simplified ones
// only under the other classes; the ZERO elements and the returns of
// non-taxable asset exports stay empty. The refund statements show the
// sixteen saved details under general taxation, KANPUH for every entity
// kind but individuals, KANPUK for every kind but corporations, with codes
// "2" for a saved code of 2 and "1" for any other, where a detail is not 0.
#include <map>
#include <set>

#include "tests/model/ReportModel.h"

namespace modeltest {

namespace {

bool EmptyInSavedReturns(const std::string& element)
{
    return element.find("ZERO") != std::string::npos || element.rfind("HIKAZEISHISANHENKAN", 0) == 0;
}

bool GeneralGroup(const std::string& group)
{
    return group.rfind("D0201", 0) == 0 || group.rfind("D0220", 0) == 0;
}

bool RateGroup(const std::string& group)
{
    return group.rfind("D02", 0) == 0;
}

// Every "GROUP/ELEMENT" of the DATA section, from the journal model of a company with nothing in it.
const ReportValues& Skeleton()
{
    static const ReportValues skeleton = [] {
        ModelCompany empty;
        empty.periodFrom = 20250401;
        empty.periodTo = 20260331;
        empty.startMonth = 4;
        empty.endMonth = 3;
        return ModelJournalData(empty);
    }();
    return skeleton;
}

std::string CodeOf(int savedCode, const std::int64_t* details, int first, int last)
{
    for (int i = first; i <= last; ++i) {
        if (details[i - 1] != 0) {
            return savedCode == 2 ? "2" : "1";
        }
    }
    return "";
}

}  // namespace

const std::vector<std::string>& SavedFigureNames()
{
    static const std::vector<std::string> names = [] {
        std::set<std::string> unique;
        for (const auto& [key, value] : Skeleton()) {
            const std::string group = key.substr(0, key.find('/'));
            const std::string element = key.substr(key.find('/') + 1);
            if (RateGroup(group) && !EmptyInSavedReturns(element)) {
                unique.insert(element);
            }
        }
        return std::vector<std::string>(unique.begin(), unique.end());
    }();
    return names;
}

ReportValues ModelSavedReturnData(const ModelCompany& c)
{
    std::map<std::string, std::int64_t> figures;
    for (const auto& [name, amount] : c.savedReturn.figures) {
        figures[name] = amount;
    }
    const auto amountText = [&c](std::int64_t amount) {
        const std::int64_t yen = ModelRound(amount, c.rounding);
        return yen == 0 ? std::string() : std::to_string(yen);
    };
    ReportValues values = Skeleton();
    for (auto& [key, value] : values) {
        const std::string group = key.substr(0, key.find('/'));
        const std::string element = key.substr(key.find('/') + 1);
        value.clear();
        if (!RateGroup(group) || EmptyInSavedReturns(element) || GeneralGroup(group) != (c.taxClass == 2)) {
            continue;
        }
        const std::int64_t figure = figures[element];
        value = amountText(element.rfind("HIKAZEIURIAGEYUUKAZEINUKI", 0) == 0 ? figure * 20 : figure);
    }

    const std::int64_t* details = c.savedReturn.refundDetails;
    if (c.entityKind != 3 && c.entityKind != 4 && c.taxClass == 2) {
        const char* const names[] = {"SHOHINSHIIRE1", "SHOHINSHIIRE2",  "HANBAIIPPAN1",   "HANBAIIPPAN2",
                                     "EIGYOGAIHIYOU1", "EIGYOGAIHIYOU2", "SONOTASONEKI1",  "SONOTASONEKI2",
                                     "KOTEISHISAN1",  "KOTEISHISAN2",   "KURINOBESHISAN1", "KURINOBESHISAN2",
                                     "SONOTASISAN1",  "SONOTASISAN2"};
        values["KANPUH/KESSANZEIKUBUN"] = CodeOf(c.savedReturn.refundBasisH, details, 1, 8);
        values["KANPUH/SHISANZEIKUBUN"] = CodeOf(c.savedReturn.refundAssetBasisH, details, 9, 14);
        for (int i = 0; i < 14; ++i) {
            values[std::string("KANPUH/") + names[i]] = amountText(details[i]);
        }
    }
    if (c.entityKind != 0 && c.entityKind != 1 && c.taxClass == 2) {
        const char* const names[] = {"JIGYOSHIIRE1",      "JIGYOSHIIRE2",      "JIGYOHITSUYOU1",
                                     "JIGYOHITSUYOU2",    "JIGYOKOTEISHISAN1", "JIGYOKOTEISHISAN2",
                                     "FUDOUSANHITSUYOU1", "FUDOUSANHITSUYOU2", "FUDOUSANKOTEISHISAN1",
                                     "FUDOUSANKOTEISHISAN2", "SONOTASHIIRE1",  "SONOTASHIIRE2",
                                     "SONOTAHITSUYOU1",   "SONOTAHITSUYOU2",   "SONOTAKOTEISHISAN1",
                                     "SONOTAKOTEISHISAN2"};
        values["KANPUK/KESSANZEIKUBUN"] = CodeOf(c.savedReturn.refundBasisK, details, 1, 16);
        for (int i = 0; i < 16; ++i) {
            values[std::string("KANPUK/") + names[i]] = amountText(details[i]);
        }
    }
    return values;
}

}  // namespace modeltest
