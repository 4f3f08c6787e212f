/*
 * Reads a CSV table whose first record is a header naming its columns. HeaderColumns maps each
 * header cell to its index in reading.columns and refuses unknown, doubled or missing required
 * columns. Each later record with as many cells as the header is passed to reading.onRow together
 * with that mapping. A header that cannot be read makes the record callback return false, which
 * ends the reading. Errors go to an ErrorList, which counts all of them but keeps only the first
 * 100 messages; Finish appends the count of the ones left out.
 */
#include "tools/ledger/CsvTable.h"

#include "tools/ledger/CsvFile.h"

namespace ledger::csv {

namespace {

// The cap on messages ErrorList keeps; errors past it are only counted.
constexpr std::size_t kMaxListedErrors = 100;

// The column of each header cell; empty (with the errors reported) when
// the header row cannot be read.
std::vector<int> HeaderColumns(int lineNo, const std::vector<std::string>& cells, const TableReading& reading,
                               ErrorList* errors)
{
    std::vector<int> columnOf;
    for (const std::string& cell : cells) {
        int found = -1;
        // The loop does not stop at a match, so if two columns share a name, the later index wins.
        for (std::size_t i = 0; i < reading.columns.size(); ++i) {
            if (cell == reading.columns[i].name) {
                found = static_cast<int>(i);
            }
        }
        if (found < 0) {
            // An unknown column goes to onUnknownColumn rather than to the error list, and the
            // empty result ends the reading.
            reading.onUnknownColumn(lineNo, cell);
            return {};
        }
        for (int used : columnOf) {
            if (used == found) {
                errors->Add(lineNo, "column \"" + Shown(cell) + "\" appears twice");
                return {};
            }
        }
        columnOf.push_back(found);
    }
    for (std::size_t i = 0; i < reading.columns.size(); ++i) {
        bool present = false;
        for (int used : columnOf) {
            present = present || used == static_cast<int>(i);
        }
        if (reading.columns[i].required && !present) {
            errors->Add(lineNo, std::string("the header row lacks the column ") + reading.columns[i].name);
            return {};
        }
    }
    return columnOf;
}

}  // namespace

void ErrorList::Add(int lineNo, const std::string& text)
{
    ++m_count;
    if (m_errors->size() < kMaxListedErrors) {
        // A line number of 0 or less gives the text without the "line n: " prefix, as used for
        // errors about the whole file.
        m_errors->push_back(lineNo > 0 ? "line " + std::to_string(lineNo) + ": " + text : text);
    }
}

void ErrorList::Finish()
{
    // For example, with 130 errors, 100 messages are kept and Finish adds "... and 30 more
    // errors".
    if (m_count > m_errors->size()) {
        m_errors->push_back("... and " + std::to_string(m_count - m_errors->size()) + " more errors");
    }
}

void ReadTable(const std::string& path, const TableReading& reading, ErrorList* errors)
{
    std::vector<int> columnOf;
    ReadRecords(
        path,
        [&](int lineNo, const std::vector<std::string>& cells) {
            // An empty mapping means the header has not been read yet. A header that fails leaves
            // it empty, and returning false stops ReadRecords.
            if (columnOf.empty()) {
                columnOf = HeaderColumns(lineNo, cells, reading, errors);
                return !columnOf.empty();
            }
            // A row with the wrong number of cells is reported, and reading goes on with the next
            // row.
            if (cells.size() != columnOf.size()) {
                errors->Add(lineNo, std::to_string(cells.size()) + " cells where the header names " +
                                        std::to_string(columnOf.size()));
                return true;
            }
            reading.onRow(lineNo, columnOf, cells);
            return true;
        },
        [&](int lineNo, const std::string& error) { errors->Add(lineNo, error); });
    // Reached when no record came at all, as with an empty file, one with only blank lines, or a
    // file that could not be opened.
    if (columnOf.empty() && errors->Empty()) {
        errors->Add(0, "the file has no header row");
    }
}

}  // namespace ledger::csv
