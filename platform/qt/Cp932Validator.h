// What an edit control accepts from the keyboard: with the number style
// digits only (full-width digits are taken as digits), at most the limit in bytes of code page 932 (0: no limit), and
// no character without a Shift_JIS form. Text set by the program is not
// checked, as in Windows; a text already over the limit may still shrink.
#pragma once

#include <QValidator>

namespace platform::qt {

class Cp932Validator : public QValidator {
public:
    Cp932Validator(bool digitsOnly, int limitBytes, QObject* parent);

    void SetLimit(int limitBytes) { m_nLimit = limitBytes; }
    int Limit() const { return m_nLimit; }
    bool DigitsOnly() const { return m_bDigitsOnly; }
    // The text now in the edit, so that a text over the limit may shrink.
    void SetCurrent(const QString& text);
    // Bytes of the code page 932 form, or -1 when a character has none.
    static int Cp932Bytes(const QString& text);

    State validate(QString& input, int& pos) const override;

private:
    bool m_bDigitsOnly;
    int m_nLimit;
    int m_nCurrentBytes = 0;
};

}  // namespace platform::qt
