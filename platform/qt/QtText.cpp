/*
 * Both directions pass through UTF-8. Decoding is lossy, while encoding leaves it to
 * cp932::FromUtf8 to return nullopt.
 */
#include "platform/qt/QtText.h"

#include "platform/Cp932.h"

namespace platform::qt {

QString FromCp932(std::string_view sjis)
{
    const std::string utf8 = cp932::ToUtf8Lossy(sjis);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::optional<std::string> ToCp932(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return cp932::FromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace platform::qt
