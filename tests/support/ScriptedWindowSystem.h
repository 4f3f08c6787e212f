// A window system for tests of code that shows message boxes but no dialogs:
// it records every message box and answers it from a queue, or with its
// default button (Yes for a Yes/No box, else OK) when the queue is empty or
// there is none.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WindowSystem.h"

namespace testsupport {

struct ShownMessage {
    platform::DialogWindow* owner = nullptr;
    std::string text;     // code page 932
    std::string caption;  // code page 932
    win32::UINT style = 0;
};

class ScriptedWindowSystem : public platform::WindowSystem {
public:
    explicit ScriptedWindowSystem(std::vector<ShownMessage>* shown, std::deque<int>* answers = nullptr)
        : m_pShown(shown), m_pAnswers(answers)
    {
    }
    int MessageBox(platform::DialogWindow* owner, std::string_view text, std::string_view caption,
                   win32::UINT style) override;
    // No dialog is shown: one asked for is cancelled.
    int RunModal(const platform::DialogTemplate&, platform::DialogHandler&, win32::HWND) override
    {
        return win32::IDCANCEL;
    }
    std::unique_ptr<platform::DialogWindow> CreateModeless(const platform::DialogTemplate&,
                                                           platform::DialogHandler*) override
    {
        return nullptr;
    }
    std::optional<std::string> GetSaveFileName(platform::DialogWindow*, const platform::SaveFileRequest&) override
    {
        return std::nullopt;
    }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}

private:
    std::vector<ShownMessage>* m_pShown;
    std::deque<int>* m_pAnswers;
};

}  // namespace testsupport
