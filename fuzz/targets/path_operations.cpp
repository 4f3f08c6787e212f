// Fuzz target: the path operations and the output-path validation on a
// scratch drive map: C: is a scratch folder (the current directory) and no
// other drive is mapped, so nothing outside it can be created or removed.
// Input: OPERATION (1 byte) NUMBER (2 bytes) PATH \x1f SECOND PATH
// Checks: nothing appears outside C:'s folder, the files already there
// survive, a failed folder creation leaves no folder behind, each operation's
// result has the promised form, and a path the validation accepts can be
// written.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/OutputPathValidation.h"
#include "dialog/PathOperations.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/DriveMap.h"
#include "platform/File.h"
#include "platform/Win32.h"
#include "platform/memory/MemoryWindowSystem.h"
#include "resources/ControlIds.h"

namespace {

namespace fs = std::filesystem;

// The dialog has a single edit control, IDC_OUTPUT_PATH. Validate puts the path into it, and
// ValidateOutputPath reads and selects it.
constexpr platform::ControlTemplate kControls[] = {
    {IDC_OUTPUT_PATH, platform::ControlKind::Edit, "", 0, 0, 100, 10, platform::kStyleTabStop, 0},
};
constexpr platform::DialogTemplate kDialog = {
    130, "dialog", 100, 100, "font", 9, platform::kDialogModalFrame, kControls, std::size(kControls)};

// The files that are in C: before every operation (host names are UTF-8).
const char* const kFixtureFiles[] = {"existing/file.xml", "\xE8\xA1\xA8/file.xml", "top.xml"};

// Host folder that backs C:. LLVMFuzzerInitialize maps C: to it and makes it the current
// directory.
std::string DriveC()
{
    return fuzz::ScratchFolder() + "/c";
}

// Runs before every operation, so each input starts from the same three files. Each file's content
// is its own relative name, which lets CheckContained detect a changed or lost file by reading it
// back.
void MakeFixture()
{
    fuzz::EmptyFolder(DriveC());
    for (const char* file : kFixtureFiles) {
        const fs::path path = fs::path(DriveC()) / file;
        // Nested fixtures such as "existing/file.xml" need their parent folders first.
        fs::create_directories(path.parent_path());
        fuzz::WriteHostFile(path.string(), file);
    }
}

void CheckContained(const std::string& what)
{
    // Snapshot entries are relative to the scratch folder. Any entry that does not start with "c/"
    // was created outside C:.
    for (const std::string& entry : fuzz::Snapshot(fuzz::ScratchFolder())) {
        FUZZ_CHECK(entry == "c/" || entry.rfind("c/", 0) == 0, what + " made something outside C:: " + entry);
    }
    for (const char* file : kFixtureFiles) {
        FUZZ_CHECK(fuzz::ReadHostFile((fs::path(DriveC()) / file).string()) == file, what + " lost " + file);
    }
}

// The entries of a snapshot that another lacks, for messages.
std::string Added(const std::vector<std::string>& after, const std::vector<std::string>& before)
{
    // Lists entries added ("+") and removed ("-") between two snapshots using linear search. The
    // result is used only in failure messages.
    std::string added;
    for (const std::string& entry : after) {
        if (std::find(before.begin(), before.end(), entry) == before.end()) {
            added += " +" + fuzz::Printable(entry);
        }
    }
    for (const std::string& entry : before) {
        if (std::find(after.begin(), after.end(), entry) == after.end()) {
            added += " -" + fuzz::Printable(entry);
        }
    }
    return added;
}

bool UnderDriveC(const std::string& hostPath)
{
    // The "/" suffix keeps a sibling such as ".../cx" from counting as inside ".../c".
    return hostPath == DriveC() || hostPath.rfind(DriveC() + "/", 0) == 0;
}

// A negative result is allowed only for a prescribed path. Zero means refused, and any positive
// result means accepted.
void Validate(const std::string& path, std::int32_t prescribed, const char* answers)
{
    const std::vector<std::string> before = fuzz::Snapshot(DriveC());
    // A fresh in-memory window system is installed on each call, so each validation starts with
    // only its own answer script.
    platform::InstallWindowSystem(std::make_unique<platform::MemoryWindowSystem>(
        platform::AnswersFile::Parse(answers, "answers")));
    platform::MemoryDialogWindow dialog(kDialog, true);
    dialog.SetText(IDC_OUTPUT_PATH, path);
    const int valid = ValidateOutputPath(dialog, path, prescribed);
    if (valid < 0) {
        FUZZ_CHECK(prescribed != 0, "only a prescribed path that cannot be used fails the run");
        return;
    }
    if (valid == 0) {
        FUZZ_CHECK(dialog.GetFocus() == IDC_OUTPUT_PATH && dialog.IsAllSelected(IDC_OUTPUT_PATH),
                   "a refused path leaves the edit focused and selected");
        // Only the script that answers "no" (case 6) must leave C: unchanged after a refusal. With
        // the empty script, a folder may have been created.
        if (std::string_view(answers).find("no") != std::string_view::npos) {
            const std::vector<std::string> after = fuzz::Snapshot(DriveC());
            FUZZ_CHECK(after == before, "refusing the creation creates nothing" + Added(after, before));
        }
        return;
    }
    const std::optional<std::string> host = platform::HostPathOf(path);
    // An accepted path must map to a host path inside C:'s folder. The parent folder must exist
    // there.
    FUZZ_CHECK(host && UnderDriveC(*host), "an accepted path lies on C:: " + fuzz::Printable(path));
    FUZZ_CHECK(fs::is_directory(fs::path(*host).parent_path()), "an accepted path's folder exists");
    platform::File file;
    // modeNoTruncate keeps an accepted existing fixture file intact. Truncating it would make
    // CheckContained report the file as lost.
    const unsigned flags = platform::File::modeCreate | platform::File::modeNoTruncate | platform::File::modeWrite;
    FUZZ_CHECK(file.Open(path.c_str(), flags),
               "an accepted path can be written: " + fuzz::Printable(path));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Only C: is mapped to a folder, as a fixed drive. The answers and transcript variables are
    // cleared so no outside script is used.
    const std::string drives = "C=" + DriveC() + ":fixed;Z=";
    fuzz::SetEnvironment("TAXBRIDGE_DRIVES", drives.c_str());
    fuzz::SetEnvironment("TAXBRIDGE_ANSWERS", nullptr);
    fuzz::SetEnvironment("TAXBRIDGE_TRANSCRIPT", nullptr);
    fs::create_directories(DriveC());
    // Relative paths then resolve inside C:'s folder.
    if (chdir(DriveC().c_str()) != 0) {
        fuzz::Fail(__FILE__, __LINE__, "chdir", DriveC());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ByteReader reader(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::uint8_t operation = reader.Byte();
    const std::uint16_t number = reader.U16();
    const std::string_view rest = reader.Rest();
    const std::vector<std::string_view> parts =
        fuzz::SplitInput(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size(), 2, '\x1f');
    const std::string path(parts[0]);
    const std::string second(parts[1]);

    MakeFixture();
    // Taken after MakeFixture, so the cases compare against the fixture state.
    const std::vector<std::string> before = fuzz::Snapshot(DriveC());
    // Operation bytes 6 to 255 fold onto 0 to 6; the default case handles 6.
    switch (operation % 7) {
    case 0: {
        HasValidCharacters(path);
        IsValidDrive(path);
        // The second argument is reduced to 0-7. An empty path passes '\0' as the letter.
        CheckDriveLetter(path.empty() ? '\0' : path[0], number & 7);
        FolderExists(path);
        FUZZ_CHECK(fuzz::Snapshot(DriveC()) == before, "the checks change nothing");
        break;
    }
    case 1: {
        std::string folder = path;
        if (FolderPartOf(folder)) {
            FUZZ_CHECK(!folder.empty(), "a folder part is not empty");
            // FolderPartOf may append a backslash. In that case the result minus its last
            // character must begin the path, so a result of "C:\" for the path "C:" passes.
            const bool added = path.rfind(folder, 0) != 0;
            FUZZ_CHECK(!added || (folder.back() == '\\' && path.rfind(folder.substr(0, folder.size() - 1), 0) == 0),
                       "the folder part is the path's beginning: " + fuzz::Printable(folder));
        } else {
            FUZZ_CHECK(folder == path, "a failure leaves the path as it was");
        }
        break;
    }
    case 2: {
        std::string ended = path;
        // number is the size limit. A backslash may be added only if the result stays below it:
        // with number 4, "ab" may become "ab\" (size 3), but "abc\" (size 4) fails the check.
        // IsDoubleByteAt rejects a final backslash that is the second byte of a double-byte
        // character.
        if (EnsureTrailingBackslash(ended, number)) {
            FUZZ_CHECK(!ended.empty() && ended.back() == '\\' && !IsDoubleByteAt(ended, ended.size() - 1),
                       "ends with a backslash of its own: " + fuzz::Printable(ended));
            FUZZ_CHECK(ended == path || (ended == path + "\\" && ended.size() < number), "one backslash added, if any");
        } else {
            FUZZ_CHECK(ended == path, "a failure leaves the path as it was");
        }
        break;
    }
    case 3: {
        if (CreateFolderChain(path)) {
            FUZZ_CHECK(FolderExists(path), "a created chain exists: " + fuzz::Printable(path));
        } else {
            const std::vector<std::string> after = fuzz::Snapshot(DriveC());
            FUZZ_CHECK(after == before, "a failed creation removes what it created: " + fuzz::Printable(path) +
                                            Added(after, before));
        }
        break;
    }
    case 4:
        // No direct check is made here. The CheckContained call below verifies that the fixtures
        // survive and that nothing appears outside C:.
        RemoveCreatedFolders(path, second);
        break;
    case 5:
        // The low bit of number chooses whether the path counts as prescribed.
        Validate(path, number & 1, "");
        break;
    default:
        Validate(path, number & 1, "answer no\nanswer no\n");
        break;
    }
    CheckContained("operation " + std::to_string(operation % 7) + " on " + fuzz::Printable(path));
    return 0;
}
