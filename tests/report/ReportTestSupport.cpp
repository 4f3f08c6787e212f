/*
 * Provides the shared setup for the report tests: journal tables laid out as four rate slots of
 * six business-type records, a base context, a strict reader that turns report bytes into a tree
 * of Node values, and the fixture's setup and teardown. JournalTables::Attach must run after the
 * tables are filled and stores pointers into them, so the tables must outlive the context's use
 * and must not be resized. ParseReport checks the declaration and hands the rest to ParseLines,
 * which builds the tree line by line. ReportTest::SetUp switches the current directory and the
 * window system, and TearDown puts both back.
 */
#include "tests/report/ReportTestSupport.h"

#include <unistd.h>

#include <climits>
#include <cstring>

namespace reporttest {

// Four slots times six business types gives 24 records, indexed by Type as slot * 6 + type - 1, so
// Type(1, 2) is types[7].
JournalTables::JournalTables() : rates(4), types(24)
{
    // Each slot's record and its six type records get the same rate; the fourth slot's rate is 0.
    const std::uint32_t slotRates[4] = {800, 500, 300, 0};
    for (int slot = 0; slot < 4; ++slot) {
        rates[slot].rate = slotRates[slot];
        for (int type = 1; type <= 6; ++type) {
            Type(slot, type).rate = slotRates[slot];
            Type(slot, type).businessType = static_cast<std::uint8_t>(type);
        }
    }
}

void JournalTables::Attach(report::ReportContext& context) const
{
    // Only pointers are stored, so later changes to the tables are seen by the context.
    context.pRateInfo = rates.data();
    context.pBusinessTypeInfo = types.data();
    // The count covers the rateless fourth slot as well.
    context.nRateCount = static_cast<int>(rates.size());
}

report::ReportContext BasicContext()
{
    // Tests start from this context and change only what they need, such as the function id or the
    // company name.
    report::ReportContext context;
    context.pszDisplayName = "ミズナラ１９ Plus";
    context.pszApplicationName = "TaxBridgePlus";
    context.nFunctionId = 1;
    context.nTaxClass = 2;
    context.nRounding = 0;
    std::strcpy(context.record.szCompanyName, "ABC");
    // These dates are the JIGYOUNENDOFROM and JIGYOUNENDOTO values the journal report expects in
    // BASIC.
    context.record.nPeriodFrom = 20240401;
    context.record.nPeriodTo = 20250331;
    context.record.byEntityKind = 0;
    context.taxSettings.byTaxClass = 2;
    return context;
}

// Linear search; with duplicate names the first child is returned.
const Node* Node::Child(const std::string& childName) const
{
    for (const Node& child : children) {
        if (child.name == childName)
            return &child;
    }
    return nullptr;
}

const Node* Node::At(const std::string& path) const
{
    const Node* node = this;
    std::size_t start = 0;
    // Walks one name per step, so "DATA/D020110" finds DATA and then its D020110 child; allowing
    // start to reach size makes a trailing "/" look up the empty name, which no parsed node has,
    // giving null.
    while (node != nullptr && start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        node = node->Child(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return node;
}

std::vector<std::string> Node::ChildNames() const
{
    std::vector<std::string> names;
    for (const Node& child : children)
        names.push_back(child.name);
    return names;
}

namespace {

// Only uppercase ASCII letters and digits, and at least one of them.
bool IsName(const std::string& name)
{
    if (name.empty())
        return false;
    for (const char c : name) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Text without markup characters, whose '&' start one of the five entities.
bool IsEscapedText(const std::string& text)
{
    static const char* const kEntities[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // CR and LF are refused as well, so a value never spans lines.
        if (c == '<' || c == '>' || c == '"' || c == '\'' || c == '\r' || c == '\n')
            return false;
        if (c == '&') {
            bool known = false;
            for (const char* entity : kEntities)
                known = known || text.compare(i, std::strlen(entity), entity) == 0;
            if (!known)
                return false;
        }
    }
    return true;
}

}  // namespace

ParsedLines ParseLines(const std::string& text, int baseLevel)
{
    ParsedLines parsed;
    // The innermost open container is at the back, and closed elements are attached to it.
    std::vector<Node> open;  // the containers not yet closed, outermost first
    // The error carries a line number counted from 1; the elements parsed so far are returned with
    // it.
    auto fail = [&](std::size_t lineNo, const std::string& why) {
        parsed.error = "line " + std::to_string(lineNo) + ": " + why;
        return parsed;
    };
    auto attach = [&](Node node) {
        if (open.empty())
            parsed.elements.push_back(std::move(node));
        else
            open.back().children.push_back(std::move(node));
    };

    std::size_t pos = 0;
    std::size_t lineNo = 0;
    while (pos < text.size()) {
        ++lineNo;
        // Every line, including the last, must end in CR LF; a bare LF leaves the rest of the text
        // as one unterminated line.
        const std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos)
            return fail(lineNo, "no CR LF at the end");
        const std::string line = text.substr(pos, end - pos);
        pos = end + 2;

        std::size_t tabs = 0;
        while (tabs < line.size() && line[tabs] == '\t')
            ++tabs;
        const std::string body = line.substr(tabs);
        // Each open container adds one level, so the TAB count must equal baseLevel plus the
        // number of open containers.
        const int depth = baseLevel + static_cast<int>(open.size());
        if (body.rfind("</", 0) == 0) {
            // An end tag sits one level above its children, at its start tag's indentation.
            if (open.empty() || static_cast<int>(tabs) != depth - 1)
                return fail(lineNo, "end tag out of place: " + line);
            if (body != "</" + open.back().name + ">")
                return fail(lineNo, "end tag does not match " + open.back().name + ": " + line);
            Node closed = std::move(open.back());
            open.pop_back();
            attach(std::move(closed));
            continue;
        }
        if (static_cast<int>(tabs) != depth)
            return fail(lineNo, "indentation " + std::to_string(tabs) + " instead of " + std::to_string(depth));
        if (body.size() < 3 || body[0] != '<')
            return fail(lineNo, "not an element: " + line);
        const std::size_t close = body.find('>');
        // The name is checked together with a missing '>' on the next line.
        const std::string name = body.substr(1, close - 1);
        if (close == std::string::npos || !IsName(name))
            return fail(lineNo, "bad start tag: " + line);
        // A line holding only a start tag opens a container.
        if (close + 1 == body.size()) {
            Node node;
            node.name = name;
            node.container = true;
            open.push_back(std::move(node));
            continue;
        }
        const std::string endTag = "</" + name + ">";
        // For "<A>1</A>", close is 2 and the end tag is 4 bytes, so the value is substr(3, 8 - 4 -
        // 2 - 1), which is "1"; "<A></A>" gives an empty value.
        if (body.size() < close + 1 + endTag.size() || body.compare(body.size() - endTag.size(), endTag.size(), endTag) != 0)
            return fail(lineNo, "value element without its end tag: " + line);
        Node node;
        node.name = name;
        node.value = body.substr(close + 1, body.size() - endTag.size() - close - 1);
        if (!IsEscapedText(node.value))
            return fail(lineNo, "value not escaped: " + line);
        attach(std::move(node));
    }
    // Text that ends with a container still open is an error; empty text gives no elements and no
    // error.
    if (!open.empty())
        return fail(lineNo, "element " + open.back().name + " not closed");
    return parsed;
}

ParsedReport ParseReport(const std::string& bytes)
{
    static const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n";
    ParsedReport report;
    // The declaration must match exactly, including its CR LF.
    if (bytes.compare(0, kDeclaration.size(), kDeclaration) != 0) {
        report.error = "no declaration";
        return report;
    }
    ParsedLines lines = ParseLines(bytes.substr(kDeclaration.size()), 0);
    if (!lines.error.empty()) {
        report.error = lines.error;
        return report;
    }
    // The body must consist of a single top-level REPORT element.
    if (lines.elements.size() != 1 || lines.elements[0].name != "REPORT") {
        report.error = "not one REPORT element";
        return report;
    }
    report.root = std::move(lines.elements[0]);
    return report;
}

void ReportTest::SetUp()
{
    // If an assertion here fails, m_previousDir stays empty and TearDown does not change
    // directory.
    char cwd[PATH_MAX] = {};
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    m_previousDir = cwd;
    // The scratch folder becomes the current directory, where the report code looks up its files.
    ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
    // The scripted window system records every message box in m_shown and takes its answers from
    // m_answers.
    m_previousWindowSystem =
        platform::InstallWindowSystem(std::make_unique<ScriptedWindowSystem>(&m_shown, &m_answers));
}

void ReportTest::TearDown()
{
    // The window system is restored before the directory.
    platform::InstallWindowSystem(std::move(m_previousWindowSystem));
    if (!m_previousDir.empty()) {
        EXPECT_EQ(chdir(m_previousDir.c_str()), 0);
    }
}

}  // namespace reporttest
