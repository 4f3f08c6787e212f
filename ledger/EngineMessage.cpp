/*
 * Shows engine text in an ownerless message box, captioned with the engine connection's
 * m_strCaption.
 */
#include "ledger/EngineMessage.h"

#include "engine/ClAccConnect.h"
#include "platform/WindowSystem.h"

namespace ledger {

int ShowEngineMessage(std::string_view text, win32::UINT style)
{
    const std::string caption = ClAccConnect::Inst()->m_strCaption;
    return platform::CurrentWindowSystem().MessageBox(nullptr, text, caption, style);
}

}  // namespace ledger
