// The window-system interface: what the component's dialogs, message boxes,
// save-file dialogs and progress bars need from a window system. The dialog
// logic lives in the component and addresses controls by id; a window system
// only draws controls and reports the user's actions. Texts are code page 932.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DialogTemplate.h"
#include "platform/Win32.h"

namespace platform {

// Command ids a window system sends for the standard dialog handling.
constexpr int kCommandOk = 1;      // Enter with no push button focused
constexpr int kCommandCancel = 2;  // Escape, or the close box

// Character: a letter or digit key (character holds it, upper case), as a
// mnemonic uses it; the dialog logic sees every other key as Other.
enum class Key { Enter, F12, Escape, Tab, Space, Left, Right, Up, Down, Character, Other };

struct KeyEvent {
    Key key = Key::Other;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    char character = 0;  // Key::Character: 'A'..'Z' or '0'..'9'
};

class DialogWindow;

// Implemented by the component's dialog logic.
class DialogHandler {
public:
    virtual ~DialogHandler() = default;
    // The dialog window exists with the template's controls; set it up.
    virtual void OnInitDialog(DialogWindow& window) = 0;
    // A key went down on the focused control; true when the handler took it,
    // false for the standard dialog handling (DialogNavigation.h: Tab moves
    // the focus, Enter on a push button clicks it, Enter elsewhere sends
    // kCommandOk, Escape sends kCommandCancel, mnemonics and arrow keys).
    virtual bool OnKeyDown(DialogWindow& window, const KeyEvent& key) = 0;
    // A push button or radio button was clicked (a radio button is checked
    // and the others of its group unchecked before), or a standard command.
    virtual void OnCommand(DialogWindow& window, int id) = 0;
};

// A dialog created by a window system from a template.
class DialogWindow {
public:
    virtual ~DialogWindow() = default;

    virtual int TemplateId() const = 0;
    virtual void SetText(int id, std::string_view text) = 0;
    virtual std::string GetText(int id) const = 0;
    virtual void EnableControl(int id, bool enable) = 0;
    virtual bool IsControlEnabled(int id) const = 0;
    virtual void SetCheck(int id, bool checked) = 0;
    virtual bool GetCheck(int id) const = 0;
    virtual void SetFocus(int id) = 0;
    virtual int GetFocus() const = 0;   // 0 when no control has the focus
    // Selects the whole text of an edit and scrolls the caret into view.
    virtual void SelectAll(int id) = 0;
    virtual void SetLimitText(int id, int limit) = 0;
    virtual void SetToolTip(int id, std::string_view text) = 0;
    virtual void SetCaption(std::string_view text) = 0;
    virtual std::string GetCaption() const = 0;
    // Ends a modal dialog with the result (a modeless one is hidden).
    virtual void EndDialog(int result) = 0;

    // Modeless windows.
    virtual void Show(bool show) = 0;
    virtual bool IsVisible() const = 0;
    // Repaints now; window systems coalesce repaints to a few dozen a second.
    virtual void Update() = 0;
    virtual void BringToTop() = 0;
    virtual void SetForeground() = 0;

    // Progress bars. A stepped bar that passes its maximum starts again from
    // its minimum.
    virtual void ProgressSetRange(int id, int lower, int upper) = 0;
    virtual void ProgressSetStep(int id, int step) = 0;
    virtual void ProgressSetPos(int id, int pos) = 0;
    virtual void ProgressStepIt(int id) = 0;
    virtual int ProgressGetPos(int id) const = 0;
};

struct SaveFileRequest {
    std::string defaultExtension;  // "XML"
    std::string fileName;          // initial file name
    std::string filter;            // "Xml Files (*.xml)|*.xml||"
    std::string initialFolder;     // Windows form
    std::string title;
    win32::DWORD flags = 0;        // OFN_* values
};

constexpr win32::DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr win32::DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr win32::DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr win32::DWORD OFN_FILEMUSTEXIST = 0x00001000;

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Shows a message box (style: MB_* values) and returns IDOK, IDYES, IDNO
    // or IDCANCEL. owner may be null.
    virtual int MessageBox(DialogWindow* owner, std::string_view text, std::string_view caption,
                           win32::UINT style) = 0;
    // Runs a modal dialog until the handler calls EndDialog; returns its result.
    virtual int RunModal(const DialogTemplate& dialogTemplate, DialogHandler& handler,
                         win32::HWND parent) = 0;
    // Creates a modeless dialog (hidden unless the template says visible).
    virtual std::unique_ptr<DialogWindow> CreateModeless(const DialogTemplate& dialogTemplate,
                                                         DialogHandler* handler) = 0;
    // The full path the user chose (Windows form), or nullopt when cancelled.
    virtual std::optional<std::string> GetSaveFileName(DialogWindow* owner,
                                                       const SaveFileRequest& request) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // True when what is shown is also told on standard error (a window
    // system without windows).
    virtual bool SpeaksOnConsole() const { return false; }
};

// How the process makes its window system on first use when none was
// installed. The executable sets it at start; the window systems themselves
// stand above this library, so it cannot name them (platform/choice/ has the
// choice by TAXBRIDGE_UI and the display).
struct WindowSystemChoice {
    // Makes the chosen window system.
    std::unique_ptr<WindowSystem> (*make)() = nullptr;
    // Whether the window system it would make tells the terminal what it
    // shows; nothing is made to find out.
    bool (*speaksOnConsole)() = nullptr;
};
void SetWindowSystemChoice(const WindowSystemChoice& choice);

// The window system of this process: the one installed last, else the one
// the choice set at start makes (throws std::logic_error when there is
// neither).
WindowSystem& CurrentWindowSystem();
// Whether the run tells the terminal what it shows: the installed window
// system's answer, or, before one is made, the choice's answer (false when
// no choice was set).
bool ConsoleSpeaks();
// Installs a window system (tests, tools); returns the previous one.
std::unique_ptr<WindowSystem> InstallWindowSystem(std::unique_ptr<WindowSystem> windowSystem);

}  // namespace platform
