// The mnemonic of a control text, as the dialog manager reads it from code
// page 932 bytes.
#include <gtest/gtest.h>

#include "platform/DialogNavigation.h"

TEST(DialogNavigation, MnemonicOfAText)
{
    struct Case {
        const char* name;
        const char* text;
        char mnemonic;
    };
    const Case cases[] = {
        {"letter after the ampersand, upper case", "月度(&s)", 'S'},
        {"digit", "&1 first", '1'},
        {"a doubled ampersand is a plain one", "A&&B", 0},
        {"the ampersand after a doubled one", "A&&&B", 'B'},
        {"ampersand at the end", "AB&", 0},
        {"no ampersand", "集計方法", 0},
        {"ampersand before a double-byte character", "&集計", 0},
        {"only the first counts", "&Yes &No", 'Y'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::DialogNavigation::MnemonicOf(c.text), c.mnemonic);
    }
}
