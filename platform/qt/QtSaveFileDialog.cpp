#include "platform/qt/QtSaveFileDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "platform/DriveMap.h"
#include "platform/qt/QtText.h"

namespace platform::qt {

namespace {

bool HasWildcard(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

}  // namespace

QtSaveFileDialog::QtSaveFileDialog(QWidget* parent, const SaveFileRequest& request)
    : QFileDialog(parent, FromCp932(request.title))
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::DontConfirmOverwrite, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setLabelText(QFileDialog::LookIn, QStringLiteral("保存する場所:"));
    setLabelText(QFileDialog::FileName, QStringLiteral("ファイル名(&N):"));
    setLabelText(QFileDialog::FileType, QStringLiteral("ファイルの種類(&T):"));
    setLabelText(QFileDialog::Accept, QStringLiteral("保存(&S)"));
    setLabelText(QFileDialog::Reject, QStringLiteral("キャンセル"));
    const QStringList filters = NameFilters(request.filter);
    if (!filters.isEmpty()) {
        setNameFilters(filters);
    }
    setDefaultSuffix(FromCp932(request.defaultExtension));
    if (!request.initialFolder.empty()) {
        if (const auto folder = HostPathOf(request.initialFolder); folder && QFileInfo(QString::fromStdString(*folder)).isDir()) {
            setDirectory(QString::fromStdString(*folder));
        }
    }
    // A name with wildcards only repeats the filter; it is no file name.
    const QString fileName = FromCp932(request.fileName);
    if (!fileName.isEmpty() && !HasWildcard(fileName)) {
        selectFile(fileName);
    }
}

QStringList QtSaveFileDialog::NameFilters(const std::string& windowsFilter)
{
    // Pairs of description and patterns separated by '|', ending with "||".
    const QStringList parts = FromCp932(windowsFilter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        QString patterns = parts[i + 1];
        if (description.isEmpty() && patterns.isEmpty()) {
            break;
        }
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString shown = QLatin1Char('(') + patterns + QLatin1Char(')');
        filters.push_back(description.contains(shown) ? description
                                                      : description + QLatin1Char(' ') + shown);
    }
    return filters;
}

QLineEdit* QtSaveFileDialog::FileNameEdit() const
{
    return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

QPushButton* QtSaveFileDialog::AcceptButton() const
{
    auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    return box != nullptr ? box->button(QDialogButtonBox::Save) : nullptr;
}

QPushButton* QtSaveFileDialog::CancelButton() const
{
    auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    return box != nullptr ? box->button(QDialogButtonBox::Cancel) : nullptr;
}

std::optional<QString> QtSaveFileDialog::ChosenHostPath() const
{
    if (result() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList files = selectedFiles();
    if (files.isEmpty()) {
        return std::nullopt;
    }
    return files.front();
}

void QtSaveFileDialog::Refuse(const QString& reason)
{
    m_strRefusal = reason;
    if (!m_bQuiet) {
        QMessageBox::warning(this, windowTitle(), reason);
    }
}

void QtSaveFileDialog::accept()
{
    m_strRefusal.clear();
    const QStringList files = selectedFiles();
    if (files.isEmpty()) {
        return;
    }
    const QFileInfo chosen(files.front());
    if (chosen.isDir()) {
        QFileDialog::accept();  // opens the folder
        return;
    }
    if (HasWildcard(chosen.fileName())) {
        return;
    }
    if (!chosen.dir().exists()) {
        Refuse(QStringLiteral("フォルダが存在しません。\n%1").arg(chosen.absolutePath()));
        return;
    }
    const QByteArray host = chosen.absoluteFilePath().toUtf8();
    if (!WindowsPathOf(std::string_view(host.constData(), static_cast<std::size_t>(host.size())))) {
        Refuse(QStringLiteral("この場所は Windows のパスで表せないため、保存先に指定できません。\n%1")
                   .arg(chosen.absoluteFilePath()));
        return;
    }
    QFileDialog::accept();
}

}  // namespace platform::qt
