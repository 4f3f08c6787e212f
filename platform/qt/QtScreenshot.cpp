/*
 * Builds a dialog through the Qt window system, lets the caller fill it, grabs its client area
 * offscreen, wraps it in a drawn title bar and frame, and saves the result as PNG. Framed only
 * paints. RenderDialogPicture sets the order: the platform is chosen before the application
 * exists, and events are processed after show so that the grab sees a laid-out, painted dialog.
 */
#include "platform/qt/QtScreenshot.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include "platform/qt/QtApplication.h"
#include "platform/qt/QtDialog.h"
#include "platform/qt/QtDialogWindow.h"

namespace platform {

namespace {

// Title bar and frame around the client area, in the plain look of a
// Windows dialog: what a window manager would add on the screen.
QImage Framed(const QPixmap& client, const QString& title, bool closeBox, const QFont& font)
{
    const int border = 1;
    // The bar is the font's line height plus 12 pixels of padding, so a 16-pixel font gives a
    // 28-pixel bar.
    const int titleHeight = QFontMetrics(font).height() + 12;
    // grab() returns device pixels, so dividing by the pixel ratio gives the logical size: a
    // 400x200 grab at ratio 2 becomes 200x100. A ratio below 1 truncates to 0 and is treated as 1.
    const int ratio = static_cast<int>(client.devicePixelRatio());
    const QSize clientSize = client.size() / (ratio > 0 ? ratio : 1);
    // The client area gets a 1-pixel border on every side plus the bar: a 200x100 client under a
    // 28-pixel bar gives 202x130. The grey fill shows only in that border.
    QImage image(clientSize.width() + 2 * border, clientSize.height() + titleHeight + 2 * border,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x60, 0x60, 0x60));
    QPainter painter(&image);
    const QRect bar(border, border, clientSize.width(), titleHeight);
    painter.fillRect(bar, QColor(0x2b, 0x57, 0x9a));
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(bar.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
    if (closeBox) {
        // The close glyph is drawn only when the template has the system-menu style.
        painter.drawText(bar.adjusted(0, 0, -10, 0), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("✕"));
    }
    // Drawing into the logical rectangle scales a high-DPI grab down to the size measured above.
    painter.drawPixmap(QRect(QPoint(border, border + titleHeight), clientSize), client);
    return image;
}

}  // namespace

bool RenderDialogPicture(const DialogTemplate& dialogTemplate, const std::function<void(DialogWindow&)>& fill,
                         const std::string& hostPath, std::string* error)
{
    // The platform variable only counts before the application is created, so it is set only when
    // none exists. An existing application keeps its platform.
    if (QCoreApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    }
    qt::EnsureQtApplication();
    qt::QtDialogWindow window(dialogTemplate, false, nullptr);
    if (fill) {
        fill(window);
    }
    QWidget* dialog = window.Dialog();
    // This lets show() lay out and paint the dialog without a window appearing on a display.
    dialog->setAttribute(Qt::WA_DontShowOnScreen);
    dialog->show();
    // Pending layout and paint events run here, before grab() reads the widget.
    QCoreApplication::processEvents();
    const QPixmap client = dialog->grab();
    dialog->hide();
    const QImage image = Framed(client, dialog->windowTitle(), (dialogTemplate.style & kDialogSysMenu) != 0,
                                dialog->font());
    if (!image.save(QString::fromStdString(hostPath), "PNG")) {
        if (error != nullptr) {
            *error = "cannot write " + hostPath;
        }
        return false;
    }
    return true;
}

}  // namespace platform
