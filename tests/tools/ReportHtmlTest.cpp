// `mizunara report show --html`: one page that needs no other file, drawn
// by a real browser (headless Chromium) into a picture of the expected size.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <string>

#include "tests/app/ComponentRun.h"

using testsupport::ProcessResult;
using testsupport::RunProcess;
using testsupport::U8;

namespace {

constexpr const char* kChromium = "/usr/bin/chromium";

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

TEST(ReportHtml, APageOfItsOwnThatABrowserDraws)
{
    ComponentRun run;
    run.SetAnswers("set 1008 " + run.Windows("report.xml") + "\nkey F12\n");
    ASSERT_EQ(run.Run("TaxBridgePlus").exitCode, 0);
    const ProcessResult show = RunProcess(run.Host("bin/mizunara"),
                                          {"report", "show", run.Host("report.xml"), "--html", run.Host("report.html")});
    ASSERT_EQ(show.exitCode, 0) << show.output;
    const std::string page = testsupport::ReadFile(run.Host("report.html"));

    // Everything is in the page: no file, style sheet, script or font is fetched.
    for (const char* reference : {"src=", "href=", "url(", "@import", "<link", "<script"}) {
        EXPECT_EQ(page.find(reference), std::string::npos) << reference;
    }
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    for (const std::string& shown : {U8(u8"<th>課税売上 税抜</th><td class=\"amount\">1,000,000</td>"),
                                     U8(u8"<th>事業所名</th><td>ミズナラ商事＆Ｃｏ．</td>"),
                                     U8(u8"<th>販売費・一般管理費</th><td class=\"amount\">1,865,000</td>")}) {
        EXPECT_NE(page.find(shown), std::string::npos) << shown;
    }

    if (access(kChromium, X_OK) != 0) {
        GTEST_SKIP() << "Chromium is not installed (scripts/install-deps.sh installs it)";
    }
    // A profile of its own, nothing fetched from the network. The page is
    // our own file; the sandbox needs privileges a container or root lacks.
    const std::string picture = run.Host("report.png");
    const ProcessResult drawn = RunProcess(
        kChromium,
        {"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--hide-scrollbars", "--user-data-dir=" + run.Host("chromium"),
         "--window-size=1000,1400", "--screenshot=" + picture, "file://" + run.Host("report.html")},
        {{"HOME", run.Host("")}}, "", 120);
    ASSERT_EQ(drawn.exitCode, 0) << drawn.output;
    const std::string png = testsupport::ReadFile(picture);
    ASSERT_GT(png.size(), 24u) << drawn.output;
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(BigEndian32(png, 16), 1000u);
    EXPECT_EQ(BigEndian32(png, 20), 1400u);
    // A page of tables and Japanese text, not an empty canvas.
    EXPECT_GT(png.size(), 60'000u);
}

}  // namespace
