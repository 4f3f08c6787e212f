/*
 * Records each message box in the shown list, then answers from the front of the queue, or with
 * the default button when the queue is missing or empty.
 */
#include "tests/support/ScriptedWindowSystem.h"

namespace testsupport {

int ScriptedWindowSystem::MessageBox(platform::DialogWindow* owner, std::string_view text,
                                     std::string_view caption, win32::UINT style)
{
    m_pShown->push_back({owner, std::string(text), std::string(caption), style});
    if (m_pAnswers == nullptr || m_pAnswers->empty()) {
        // The low four bits of the style are the button type, so MB_YESNO | MB_ICONQUESTION still
        // gets IDYES.
        return (style & 0x0F) == win32::MB_YESNO ? win32::IDYES : win32::IDOK;
    }
    const int answer = m_pAnswers->front();
    m_pAnswers->pop_front();
    return answer;
}

}  // namespace testsupport
