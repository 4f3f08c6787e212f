/*
 * Builds the expected DATA section text from the independent group table in ReportGroups, so tests
 * can compare the section writer's output against it, and sets saved-return figures by name.
 * ExpectedData walks every group in table order through ExpectedGroup, which writes each element
 * of the group with its value, or empty when none is given.
 */
#include "tests/savedreturn/SavedReturnTestSupport.h"

#include <gtest/gtest.h>

#include "engine/SavedReturnFigures.h"
#include "tests/support/ReportGroups.h"

namespace savedreturntest {

namespace {

// One tab per level and a CRLF line end; Line(2, "<G>") gives "\t\t<G>\r\n".
std::string Line(int level, const std::string& text)
{
    return std::string(static_cast<std::size_t>(level), '\t') + text + "\r\n";
}

}  // namespace

const std::vector<std::pair<std::string, std::vector<std::string>>>& DataGroupNames()
{
    return testsupport::ReportDataGroups();
}

std::string ExpectedGroup(const std::string& group, const Values& values)
{
    for (const auto& [name, elements] : DataGroupNames()) {
        if (name != group)
            continue;
        std::string text = Line(2, "<" + group + ">");
        for (const std::string& element : elements) {
            const auto found = values.find(group + "/" + element);
            // Keys are "GROUP/ELEMENT", e.g. "D020110/KAZEIURIAGEZEINUKI8"; a key not in values
            // gives an empty element.
            const std::string value = found == values.end() ? std::string() : found->second;
            text += Line(3, "<" + element + ">" + value + "</" + element + ">");
        }
        return text + Line(2, "</" + group + ">");
    }
    // A non-fatal failure: the test goes on, and the unknown group adds nothing to the text.
    ADD_FAILURE() << "no group " << group;
    return {};
}

std::string ExpectedData(const Values& values)
{
    std::string text = Line(1, "<DATA>");
    for (const auto& group : DataGroupNames())
        text += ExpectedGroup(group.first, values);
    return text + Line(1, "</DATA>");
}

void SetFigure(StSaveTaxInfo& info, const std::string& name, std::int64_t amount)
{
    const engine::SavedReturnFigure* figure = engine::FindSavedReturnFigure(name);
    // ASSERT_NE ends only this helper on an unknown name, so the caller keeps running with the
    // figure unset.
    ASSERT_NE(figure, nullptr) << name;
    engine::SetSavedFigure(info, *figure, amount);
}

}  // namespace savedreturntest
