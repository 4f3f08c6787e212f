// A read span of the ledger held by the component around its aggregation,
// with the check of the ledger for damage.
#include "engine/ClAccReadTransaction.h"

#include "ledger/ReadSpan.h"

ClAccReadTransaction::ClAccReadTransaction() : m_pSpan(std::make_unique<ledger::ReadSpanHold>(true))
{
}

ClAccReadTransaction::~ClAccReadTransaction() = default;

int ClAccReadTransaction::Result() const
{
    return m_pSpan ? m_pSpan->Result() : 0;
}

int ClAccReadTransaction::End()
{
    if (!m_pSpan || m_pSpan->Result() != 0) {
        return 0;
    }
    const int checked = ledger::FinishLedgerCheck();
    m_pSpan.reset();
    return checked;
}
