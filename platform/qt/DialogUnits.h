// Dialog units to pixels from the dialog font's metrics, as the Windows
// dialog manager computes them: a horizontal unit is a quarter of the
// average character width, a vertical unit an eighth of the character height.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

namespace platform::qt {

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    DialogUnits(int baseX, int baseY) : m_nBaseX(baseX), m_nBaseY(baseY) {}

    int BaseX() const { return m_nBaseX; }  // average character width
    int BaseY() const { return m_nBaseY; }  // character height
    int X(int units) const;
    int Y(int units) const;
    QRect ToPixels(int x, int y, int cx, int cy) const;
    QSize ToPixels(int cx, int cy) const;

private:
    int m_nBaseX;
    int m_nBaseY;
};

}  // namespace platform::qt
