// The engine's folder and tooltip services.
#include <array>
#include <string>

#include "engine/ClFileMgr.h"
#include "engine/ClToolTipMgr.h"
#include "engine/EngineTypes.h"
#include "platform/memory/MemoryDialogWindow.h"
#include "tests/ledger/LedgerFixture.h"

namespace ledgertest {
namespace {

using testsupport::U8;

class ServicesTest : public LedgerTest {};

TEST_F(ServicesTest, FoldersEndWithABackslashAndNeverOverflow)
{
    struct Case {
        int type;
        std::u8string value;  // the setting; "<absent>" for no row
        int code;
        std::string expected;  // code page 932
    };
    const std::u8string absent = u8"<absent>";
    // Both keys get the same value, so each case holds whichever key types 0 and 1 read; an absent
    // or empty setting yields an empty path, and every error case expects the buffer emptied.
    const Case cases[] = {
        {0, absent, 0, ""},
        {1, absent, 0, ""},
        {0, u8"", 0, ""},
        {0, u8"Z:\\out", 0, "Z:\\out\\"},
        {1, u8"C:\\settings\\", 0, "C:\\settings\\"},
        {1, u8"\\\\nas\\tax", 0, "\\\\nas\\tax\\"},
        // The last byte of 表 is 5C: still a backslash is added after it.
        {1, u8"Z:\\帳表", 0, "Z:\\帳表\\"},
        {0, u8"Z:\\" + std::u8string(256, u8'f'), 0, "Z:\\" + std::string(256, 'f') + "\\"},
        {0, u8"Z:\\" + std::u8string(257, u8'f'), engine::kBadValue, ""},
        {0, u8"Z:\\" + std::u8string(256, u8'f') + u8"\\", 0, "Z:\\" + std::string(256, 'f') + "\\"},
        {0, u8"Z:\\" + std::u8string(257, u8'f') + u8"\\", engine::kBadValue, ""},
        {1, u8"Z:\\\U0001F363", engine::kBadValue, ""},
        {2, u8"Z:\\x", engine::kInvalidArgument, ""},
    };
    ASSERT_EQ(Connect(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected + " type " + std::to_string(c.type));
        Sql("DELETE FROM engine_setting");
        if (c.value != absent) {
            for (const char* key : {"output_folder", "settings_folder"}) {
                Sql(std::string("INSERT INTO engine_setting (key, value) VALUES ('") + key + "', '" +
                    U8(c.value.c_str()) + "')");
            }
        }
        // 261 bytes: "Z:\" plus 256 characters plus the added backslash is 260, leaving room for
        // the terminator; 257 characters would need 262, so those cases give kBadValue, as does
        // the emoji, which has no code page 932 form. The 'x' fill shows the output is terminated
        // even on failure.
        std::array<char, 261> path;
        path.fill('x');
        EXPECT_EQ(ClFileMgr::Inst()->GetAppFolderPath(c.type, path.data()), c.code);
        EXPECT_EQ(std::string(path.data()), c.expected);
    }
}

TEST_F(ServicesTest, FoldersNeedAConnection)
{
    // Without Connect the call fails with kNotConnected and still overwrites the "x" with an empty
    // string.
    char path[261] = "x";
    EXPECT_EQ(ClFileMgr::Inst()->GetAppFolderPath(0, path), engine::kNotConnected);
    EXPECT_STREQ(path, "");
}

TEST_F(ServicesTest, ToolTipsReachTheirControls)
{
    const platform::ControlTemplate controls[] = {
        {1008, platform::ControlKind::Edit, "", 0, 0, 10, 10, 0, 0},
        {1031, platform::ControlKind::RadioButton, "", 0, 0, 10, 10, 0, 0},
    };
    const platform::DialogTemplate dialogTemplate{130, "", 100, 100, "", 9, 0, controls, std::size(controls)};
    // The dialog is built in memory from the template, so ToolTip can read back the text each
    // control received, looked up by its ID.
    platform::MemoryDialogWindow dialog(dialogTemplate, true);
    const TOOLTIPMSG_TABLE table[] = {{1008, "出力先のファイル名", 0}, {1031, "仕訳から集計します", 0}};
    ClToolTipMgr toolTips;
    EXPECT_EQ(toolTips.Init(&dialog, table, 2), 0);
    EXPECT_EQ(dialog.ToolTip(1008), "出力先のファイル名");
    EXPECT_EQ(dialog.ToolTip(1031), "仕訳から集計します");
    // The same table that succeeded above is refused with a nonzero code when the dialog is null.
    EXPECT_NE(toolTips.Init(nullptr, table, 2), 0);
}

}  // namespace
}  // namespace ledgertest
