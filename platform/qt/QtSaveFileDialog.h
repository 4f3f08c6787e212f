// The save-file dialog: Qt's own (non-native) file dialog set up from a
// SaveFileRequest. The initial folder is turned from Windows form into a
// host path by the drive map, and the chosen file back into Windows form;
// a file whose folder is missing, or that has no Windows form, is refused.
// The overwrite question is left to the caller, as the request has no
// overwrite-prompt flag.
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

    // Accepts the chosen file, or refuses it (see above) and stays open.
    void accept() override;

private:
    void Refuse(const QString& reason);

    bool m_bQuiet = false;
    QString m_strRefusal;
};

}  // namespace platform::qt
