#include "platform/qt/DialogUnits.h"

#include <QFontMetrics>
#include <QString>

namespace platform::qt {

namespace {

// a * b / c rounded half away from zero, as Win32's MulDiv.
int MulDiv(int a, int b, int c)
{
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    // The average width of the 52 Latin letters, rounded as GDI does.
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_nBaseX = (width / 26 + 1) / 2;
    m_nBaseY = metrics.height();
    if (m_nBaseX <= 0) {
        m_nBaseX = 1;
    }
    if (m_nBaseY <= 0) {
        m_nBaseY = 1;
    }
}

int DialogUnits::X(int units) const
{
    return MulDiv(units, m_nBaseX, 4);
}

int DialogUnits::Y(int units) const
{
    return MulDiv(units, m_nBaseY, 8);
}

QRect DialogUnits::ToPixels(int x, int y, int cx, int cy) const
{
    return QRect(X(x), Y(y), X(cx), Y(cy));
}

QSize DialogUnits::ToPixels(int cx, int cy) const
{
    return QSize(X(cx), Y(cy));
}

}  // namespace platform::qt
