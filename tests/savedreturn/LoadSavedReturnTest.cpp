// `mizunara ledger load-saved-return`: a saved return put into a ledger from
// its readable file, read back through the engine as a run reads it; files
// that cannot be understood are refused with their line numbers and change
// nothing; the bundled example files fit the sample ledgers.
//
// The command's source is built into the mizunara executable only, so it is
// compiled into this test as well and called in-process.
#include "tools/mizunara/SavedReturnCommand.cpp"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ClAccConnect.h"
#include "engine/SavedReturnFigures.h"
#include "tools/ledger/LedgerCreation.h"
#include "platform/memory/MemoryWindowSystem.h"
#include "savedreturn/SavedReturnData.h"
#include "tests/savedreturn/SavedReturnTestSupport.h"
#include "tests/support/TestSupport.h"

namespace savedreturntest {
namespace {

using testsupport::U8;

// Runs the load-saved-return command in-process against a ledger created fresh from a sample for
// each test, then reads the stored saved return back through ClAccConnect and LoadSavedReturn as a
// run would. Load writes the given text to saved.csv and calls Run, which puts the command name in
// front of the arguments and captures the exit code, standard output and standard error. ReadBack
// and Usable each point LEDGER_DB at the test ledger for their call. Both bracket the engine call
// with Initiate and then LogOut, Terminate and Release, in that order. The tests cover a good
// file, refused files that must leave the stored record unchanged byte for byte, bad arguments, a
// Shift_JIS file and the bundled example files.
struct CommandResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A copy of a packed record field, for gtest's by-reference arguments.
template <typename T>
T Val(T value)
{
    return value;
}

class LoadSavedReturnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A memory window system replaces the current one for the whole test, and TearDown puts
        // the previous one back.
        m_previousWindowSystem =
            platform::InstallWindowSystem(std::make_unique<platform::MemoryWindowSystem>(platform::AnswersFile()));
        CreateLedger("corporation");
    }

    void TearDown() override { platform::InstallWindowSystem(std::move(m_previousWindowSystem)); }

    void CreateLedger(const char* sample)
    {
        // Removing the file first lets CreateLedger start from nothing, which the example-files
        // test relies on when it switches to the individual sample.
        std::remove(m_db.c_str());
        std::string error;
        ASSERT_EQ(ledger::CreateLedger(m_db, sample, &error), 0) << error;
    }

    CommandResult Load(const std::string& dataId, const std::string& content)
    {
        const std::string file = m_dir / "saved.csv";
        testsupport::WriteFile(file, content);
        return Run({m_db, dataId, file});
    }

    CommandResult Run(std::vector<std::string> args)
    {
        // argv[0] is the command name, so RunLoadSavedReturnCommand finds the ledger, data id and
        // file from argv[1] on; argv points into args, which lives until Run returns.
        args.insert(args.begin(), "load-saved-return");
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        CommandResult result;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        result.exitCode = RunLoadSavedReturnCommand(static_cast<int>(argv.size()), argv.data());
        // Flushing before taking the captured text makes sure anything still buffered in stdout or
        // stderr ends up in out and err.
        std::fflush(stdout);
        std::fflush(stderr);
        result.out = testing::internal::GetCapturedStdout();
        result.err = testing::internal::GetCapturedStderr();
        return result;
    }

    // The saved return of the data as a run loads it through the engine;
    // all zero when the engine has none.
    std::unique_ptr<StSaveTaxInfo> ReadBack(const char* dataId)
    {
        testsupport::ScopedEnv ledgerEnv("LEDGER_DB", m_db);
        // LEDGER_DB names the test ledger and LEDGER_USER is given null, both held by ScopedEnv
        // objects that end with this call.
        testsupport::ScopedEnv userEnv("LEDGER_USER", nullptr);
        auto info = std::make_unique<StSaveTaxInfo>();
        ClAccConnect* connect = ClAccConnect::Inst();
        // LoadSavedReturn is called only between Initiate and the LogOut, Terminate, Release
        // sequence, the same order that Usable keeps.
        EXPECT_EQ(connect->Initiate(), 0);
        LoadSavedReturn(info.get(), dataId);
        connect->LogOut();
        connect->Terminate();
        connect->Release();
        return info;
    }

    // Whether saved-return mode would be offered for the data, as at the
    // start of a run.
    int Usable(const char* dataId)
    {
        testsupport::ScopedEnv ledgerEnv("LEDGER_DB", m_db);
        testsupport::ScopedEnv userEnv("LEDGER_USER", nullptr);
        ClAccConnect* connect = ClAccConnect::Inst();
        EXPECT_EQ(connect->Initiate(), 0);
        // The record is zeroed and only its data id is set before CheckSavedReturn sees it.
        StDATAINFO record{};
        std::strcpy(record.szDataID, dataId);
        auto info = std::make_unique<StSaveTaxInfo>();
        const int usable = CheckSavedReturn(info.get(), record);
        connect->LogOut();
        connect->Terminate();
        connect->Release();
        return usable;
    }

    testsupport::ScratchDir m_dir;
    const std::string m_db = m_dir / "ledger.db";

private:
    std::unique_ptr<platform::WindowSystem> m_previousWindowSystem;
};

TEST_F(LoadSavedReturnTest, AGoodFileReplacesTheSavedReturnOfTheData)
{
    // The file opens with a UTF-8 byte order mark. It mixes a comment, a blank line, spaces around
    // a value, a quoted name and value, and three date spellings (20250401, 2026-03-31, 2025/4/1),
    // and the readback shows all of them accepted.
    const CommandResult result = Load("C2025",
                                      "\xEF\xBB\xBF# a comment line\r\n"
                                      "TaxMethodCode,1\r\n"
                                      "DeductionMethodCode, 2 \r\n"
                                      "\"TransitionalCode\" , \"1\"\r\n"
                                      "\r\n"
                                      "AccPeriodFrom,20250401\r\n"
                                      "AccPeriodTo,2026-03-31\r\n"
                                      "TaxPeriodFrom,2025/4/1\r\n"
                                      "TaxPeriodTo,20240229\r\n"
                                      "InterimSettlementCode,1\r\n"
                                      "RefundBasisH,2\r\n"
                                      "KAZEIURIAGEZEINUKI8,1234567.8912\r\n"
                                      "HIKAZEIURIAGEYUUKAZEINUKI5,-7.5\r\n"
                                      "SHIIREKAZEIZEINUKI3,+0.0001\r\n"
                                      "KAZEIHENKAN6SHUZEIKOMI3,922337203685477.5807\r\n"
                                      "RefundDetail16,\"-12\"\r\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Nine codes and dates: the three method and transitional codes, the four period dates,
    // InterimSettlementCode and RefundBasisH. Five figures: the four named amounts and
    // RefundDetail16.
    EXPECT_EQ(result.out, "loaded the saved return of C2025 from " + m_dir / "saved.csv" +
                              ": 9 codes and dates, 5 figures\n");

    const std::unique_ptr<StSaveTaxInfo> info = ReadBack("C2025");
    EXPECT_EQ(Val(info->TaxMethodCode), 1);
    EXPECT_EQ(Val(info->DeductionMethodCode), 2);
    // SalesTaxCalcCode and RangeFrom are not in the file and read back as 0.
    EXPECT_EQ(Val(info->SalesTaxCalcCode), 0);
    EXPECT_EQ(Val(info->TransitionalCode), 1);
    EXPECT_EQ(Val(info->AccPeriodFrom), 20250401);
    EXPECT_EQ(Val(info->AccPeriodTo), 20260331);
    // 2025/4/1 is stored as 20250401. 20240229 is kept although it lies before the from date, so
    // the two dates are not checked against each other.
    EXPECT_EQ(Val(info->TaxPeriodFrom), 20250401);
    EXPECT_EQ(Val(info->TaxPeriodTo), 20240229);
    EXPECT_EQ(Val(info->RangeFrom), 0);
    EXPECT_EQ(Val(info->InterimSettlementCode), 1);
    EXPECT_EQ(Val(info->RefundBasisH), 2);
    // Amounts are stored in ten-thousandths of a yen: 1234567.8912 becomes 12,345,678,912, -7.5
    // becomes -75,000, +0.0001 becomes 1, and 922337203685477.5807 is exactly INT64_MAX.
    EXPECT_EQ(engine::SavedFigure(*info, "KAZEIURIAGEZEINUKI8"), 12'345'678'912);
    EXPECT_EQ(engine::SavedFigure(*info, "HIKAZEIURIAGEYUUKAZEINUKI5"), -75'000);
    EXPECT_EQ(engine::SavedFigure(*info, "SHIIREKAZEIZEINUKI3"), 1);
    EXPECT_EQ(engine::SavedFigure(*info, "KAZEIHENKAN6SHUZEIKOMI3"), INT64_MAX);
    // RefundDetail16 is element 15 of the zero-based array, and its quoted "-12" gives -120,000.
    EXPECT_EQ(Val(info->RefundDetail[15]), -120'000);
    // The sample's earlier figures are gone, not merged.
    EXPECT_EQ(engine::SavedFigure(*info, "KAZEIURIAGEZEIGAKU8"), 0);
    EXPECT_EQ(Val(info->RefundDetail[0]), 0);
}

TEST_F(LoadSavedReturnTest, AFileThatCannotBeUnderstoodIsRefusedAndChangesNothing)
{
    // The stored record before any refused load, compared byte for byte with the record after all
    // the cases.
    const std::unique_ptr<StSaveTaxInfo> before = ReadBack("C2025");
    // The corporation sample has a nonzero figure here, so a load that cleared the record would
    // show in the comparison.
    ASSERT_NE(engine::SavedFigure(*before, "KAZEIURIAGEZEINUKI8"), 0);
    const struct {
        const char* name;
        std::string dataId;
        std::string content;
        std::vector<std::string> messages;  // each must appear in the error output
    } cases[] = {
        {"unknown names, each with its line",
         "C2025",
         "TaxMethodCode,1\n# comment\nKAZEIURIAGEZEINUKI9,5\nKAZEIURIAGEZEINUKI8,5\nRefundDetail17,1\n",
         {"line 3: unknown name \"KAZEIURIAGEZEINUKI9\"", "line 5: unknown name \"RefundDetail17\""}},
        {"an element that no figure feeds", "C2025", "KAZEIURIAGEZEROZEINUKI8,1\n",
         {"line 1: unknown name \"KAZEIURIAGEZEROZEINUKI8\""}},
        {"a name given twice", "C2025", "RefundDetail1,1\nRefundDetail2,2\nRefundDetail1,3\n",
         {"line 3: RefundDetail1 is given twice (first on line 1)"}},
        {"amounts", "C2025", "KAZEIURIAGEZEINUKI8,1.23456\nKAZEIURIAGEZEIGAKU8,1,234\nKAZEIURIAGEZEIKOMI8,1e3\n"
                             "MENZEIURIAGEZEINUKI8,922337203685477.5808\nKAZEIURIAGEZEINUKI5,\n",
         {"line 1: KAZEIURIAGEZEINUKI8: \"1.23456\" is not an amount", "line 2: expected NAME,VALUE",
          "line 3: KAZEIURIAGEZEIKOMI8: \"1e3\" is not", "line 4: MENZEIURIAGEZEINUKI8", "line 5: KAZEIURIAGEZEINUKI5"}},
        {"dates and codes", "C2025", "AccPeriodFrom,20250230\nAccPeriodTo,2025-4-31\nTaxPeriodFrom,25/04/01\n"
                                     "TaxMethodCode,256\nRefundBasisK,-1\n",
         {"line 1: AccPeriodFrom: \"20250230\" is not a date", "line 2: AccPeriodTo", "line 3: TaxPeriodFrom",
          "line 4: TaxMethodCode: \"256\" is not a code", "line 5: RefundBasisK"}},
        {"columns and quotes", "C2025", "TaxMethodCode\nTaxMethodCode,1,a note\nRefundBasisK,\"1\n",
         {"line 1: expected NAME,VALUE", "line 2: expected NAME,VALUE", "line 3: expected NAME,VALUE"}},
        {"neither UTF-8 nor Shift_JIS", "C2025", "TaxMethodCode,1,\x81\x20\n",
         {"the file is neither UTF-8 nor Shift_JIS text"}},
        {"no entries", "C2025", "# only a comment\n", {"holds no codes, dates or figures"}},
        {"a data the ledger does not have", "X9", "TaxMethodCode,1\n", {"the ledger has no company data X9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult result = Load(c.dataId, c.content);
        // Every refusal exits with 1, prints nothing on standard output and says nothing was
        // loaded.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("nothing was loaded"), std::string::npos) << result.err;
        for (const std::string& message : c.messages)
            EXPECT_NE(result.err.find(message), std::string::npos) << message << "\n" << result.err;
    }
    const std::unique_ptr<StSaveTaxInfo> after = ReadBack("C2025");
    // After all the refused loads, the stored record still matches the snapshot in every byte.
    EXPECT_EQ(std::memcmp(before.get(), after.get(), sizeof *before), 0);
}

TEST_F(LoadSavedReturnTest, WrongArgumentsAndMissingFilesAreRefused)
{
    // Two arguments instead of three give exit code 64.
    EXPECT_EQ(Run({m_db, "C2025"}).exitCode, 64);
    const CommandResult noFile = Run({m_db, "C2025", m_dir / "missing.csv"});
    EXPECT_EQ(noFile.exitCode, 1);
    EXPECT_NE(noFile.err.find("missing.csv is no file that can be read"), std::string::npos) << noFile.err;
    // A folder given in place of the file is refused.
    const CommandResult folder = Run({m_db, "C2025", m_dir.Path()});
    EXPECT_EQ(folder.exitCode, 1);
    testsupport::WriteFile(m_dir / "saved.csv", "TaxMethodCode,1\n");
    const CommandResult noLedger = Run({m_dir / "none.db", "C2025", m_dir / "saved.csv"});
    EXPECT_EQ(noLedger.exitCode, 1);
    // A ledger path that does not exist is refused, and no file is created there.
    EXPECT_FALSE(testsupport::FileExists(m_dir / "none.db"));
    // An empty file is not a ledger, and the error says so.
    testsupport::WriteFile(m_dir / "other.db", "");
    const CommandResult notALedger = Run({m_dir / "other.db", "C2025", m_dir / "saved.csv"});
    EXPECT_EQ(notALedger.exitCode, 1);
    EXPECT_NE(notALedger.err.find("is no ledger"), std::string::npos) << notALedger.err;
}

TEST_F(LoadSavedReturnTest, AShiftJisFileIsReadAndItsNamesAreReportedReadably)
{
    // Narrow literals are code page 932: this file is Shift_JIS.
    const std::string good = "# 原則課税\nTaxMethodCode,1\n# 課税売上 税抜\nKAZEIURIAGEZEINUKI8,1000\n"
                             "# 販売費・一般管理費\nRefundDetail3,25.5\n";
    const CommandResult loaded = Load("C2025", good);
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    const std::unique_ptr<StSaveTaxInfo> info = ReadBack("C2025");
    // 1000 yen is stored as 1000 * kYen, and 25.5 in RefundDetail3 as 255,000 in element 2.
    EXPECT_EQ(engine::SavedFigure(*info, "KAZEIURIAGEZEINUKI8"), 1000 * kYen);
    EXPECT_EQ(Val(info->RefundDetail[2]), 255'000);

    const CommandResult refused = Load("C2025", "TaxMethodCode,1\n売上高,100\n");
    EXPECT_EQ(refused.exitCode, 1);
    // The unknown name comes from a Shift_JIS file but is looked for as the UTF-8 text from U8, so
    // the error output must carry it in that form.
    EXPECT_NE(refused.err.find(U8(u8"line 2: unknown name \"売上高\"")), std::string::npos) << refused.err;
}

TEST_F(LoadSavedReturnTest, TheExampleFilesFitTheSampleLedgers)
{
    // The example files are read from the source tree named by TAXBRIDGE_SOURCE_DIR.
    const std::string samples = std::string(TAXBRIDGE_SOURCE_DIR) + "/resources/samples/";
    const CommandResult general = Run({m_db, "C2025", samples + "saved-return-general.csv"});
    ASSERT_EQ(general.exitCode, 0) << general.err;
    EXPECT_EQ(Usable("C2025"), 1);
    const std::unique_ptr<StSaveTaxInfo> info = ReadBack("C2025");
    // 1250 * kYen + 5000 is 1250.5 yen.
    EXPECT_EQ(engine::SavedFigure(*info, "HIKAZEIURIAGEYUUKAZEINUKI5"), 1250 * kYen + 5000);
    EXPECT_EQ(engine::SavedFigure(*info, "TOKUTEISHIIREKAZEIZEINUKI8"), 180'000 * kYen);

    // The individual sample's data K2025 takes the simplified example file, and after each load
    // Usable must give 1.
    CreateLedger("individual");
    const CommandResult simplified = Run({m_db, "K2025", samples + "saved-return-simplified.csv"});
    ASSERT_EQ(simplified.exitCode, 0) << simplified.err;
    EXPECT_EQ(Usable("K2025"), 1);
}

}  // namespace
}  // namespace savedreturntest
