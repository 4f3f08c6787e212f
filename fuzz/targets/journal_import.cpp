// Fuzz target: the journal import of `mizunara ledger import-journal`, into
// a fresh copy of the corporation sample ledger for every input.
// Input: the CSV file's bytes (imported into the data C2025).
// Checks: success comes without errors and failure with at least one; a
// failed import leaves the journal exactly as it was; a successful one adds
// exactly the lines it counts; every message is UTF-8.
#include <sqlite3.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "tools/ledger/JournalImport.h"
#include "tools/ledger/LedgerCreation.h"

namespace {

namespace fs = std::filesystem;

std::string TemplatePath()
{
    // The template is built once by LLVMFuzzerInitialize and copied for each input, so every
    // import starts from the same ledger.
    return fuzz::ScratchFolder() + "/template.db";
}

bool IsUtf8(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    // One UTF-16 unit per input byte plus one always suffices, since no UTF-8 byte yields more
    // than one unit. Only the status is used; ICU reports ill-formed UTF-8 there, and the
    // converted text is discarded.
    std::u16string buffer(text.size() + 1, u'\0');
    std::int32_t length = 0;
    u_strFromUTF8(reinterpret_cast<UChar*>(buffer.data()), static_cast<std::int32_t>(buffer.size()), &length,
                  text.data(), static_cast<std::int32_t>(text.size()), &status);
    return U_SUCCESS(status);
}

// Every journal row as text, sorted.
std::vector<std::string> JournalDump(const std::string& dbPath)
{
    sqlite3* db = nullptr;
    std::vector<std::string> lines;
    // The ledger is opened read-only, so dumping it cannot change what is being inspected.
    FUZZ_CHECK(sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK, "the ledger opens");
    sqlite3_stmt* stmt = nullptr;
    FUZZ_CHECK(sqlite3_prepare_v2(db, "SELECT * FROM journal", -1, &stmt, nullptr) == SQLITE_OK, sqlite3_errmsg(db));
    int rc = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string line;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const unsigned char* text = sqlite3_column_text(stmt, i);
            // Each column is joined as text ending with a bar, and a NULL column is written as the
            // word NULL.
            line += text != nullptr ? reinterpret_cast<const char*>(text) : "NULL";
            line += '|';
        }
        lines.push_back(std::move(line));
    }
    FUZZ_CHECK(rc == SQLITE_DONE, sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // Sorting lets the dumps compare without regard to row order, and lets std::includes test the
    // rows from before the import against those after.
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // This runs once before any input: it clears TAXBRIDGE_DRIVES and builds the template ledger
    // from the corporation sample, reporting a failure through fuzz::Fail.
    fuzz::SetEnvironment("TAXBRIDGE_DRIVES", nullptr);
    std::string error;
    if (ledger::CreateLedger(TemplatePath(), "corporation", &error) != 0) {
        fuzz::Fail(__FILE__, __LINE__, "CreateLedger", error);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string folder = fuzz::ScratchFolder();
    const std::string dbPath = folder + "/work.db";
    const std::string csvPath = folder + "/import.csv";
    // The copy overwrites the previous input's working copy, so no import sees another input's
    // rows.
    fs::copy_file(TemplatePath(), dbPath, fs::copy_options::overwrite_existing);
    fuzz::WriteHostFile(csvPath, std::string_view(reinterpret_cast<const char*>(data), size));

    // The journal is dumped before and after the import, so the comparison below covers every
    // column of every row.
    const std::vector<std::string> before = JournalDump(dbPath);
    ledger::JournalImportResult result;
    const int code = ledger::ImportJournalCsv(dbPath, "C2025", csvPath, &result);
    const std::vector<std::string> after = JournalDump(dbPath);

    for (const std::string& error : result.errors) {
        FUZZ_CHECK(!error.empty() && IsUtf8(error), "messages are UTF-8: " + fuzz::Printable(error));
    }
    if (code == 0) {
        FUZZ_CHECK(result.errors.empty(), "success without errors");
        // Both dumps are sorted, so the count must grow by exactly imported and every earlier row
        // must still be present; the import may only add rows.
        FUZZ_CHECK(result.imported >= 0 && after.size() == before.size() + result.imported,
                   "the journal grows by the lines imported: " + std::to_string(before.size()) + " + " +
                       std::to_string(result.imported) + " -> " + std::to_string(after.size()));
        FUZZ_CHECK(std::includes(after.begin(), after.end(), before.begin(), before.end()),
                   "the lines already there stay as they were");
    } else {
        FUZZ_CHECK(!result.errors.empty(), "a failure says why");
        FUZZ_CHECK(result.imported == 0, "a failure imports nothing");
        FUZZ_CHECK(after == before, "a failed import leaves the journal as it was");
    }
    // Only the working copy is removed; the template stays for the next input.
    fs::remove(dbPath);
    return 0;
}
