// A progress bar as the Windows common control draws it: smooth or in
// segments, with a sunken edge. Range, step and position are plain state,
// exact at every moment; each change marks the bar for painting, which
// follows when the window repaints (the bar paints every pixel it covers, so
// a repaint of the window alone would leave its old picture on the screen).
#pragma once

#include <QWidget>

namespace platform::qt {

class QtProgressBar : public QWidget {
public:
    QtProgressBar(bool smooth, bool sunken, QWidget* parent);

    void SetRange(int lower, int upper);
    void SetStep(int step) { m_nStep = step; }
    void SetPos(int pos);
    // Adds the step; past the maximum the bar starts again from its minimum.
    void StepIt();

    int Lower() const { return m_nLower; }
    int Upper() const { return m_nUpper; }
    int Step() const { return m_nStep; }
    int Pos() const { return m_nPos; }
    bool IsSmooth() const { return m_bSmooth; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bSmooth;
    bool m_bSunken;
    int m_nLower = 0;
    int m_nUpper = 100;  // Windows' defaults
    int m_nStep = 10;
    int m_nPos = 0;
};

}  // namespace platform::qt
