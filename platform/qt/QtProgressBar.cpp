/*
 * Keeps a progress bar's range, step and position and paints the bar from them. SetRange and
 * SetPos clamp the position into the range, and StepIt wraps it back to the minimum. Each change
 * asks Qt for a repaint, and paintEvent then draws either one fill or a row of segments.
 */
#include "platform/qt/QtProgressBar.h"

#include <algorithm>

#include <QPainter>
#include <qdrawutil.h>

namespace platform::qt {

QtProgressBar::QtProgressBar(bool smooth, bool sunken, QWidget* parent)
    : QWidget(parent), m_bSmooth(smooth), m_bSunken(sunken)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void QtProgressBar::SetRange(int lower, int upper)
{
    m_nLower = lower;
    m_nUpper = upper;
    // std::max keeps clamp's upper bound no lower than its lower bound, as clamp requires; with
    // lower 50 and upper 10 the position becomes 50.
    m_nPos = std::clamp(m_nPos, lower, std::max(lower, upper));
    update();
}

void QtProgressBar::SetPos(int pos)
{
    const int before = m_nPos;
    m_nPos = std::clamp(pos, m_nLower, std::max(m_nLower, m_nUpper));
    if (m_nPos != before) {
        update();
    }
}

void QtProgressBar::StepIt()
{
    // A sum past either end restarts at m_nLower: position 95, step 10 and range 0 to 100 give
    // 105, so the position becomes 0.
    const long next = static_cast<long>(m_nPos) + m_nStep;
    m_nPos = next > m_nUpper || next < m_nLower ? m_nLower : static_cast<int>(next);
    update();
}

void QtProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colors = palette();
    QRect inner = rect();
    painter.fillRect(inner, colors.color(QPalette::Base));
    if (m_bSunken) {
        qDrawShadePanel(&painter, inner, colors, true, 1);
        inner.adjust(2, 2, -2, -2);
    } else {
        inner.adjust(1, 1, -1, -1);
    }
    const long span = static_cast<long>(m_nUpper) - m_nLower;
    if (span <= 0 || inner.width() <= 0 || inner.height() <= 0) {
        return;
    }
    // The filled width is the position's share of the span scaled to the inner width: range 0 to
    // 100, position 25 and an inner width of 200 give 50 pixels.
    const int filled = static_cast<int>((static_cast<long>(m_nPos) - m_nLower) * inner.width() / span);
    const QColor bar = colors.color(QPalette::Highlight);
    if (m_bSmooth) {
        painter.fillRect(QRect(inner.left(), inner.top(), filled, inner.height()), bar);
        return;
    }
    // Segments two thirds of the height wide, two pixels apart.
    const int segment = std::max(2, inner.height() * 2 / 3);
    // With an inner height of 12, segments are 8 wide and start at 0, 10, 20 and so on; the last
    // one is cut at the inner width.
    for (int x = 0; x < filled; x += segment + 2) {
        const int width = std::min(segment, inner.width() - x);
        painter.fillRect(QRect(inner.left() + x, inner.top(), width, inner.height()), bar);
    }
}

}  // namespace platform::qt
