/*
 * Checks what an edit accepts from the keyboard. In digit mode, full-width digits are first folded
 * to ASCII and anything else is refused. The text must then have a code page 932 form and stay
 * within the byte limit. SetCurrent, fed from the edit's text changes, records the present size,
 * so a text already over the limit may still shrink.
 */
#include "platform/qt/Cp932Validator.h"

#include "platform/qt/QtText.h"

namespace platform::qt {

Cp932Validator::Cp932Validator(bool digitsOnly, int limitBytes, QObject* parent)
    : QValidator(parent), m_bDigitsOnly(digitsOnly), m_nLimit(limitBytes)
{
}

void Cp932Validator::SetCurrent(const QString& text)
{
    m_nCurrentBytes = Cp932Bytes(text);
}

int Cp932Validator::Cp932Bytes(const QString& text)
{
    const auto sjis = ToCp932(text);
    return sjis ? static_cast<int>(sjis->size()) : -1;
}

QValidator::State Cp932Validator::validate(QString& input, int&) const
{
    if (m_bDigitsOnly) {
        // Digits typed full width (an input method's default) are digits.
        for (QChar& c : input) {
            if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19) {
                c = QChar(u'0' + (c.unicode() - 0xFF10));
            }
        }
        for (const QChar c : input) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                return Invalid;
            }
        }
    }
    const int bytes = Cp932Bytes(input);
    if (bytes < 0) {
        return Invalid;
    }
    // Example: limit 4 and current text 6 bytes. A 5-byte input is accepted because it shrinks the
    // text; a 7-byte one is refused.
    if (m_nLimit > 0 && bytes > m_nLimit && bytes >= m_nCurrentBytes) {
        return Invalid;
    }
    return Acceptable;
}

}  // namespace platform::qt
