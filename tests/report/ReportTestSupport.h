// Helpers of the report tests: a window system that records the message
// boxes and answers them from a script, a scratch folder that is also the
// current directory (where the product information file is looked up), a
// filled set of journal tables, and a strict reader of the report's line
// format that gives the element tree back.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/TaxReportRecords.h"
#include "platform/WindowSystem.h"
#include "report/ReportContext.h"
#include "tests/support/ScriptedWindowSystem.h"
#include "tests/support/TestSupport.h"

namespace reporttest {

using testsupport::ScriptedWindowSystem;
using testsupport::ShownMessage;

// The per-rate tables as the aggregation leaves them: four rate slots (800,
// 500, 300 and one without a rate) and six business-type records per slot,
// all amounts zero.
struct JournalTables {
    JournalTables();
    // Points the context's tables at these.
    void Attach(report::ReportContext& context) const;
    StTAXREPORTBUSINESSTYPEINFO& Type(int slot, int businessType) { return types[slot * 6 + businessType - 1]; }

    std::vector<StTAXREPORTRATEINFO> rates;
    std::vector<StTAXREPORTBUSINESSTYPEINFO> types;
};

// A context of a corporation under general taxation with a plain name, the
// Plus edition and all figures zero; tables are not attached.
report::ReportContext BasicContext();

// One element of the report as read back: a value element (no children) or
// a container. Values are kept as written (escaped).
struct Node {
    std::string name;
    std::string value;
    bool container = false;
    std::vector<Node> children;

    // The child of that name (the first), or null.
    const Node* Child(const std::string& childName) const;
    // The node at a path of names separated by "/", or null.
    const Node* At(const std::string& path) const;
    // The names of the children, in order.
    std::vector<std::string> ChildNames() const;
};

struct ParsedLines {
    std::vector<Node> elements;  // the top-level elements
    std::string error;           // empty when every line is well formed and every element closed
};

// Reads lines of the report's form from text whose first element stands at
// baseLevel: TABs equal to the depth, "<NAME>", "</NAME>" or
// "<NAME>value</NAME>", CR LF after each, values escaped properly.
ParsedLines ParseLines(const std::string& text, int baseLevel);

// A whole report: the declaration, then exactly one REPORT element.
struct ParsedReport {
    Node root;
    std::string error;
};
ParsedReport ParseReport(const std::string& bytes);

// The fixture of the report tests: a scratch folder as current directory
// and the scripted window system installed.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Host and Windows form of a file in the scratch folder.
    std::string HostPath(const std::string& name = "report.xml") const { return m_dir / name; }
    // The temporary files of report.xml left in its folder.
    std::vector<std::string> FilesBesideTheReport() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(HostPath(""))) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(".report.xml", 0) == 0)
                names.push_back(name);
        }
        return names;
    }
    std::string Path(const std::string& name = "report.xml") const
    {
        return testsupport::WindowsPath(HostPath(name));
    }
    // Writes a section with a fresh writer on report.xml and returns the bytes.
    template <typename Write>
    std::string WriteFragment(Write write, int* result = nullptr);

    testsupport::ScratchDir m_dir;
    std::vector<ShownMessage> m_shown;
    std::deque<int> m_answers;

private:
    std::string m_previousDir;
    std::unique_ptr<platform::WindowSystem> m_previousWindowSystem;
};

}  // namespace reporttest

#include "platform/File.h"
#include "xml/ReportWriter.h"

namespace reporttest {

template <typename Write>
std::string ReportTest::WriteFragment(Write write, int* result)
{
    platform::File file;
    {
        ReportWriter writer;
        EXPECT_EQ(writer.Open(&file, Path().c_str()), 0);
        const int written = write(writer);
        if (result != nullptr)
            *result = written;
    }
    return testsupport::ReadFile(HostPath());
}

}  // namespace reporttest
