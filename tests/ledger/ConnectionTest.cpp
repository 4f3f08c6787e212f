// The engine connection: what Initiate accepts as a ledger, the system link,
// the engine's message display and the judgement of error codes.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "engine/ClAccConnect.h"
#include "engine/ClMsgMgr.h"
#include "engine/EngineTypes.h"
#include "tests/ledger/LedgerFixture.h"
#include "tests/support/PermissionsBind.h"

namespace ledgertest {
namespace {

using testsupport::ScopedEnv;

// Connect, Sql, m_db, m_dir, m_shown and kCaption come from LedgerTest.
class ConnectionTest : public LedgerTest {};

TEST_F(ConnectionTest, InitiateConnectsToALedger)
{
    EXPECT_EQ(Connect(), 0);
    EXPECT_TRUE(ClAccConnect::Inst()->IsConnected());
    // A good ledger connects without showing any message.
    EXPECT_TRUE(m_shown.empty());
}

TEST_F(ConnectionTest, InitiateRefusesWhatIsNoLedgerWithAMessage)
{
    // Every case must fail with kBadLedger, leave the engine unconnected and show exactly one
    // error message under the engine caption containing the case's text.
    struct Case {
        const char* name;
        std::function<std::string(const testsupport::ScratchDir&)> prepare;  // the LEDGER_DB value
        const char* expectedText;                                             // part of the message
    };
    const Case cases[] = {
        {"missing file", [](const auto& dir) { return dir / "none.db"; }, "見つかりません"},
        {"a folder", [](const auto& dir) { return dir.Path(); }, "台帳"},
        {"not SQLite",
         [](const auto& dir) {
             testsupport::WriteFile(dir / "text.db", std::string(4096, 'x'));
             return dir / "text.db";
         },
         "台帳ではありません"},
        {"SQLite without ledger tables",
         [](const auto& dir) {
             testsupport::ExecSql(dir / "other.db", "CREATE TABLE customer (id INTEGER)");
             return dir / "other.db";
         },
         "台帳ではありません"},
        {"empty file",
         [](const auto& dir) {
             testsupport::WriteFile(dir / "empty.db", "");
             return dir / "empty.db";
         },
         "台帳ではありません"},
        {"unset", [](const auto&) { return std::string(); }, "LEDGER_DB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_shown.clear();
        const std::string path = c.prepare(m_dir);
        // An empty path leaves LEDGER_DB unset, which is the "unset" case.
        ScopedEnv env("LEDGER_DB", path.empty() ? nullptr : path.c_str());
        const int code = Connect();
        EXPECT_NE(code, 0);
        EXPECT_EQ(code, engine::kBadLedger);
        EXPECT_FALSE(ClAccConnect::Inst()->IsConnected());
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_EQ(m_shown[0].caption, kCaption);
        EXPECT_NE(m_shown[0].text.find(c.expectedText), std::string::npos) << m_shown[0].text;
        // 0xF0 masks the icon bits of the Win32 message-box style, and the message must use the
        // error icon.
        EXPECT_EQ(m_shown[0].style & 0xF0, win32::MB_ICONERROR);
    }
}

TEST_F(ConnectionTest, InitiateRefusesACurrentUserTheEngineCannotName)
{
    // Such a user would select no data, which reads as exempt data.
    struct Case {
        const char* name;
        const char* environment;  // LEDGER_USER; null: unset
        const char* setting;      // engine_setting current_user; null: no row
        const char* expectedText;  // part of the message; null: connected
    };
    // 64 bytes is the longest user accepted; 65 is one byte over.
    const std::string longUser(65, 'u');
    const std::string longestUser(64, 'u');
    const Case cases[] = {
        {"LEDGER_USER over 64 bytes", longUser.c_str(), "USR01", "LEDGER_USER"},
        {"current_user over 64 bytes", nullptr, longUser.c_str(), "engine_setting.current_user"},
        {"LEDGER_USER without a Shift_JIS form", "\xF0\x9F\x98\x80", "USR01", "Shift_JIS"},
        {"LEDGER_USER without a sys_user row", "NOBODY", "USR01", "NOBODY"},
        {"current_user without a sys_user row", nullptr, "GHOST", "GHOST"},
        {"a user of 64 bytes with a row", longestUser.c_str(), "USR01", nullptr},
        {"the ledger's user with a row", nullptr, "USR01", nullptr},
        {"no user named: no data is selected", nullptr, nullptr, nullptr},
    };
    // All three users have sys_user rows, including the 65-byte one, so the long cases fail on
    // length and not on a missing row.
    Sql("INSERT INTO sys_user (user_id) VALUES ('USR01'), ('" + longestUser + "'), ('" + longUser + "')");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_shown.clear();
        Sql("DELETE FROM engine_setting WHERE key = 'current_user'");
        if (c.setting != nullptr) {
            Sql(std::string("INSERT INTO engine_setting (key, value) VALUES ('current_user', '") + c.setting + "')");
        }
        ScopedEnv env("LEDGER_USER", c.environment);
        const int code = Connect();
        // Accepted cases connect with no message, including the last one, which names no user at
        // all.
        if (c.expectedText == nullptr) {
            EXPECT_EQ(code, 0);
            EXPECT_TRUE(m_shown.empty());
            continue;
        }
        // A refused user ends Connect with kBadValue rather than kBadLedger. The message names the
        // variable, the setting, the encoding or the unknown user.
        EXPECT_EQ(code, engine::kBadValue);
        EXPECT_FALSE(ClAccConnect::Inst()->IsConnected());
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_NE(m_shown[0].text.find(c.expectedText), std::string::npos) << m_shown[0].text;
    }
}

TEST_F(ConnectionTest, InitiateRefusesAnUnreadableFile)
{
    // Mode 0 removes every permission from the ledger file.
    ASSERT_EQ(chmod(m_db.c_str(), 0), 0);
    // In a child whose permissions bind, so the file is unreadable to root too.
    const int refusedWithOneMessage = testsupport::InChildWithPermissionsBinding(
        [this] { return Connect() == engine::kBadLedger && m_shown.size() == 1u ? 1 : 0; });
    // The child answers 1 only when Connect returned kBadLedger and showed exactly one message.
    EXPECT_EQ(refusedWithOneMessage, 1);
}

TEST_F(ConnectionTest, SystemLinkAnswersTheLedgerSetting)
{
    struct Case {
        const char* value;  // null: no row
        int expected;
        std::size_t messages;
    };
    // No row gives 0, numbers come back as they are (negatives included), and surrounding spaces
    // are accepted. Only the non-numeric value shows a message.
    const Case cases[] = {
        {nullptr, 0, 0}, {"0", 0, 0}, {"1", 1, 0}, {"2", 2, 0}, {"-5", -5, 0}, {" 1 ", 1, 0},
        // A value that is no number is a broken ledger, and says so.
        {"yes", engine::kBadValue, 1},
    };
    ASSERT_EQ(Connect(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "absent");
        m_shown.clear();
        Sql("DELETE FROM engine_setting WHERE key = 'system_link'");
        if (c.value != nullptr) {
            Sql(std::string("INSERT INTO engine_setting (key, value) VALUES ('system_link', '") + c.value + "')");
        }
        EXPECT_EQ(ClAccConnect::Inst()->ExpSysLink(), c.expected);
        EXPECT_EQ(m_shown.size(), c.messages);
    }
}

TEST_F(ConnectionTest, CallsAfterTerminateReportNoConnection)
{
    ASSERT_EQ(Connect(), 0);
    ClAccConnect::Inst()->Terminate();
    EXPECT_FALSE(ClAccConnect::Inst()->IsConnected());
    // After Terminate, ExpSysLink returns kNotConnected instead of reading the ledger.
    EXPECT_EQ(ClAccConnect::Inst()->ExpSysLink(), engine::kNotConnected);
    // Release destroys the connection object; the next one starts afresh.
    ClAccConnect::Inst()->Release();
    EXPECT_TRUE(ClAccConnect::Inst()->m_strCaption.empty());
}

TEST_F(ConnectionTest, DisplayedMessagesNameThePackage)
{
    struct Case {
        const char8_t* packageName;  // null: no row
        std::string text;         // code page 932
        std::string expected;
    };
    // Each ES_APRPACKAGENAME token becomes the package_name setting, or the built-in default name
    // when there is no row. In the third case the scan takes 0x83 as a lead byte together with its
    // trail byte, so the token after it is left alone.
    const Case cases[] = {
        {nullptr, "ES_APRPACKAGENAMEが正しくインストールされているか", "Kestrelが正しくインストールされているか"},
        {u8"申告名人", "ES_APRPACKAGENAMEでは使用できません。\nES_APRPACKAGENAMEの最新版",
         "申告名人では使用できません。\n申告名人の最新版"},
        // "ウ" is 83 45: its second byte is 'E', which starts no token.
        {nullptr, "\x83" "ES_APRPACKAGENAME", "\x83" "ES_APRPACKAGENAME"},
    };
    ASSERT_EQ(Connect(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        m_shown.clear();
        Sql("DELETE FROM engine_setting WHERE key = 'package_name'");
        if (c.packageName != nullptr) {
            Sql("INSERT INTO engine_setting (key, value) VALUES ('package_name', '" + testsupport::U8(c.packageName) +
                "')");
        }
        const int answer = ClAccConnect::Inst()->DispMsg(0, c.text.c_str(), "消費税", 0x30);
        // DispMsg must pass the caption and style through unchanged and return IDOK from the
        // captured display.
        EXPECT_EQ(answer, win32::IDOK);
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_EQ(m_shown[0].text, c.expected);
        EXPECT_EQ(m_shown[0].caption, "消費税");
        EXPECT_EQ(m_shown[0].style, 0x30u);
    }
}

TEST_F(ConnectionTest, OnlyCodesBelowZeroAreFatal)
{
    struct Case {
        int code;
        int show;
        int fatal;
        std::size_t messages;
    };
    // 0, kEndOfData and kNoSavedReturn are not fatal and show nothing. kCannotCreateObject and
    // kStorageError are fatal, and they show a message containing the code under the engine
    // caption only when show is 1.
    const Case cases[] = {
        {0, 1, 0, 0},
        {engine::kEndOfData, 1, 0, 0},
        {engine::kNoSavedReturn, 1, 0, 0},
        {engine::kCannotCreateObject, 1, 1, 1},
        {engine::kStorageError, 1, 1, 1},
        {engine::kStorageError, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        m_shown.clear();
        EXPECT_EQ(ClMsgMgr::Inst()->CheckFatalErrorWithMsg(c.code, -1, c.show, 0) != 0, c.fatal != 0);
        ASSERT_EQ(m_shown.size(), c.messages);
        if (c.messages != 0) {
            EXPECT_NE(m_shown[0].text.find(std::to_string(c.code)), std::string::npos) << m_shown[0].text;
            EXPECT_EQ(m_shown[0].caption, kCaption);
        }
    }
}

TEST_F(ConnectionTest, FatalMessageCarriesTheLedgerDetail)
{
    ASSERT_EQ(Connect(), 0);
    // A ledger whose table was dropped by another program.
    Sql("DROP TABLE engine_setting");
    // With engine_setting dropped under the live connection, ExpSysLink fails with kStorageError.
    // The fatal message must then name the missing table.
    const int code = ClAccConnect::Inst()->ExpSysLink();
    ASSERT_EQ(code, engine::kStorageError);
    EXPECT_NE(ClMsgMgr::Inst()->CheckFatalErrorWithMsg(code, -1, 1, 0), 0);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_NE(m_shown[0].text.find("engine_setting"), std::string::npos) << m_shown[0].text;
}

TEST_F(ConnectionTest, SetLastErrorKeepsTheCallSite)
{
    ClMsgMgr* messages = ClMsgMgr::Inst();
    // SetLastError returns the code it stored. The source text and line are kept for the getters
    // that follow.
    EXPECT_EQ(messages->SetLastError(-1001, "app/Module.cpp", 3727), -1001);
    EXPECT_EQ(messages->GetLastError(), -1001);
    EXPECT_STREQ(messages->GetLastErrorSource(), "app/Module.cpp");
    EXPECT_EQ(messages->GetLastErrorLine(), 3727);
    // Storing 0 with a null source clears the kept source to nullptr.
    EXPECT_EQ(messages->SetLastError(0, nullptr, 0), 0);
    EXPECT_EQ(messages->GetLastErrorSource(), nullptr);
}

}  // namespace
}  // namespace ledgertest
