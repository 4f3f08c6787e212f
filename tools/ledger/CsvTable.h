// A CSV file whose first row names its columns (journal lines, accounts,
// departments, fixed assets): the header row is matched with the columns a
// table knows, every further row handed on with the column of each cell,
// and the errors of the file collected for the user.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ledger::csv {

// The errors of a file: the first 100 listed (each with its line number
// where it has one), the rest counted.
class ErrorList {
public:
    explicit ErrorList(std::vector<std::string>* errors) : m_errors(errors) {}

    void Add(int lineNo, const std::string& text);
    // Adds "... and N more errors" when some were not listed.
    void Finish();
    bool Empty() const { return m_count == 0; }

private:
    std::vector<std::string>* m_errors;
    std::size_t m_count = 0;
};

struct TableColumn {
    const char* name;
    bool required;
};

struct TableReading {
    std::vector<TableColumn> columns;
    // Reports a header cell that names none of the columns (line number,
    // cell); the file is read no further.
    std::function<void(int, const std::string&)> onUnknownColumn;
    // A row with as many cells as the header: the line number, the index in
    // columns of each cell, and the cells.
    std::function<void(int, const std::vector<int>&, const std::vector<std::string>&)> onRow;
};

// Reads the table at path. A header cell that is no column, a column named
// twice, a required column missing, a row with another number of cells
// than the header, a file without a header row and what ReadRecords finds
// go to errors.
void ReadTable(const std::string& path, const TableReading& reading, ErrorList* errors);

}  // namespace ledger::csv
