// One state of the ledger for everything the engine reads while the object
// lives: other programs' commits meanwhile are not seen (with the usual
// rollback journal they wait until it ends). Keep it short: no user input
// while it lives, since writers wait for it. Meanwhile the ledger is checked
// for damage on a thread of its own; End() tells the verdict.
#pragma once

#include <memory>

namespace ledger {
class ReadSpanHold;
}

class ClAccReadTransaction {
public:
    // Begins reading; Result() is 0, or the engine code when the ledger
    // cannot be read (then nothing is held).
    ClAccReadTransaction();
    // Ends reading unless End() did (a journal walk still under way keeps
    // its state until it ends).
    ~ClAccReadTransaction();
    ClAccReadTransaction(const ClAccReadTransaction&) = delete;
    ClAccReadTransaction& operator=(const ClAccReadTransaction&) = delete;

    int Result() const;
    // Waits for the check and ends reading: 0 when the ledger is sound, else
    // the engine code of a damaged ledger (its detail says what is damaged).
    int End();

private:
    std::unique_ptr<ledger::ReadSpanHold> m_pSpan;
};
