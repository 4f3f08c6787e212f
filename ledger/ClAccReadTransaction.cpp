// A read span of the ledger held by the component around its aggregation.
#include "engine/ClAccReadTransaction.h"

#include "ledger/ReadSpan.h"

ClAccReadTransaction::ClAccReadTransaction() : m_pSpan(std::make_unique<ledger::ReadSpanHold>())
{
}

ClAccReadTransaction::~ClAccReadTransaction() = default;

int ClAccReadTransaction::Result() const
{
    return m_pSpan->Result();
}
