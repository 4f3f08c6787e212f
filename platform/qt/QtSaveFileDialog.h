// The save-file dialog: Qt's own (non-native) file dialog set up from a
// SaveFileRequest, speaking Windows paths. The initial folder is turned from
// Windows form into a host path by the drive map, and the chosen file back
// into Windows form. The places are the drives and shares of the drive map
// ("ローカル ディスク (C:)"), the "look in" box shows the folder in Windows
// form, and a name typed in Windows form ("Z:\tmp\a.xml", "sub\a.xml"
// relative to the folder shown, "\\server\share\a.xml") is understood: a
// folder is opened, a file chosen. A file whose folder is missing, or that
// has no Windows form, is refused. The overwrite question is left to the
// caller, as the request has no overwrite-prompt flag.
#pragma once

#include <optional>
#include <string>

#include <QFileDialog>

#include "platform/WindowSystem.h"

class QLineEdit;
class QPushButton;

namespace platform::qt {

class QtSaveFileDialog : public QFileDialog {
public:
    QtSaveFileDialog(QWidget* parent, const SaveFileRequest& request);

    // Refusals are told with a message box, or, when quiet, only kept for
    // Refusal() (an answers file drives the dialog).
    void SetQuiet(bool quiet) { m_bQuiet = quiet; }
    const QString& Refusal() const { return m_strRefusal; }

    // The host path of the accepted file, or nullopt.
    std::optional<QString> ChosenHostPath() const;

    // The widgets a user fills in.
    QLineEdit* FileNameEdit() const;
    QPushButton* AcceptButton() const;
    QPushButton* CancelButton() const;

    // "Xml Files (*.xml)|*.xml||" as Qt's name filters.
    static QStringList NameFilters(const std::string& windowsFilter);

    // The names shown for the places, top to bottom.
    QStringList SidebarNames() const;
    // The folder shown, in Windows form (the host path when it has none).
    QString WindowsFolder() const;

    // Accepts the chosen file, or refuses it (see above) and stays open.
    void accept() override;

private:
    class LookInPainter;

    void SetUpWidgets();
    void NameSidebar();
    void Refuse(const QString& reason);
    void AcceptWindowsPath(const QString& typed);
    std::optional<QString> HostPathOfTyped(const QString& typed) const;

    bool m_bQuiet = false;
    bool m_bNaming = false;
    QString m_strRefusal;
    QStringList m_sidebarNames;
    std::optional<QString> m_chosen;  // a file typed in Windows form
};

}  // namespace platform::qt
