/*
 * Builds Qt's own save dialog in the look of Japanese Windows and translates between host paths
 * and the Windows paths of the drive map. The constructor sets the labels, font, filters and
 * starting folder. SetUpWidgets ties labels to their boxes, fills the sidebar with the mapped
 * drives and shares, and installs LookInPainter, which shows the current folder in Windows form.
 * accept sends typed Windows-form paths through AcceptWindowsPath into m_chosen and checks
 * everything else against Qt's selection. Any failure goes to Refuse, and ChosenHostPath prefers
 * m_chosen over Qt's selected file.
 */
#include "platform/qt/QtSaveFileDialog.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTreeView>
#include <QUrl>

#include "platform/DriveMap.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtText.h"

namespace platform::qt {

namespace {

// A name holding * or ? is a pattern, not a file to save.
bool HasWildcard(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// Gives the UTF-8 bytes that the drive map's path functions take as std::string.
std::string Utf8(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

// "C:", "c:\x", "\\server\share", "\x" and "sub\a.xml" are Windows
// paths; a name without a backslash or drive is a plain file name.
bool IsWindowsForm(const QString& typed)
{
    // Only an ASCII letter before the colon counts as a drive letter, so a full-width letter
    // followed by a colon is a plain name.
    return typed.contains(QLatin1Char('\\')) ||
           (typed.size() >= 2 && typed[1] == QLatin1Char(':') && typed[0].isLetter() && typed[0].unicode() < 0x80);
}

QString DriveLabel(const DriveMap::Drive& drive)
{
    // Every drive is a local disk unless its type names another kind; the label ends in the
    // letter, as in "(C:)".
    const char16_t* kind = u"ローカル ディスク";
    switch (drive.type) {
    case win32::DRIVE_REMOVABLE:
        kind = u"リムーバブル ディスク";
        break;
    case win32::DRIVE_REMOTE:
        kind = u"ネットワーク ドライブ";
        break;
    case win32::DRIVE_CDROM:
        kind = u"CD ドライブ";
        break;
    case win32::DRIVE_RAMDISK:
        kind = u"RAM ディスク";
        break;
    default:
        break;
    }
    return QString::fromUtf16(kind) + QStringLiteral(" (") + QLatin1Char(drive.letter) + QStringLiteral(":)");
}

}  // namespace

// Shows the folder of the "look in" box in its Windows form.
class QtSaveFileDialog::LookInPainter : public QObject {
public:
    // Parented to the combo box, so it is deleted with it; as the combo's event filter it takes
    // over every paint of the combo.
    LookInPainter(QtSaveFileDialog& dialog, QComboBox& combo) : QObject(&combo), m_dialog(dialog), m_combo(combo)
    {
        combo.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Events other than the combo's paints pass on unchanged.
        if (watched != &m_combo || event->type() != QEvent::Paint) {
            return false;
        }
        QStylePainter painter(&m_combo);
        QStyleOptionComboBox option;
        option.initFrom(&m_combo);
        option.editable = false;
        option.frame = true;
        // The text drawn is the folder in Windows form rather than the combo's own item text; the
        // icon still comes from the current item.
        option.currentText = m_dialog.WindowsFolder();
        option.currentIcon = m_combo.itemIcon(m_combo.currentIndex());
        option.iconSize = m_combo.iconSize();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        // Returning true stops the combo's own paint, which would draw over this picture.
        return true;
    }

private:
    QtSaveFileDialog& m_dialog;
    QComboBox& m_combo;
};

QtSaveFileDialog::QtSaveFileDialog(QWidget* parent, const SaveFileRequest& request)
    : QFileDialog(parent, FromCp932(request.title))
{
    // The widgets that SetUpWidgets looks up by object name exist only in Qt's widget-based
    // dialog, not the native one.
    setOption(QFileDialog::DontUseNativeDialog, true);
    // Qt asks nothing before an existing file is chosen.
    setOption(QFileDialog::DontConfirmOverwrite, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // The main dialog's font: the same glyph for 5C (the yen sign of
    // Japanese fonts) in both.
    setFont(parent != nullptr ? parent->font() : DialogFont(nullptr, 9));
    setLabelText(QFileDialog::LookIn, QStringLiteral("保存する場所(&I):"));
    setLabelText(QFileDialog::FileName, QStringLiteral("ファイル名(&N):"));
    setLabelText(QFileDialog::FileType, QStringLiteral("ファイルの種類(&T):"));
    setLabelText(QFileDialog::Accept, QStringLiteral("保存(&S)"));
    setLabelText(QFileDialog::Reject, QStringLiteral("キャンセル"));
    SetUpWidgets();
    // When the filter yields no pairs, Qt's default filter stays.
    const QStringList filters = NameFilters(request.filter);
    if (!filters.isEmpty()) {
        setNameFilters(filters);
    }
    setDefaultSuffix(FromCp932(request.defaultExtension));
    if (!request.initialFolder.empty()) {
        // The starting folder comes in Windows form and is used only when the drive map translates
        // it and it names an existing host folder; otherwise Qt's default directory stays.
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

void QtSaveFileDialog::SetUpWidgets()
{
    // Labels lead to their boxes, so their mnemonics show and work.
    const std::pair<const char16_t*, const char16_t*> buddies[] = {
        {u"lookInLabel", u"lookInCombo"}, {u"fileNameLabel", u"fileNameEdit"}, {u"fileTypeLabel", u"fileTypeCombo"}};
    // A pair is skipped when either widget is not found by name.
    for (const auto& [labelName, boxName] : buddies) {
        auto* label = findChild<QLabel*>(QString::fromUtf16(labelName));
        auto* box = findChild<QWidget*>(QString::fromUtf16(boxName));
        if (label != nullptr && box != nullptr) {
            label->setBuddy(box);
        }
    }
    if (auto* combo = findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
        new LookInPainter(*this, *combo);
        // Repaints the look-in combo on every folder change, so the painter shows the new folder.
        connect(this, &QFileDialog::directoryEntered, combo, [combo] { combo->update(); });
    }
    // The drives and shares of the drive map, named as Windows names them.
    QList<QUrl> places;
    QStringList names;
    const DriveMap map = DriveMap::Current();
    for (const DriveMap::Drive& drive : map.Drives()) {
        // Only roots that exist as host folders are listed, and names is kept index for index with
        // places.
        if (QFileInfo(QString::fromStdString(drive.hostRoot)).isDir()) {
            places.push_back(QUrl::fromLocalFile(QString::fromStdString(drive.hostRoot)));
            names.push_back(DriveLabel(drive));
        }
    }
    for (const DriveMap::Share& share : map.Shares()) {
        if (QFileInfo(QString::fromStdString(share.hostRoot)).isDir()) {
            places.push_back(QUrl::fromLocalFile(QString::fromStdString(share.hostRoot)));
            // A share reads as "share (\\server)".
            names.push_back(QString::fromStdString(share.share) + QStringLiteral(" (\\\\") +
                            QString::fromStdString(share.server) + QLatin1Char(')'));
        }
    }
    setSidebarUrls(places);
    // Kept so that NameSidebar can put the names back after the model renames rows.
    m_sidebarNames = names;
    if (auto* sidebar = findChild<QListView*>(QStringLiteral("sidebar"))) {
        QAbstractItemModel* model = sidebar->model();
        NameSidebar();
        // The file system model renames places when it learns about them.
        connect(model, &QAbstractItemModel::dataChanged, this, [this] { NameSidebar(); });
    }
    // Whole place names, sizes and dates.
    resize(760, 480);
    if (auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter"))) {
        // The sidebar gets 190 of the 760 pixels and the file view the rest.
        splitter->setSizes({190, 570});
    }
    if (auto* details = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        // Every column fits its contents except the name column, which takes the width left over;
        // the last column stops stretching so that column 0 can.
        details->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        details->header()->setStretchLastSection(false);
    }
}

void QtSaveFileDialog::NameSidebar()
{
    auto* sidebar = findChild<QListView*>(QStringLiteral("sidebar"));
    // m_bNaming stops re-entry, because setData below emits dataChanged, whose handler calls this
    // again.
    if (sidebar == nullptr || m_bNaming) {
        return;
    }
    m_bNaming = true;
    QAbstractItemModel* model = sidebar->model();
    // Row i gets the i-th stored name, and rows beyond the stored names keep the model's names.
    // Only rows that differ are set, so an unchanged sidebar causes no further dataChanged.
    for (int row = 0; row < model->rowCount() && row < m_sidebarNames.size(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (model->data(index, Qt::DisplayRole).toString() != m_sidebarNames[row]) {
            model->setData(index, m_sidebarNames[row], Qt::DisplayRole);
        }
    }
    m_bNaming = false;
}

QStringList QtSaveFileDialog::SidebarNames() const
{
    QStringList names;
    if (auto* sidebar = findChild<QListView*>(QStringLiteral("sidebar"))) {
        // Reads what the sidebar shows at this moment, after any renaming by the model.
        for (int row = 0; row < sidebar->model()->rowCount(); ++row) {
            names.push_back(sidebar->model()->index(row, 0).data(Qt::DisplayRole).toString());
        }
    }
    return names;
}

QString QtSaveFileDialog::WindowsFolder() const
{
    // A folder outside every mapped drive is shown as its host path.
    const QString host = directory().absolutePath();
    if (const auto windows = WindowsPathOf(Utf8(host))) {
        return FromCp932(*windows);
    }
    return host;
}

std::optional<QString> QtSaveFileDialog::HostPathOfTyped(const QString& typed) const
{
    // Text that cannot be encoded in code page 932 has no Windows path, so nothing is returned.
    const auto cp932 = ToCp932(typed);
    if (!cp932) {
        return std::nullopt;
    }
    // Relative paths resolve against the shown folder's Windows form, or against an empty string
    // when that folder has none.
    const auto folder = WindowsPathOf(Utf8(directory().absolutePath()));
    const auto host = DriveMap::Current().ToHost(*cp932, folder.value_or(std::string()));
    if (!host) {
        return std::nullopt;
    }
    return QString::fromStdString(*host);
}

QStringList QtSaveFileDialog::NameFilters(const std::string& windowsFilter)
{
    // Pairs of description and patterns separated by '|', ending with "||".
    const QStringList parts = FromCp932(windowsFilter).split(QLatin1Char('|'));
    QStringList filters;
    // Walks the description and pattern pairs; an odd trailing part is ignored, and an empty pair
    // (from the closing "||") ends the list. For example, "XML (*.xml)|*.xml|All|*.*;*.txt||"
    // gives "XML (*.xml)" and "All (*.* *.txt)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        QString patterns = parts[i + 1];
        if (description.isEmpty() && patterns.isEmpty()) {
            break;
        }
        // Qt separates patterns with spaces where Windows uses semicolons, and it reads the
        // patterns from the parentheses appended below.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString shown = QLatin1Char('(') + patterns + QLatin1Char(')');
        filters.push_back(description.contains(shown) ? description
                                                      : description + QLatin1Char(' ') + shown);
    }
    return filters;
}

QLineEdit* QtSaveFileDialog::FileNameEdit() const
{
    // Looked up by object name in Qt's dialog; null when there is none.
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
    // A rejected or still open dialog gives no path.
    if (result() != QDialog::Accepted) {
        return std::nullopt;
    }
    // A path accepted by AcceptWindowsPath wins over Qt's selection, which never saw it.
    if (m_chosen) {
        return m_chosen;
    }
    const QStringList files = selectedFiles();
    if (files.isEmpty()) {
        return std::nullopt;
    }
    return files.front();
}

void QtSaveFileDialog::Refuse(const QString& reason)
{
    // The reason is kept even when quiet, so a caller can still read why the name was refused.
    m_strRefusal = reason;
    if (!m_bQuiet) {
        QMessageBox::warning(this, windowTitle(), reason);
    }
}

void QtSaveFileDialog::accept()
{
    // Clears the last attempt, so neither a refusal nor a chosen path carries over.
    m_strRefusal.clear();
    m_chosen.reset();
    const QString typed = FileNameEdit() != nullptr ? FileNameEdit()->text().trimmed() : QString();
    // Windows-form text goes through the drive map rather than Qt's selection.
    if (IsWindowsForm(typed)) {
        AcceptWindowsPath(typed);
        return;
    }
    const QStringList files = selectedFiles();
    if (files.isEmpty()) {
        // With no selection the dialog stays open and shows no message.
        return;
    }
    const QFileInfo chosen(files.front());
    if (chosen.isDir()) {
        QFileDialog::accept();  // opens the folder
        return;
    }
    // A typed pattern leaves the dialog open without a message.
    if (HasWildcard(chosen.fileName())) {
        return;
    }
    // The parent folder of the file must exist.
    if (!chosen.dir().exists()) {
        Refuse(QStringLiteral("フォルダが存在しません。\n%1").arg(chosen.absolutePath()));
        return;
    }
    const QByteArray host = chosen.absoluteFilePath().toUtf8();
    // A host file outside every mapped drive has no Windows path, so it cannot be a save target.
    if (!WindowsPathOf(std::string_view(host.constData(), static_cast<std::size_t>(host.size())))) {
        Refuse(QStringLiteral("この場所は Windows のパスで表せないため、保存先に指定できません。\n%1")
                   .arg(chosen.absoluteFilePath()));
        return;
    }
    QFileDialog::accept();
}

void QtSaveFileDialog::AcceptWindowsPath(const QString& typed)
{
    // A path typed or pasted in Windows form, absolute ("Z:\tmp\a.xml",
    // "\\server\share\a.xml") or relative to the folder shown ("sub\a.xml").
    const std::optional<QString> host = HostPathOfTyped(typed);
    if (!host) {
        Refuse(QStringLiteral("ドライブまたはフォルダの名前が正しくありません。\n%1").arg(typed));
        return;
    }
    QFileInfo chosen(*host);
    // A trailing backslash asks for a folder, so a missing folder is refused rather than taken as
    // a file name.
    if (chosen.isDir() || typed.endsWith(QLatin1Char('\\'))) {
        if (!chosen.isDir()) {
            Refuse(QStringLiteral("フォルダが存在しません。\n%1").arg(typed));
            return;
        }
        // A folder is opened, as on Windows; the name box is emptied.
        setDirectory(chosen.absoluteFilePath());
        FileNameEdit()->clear();
        return;
    }
    if (HasWildcard(chosen.fileName())) {
        return;
    }
    if (!chosen.dir().exists()) {
        Refuse(QStringLiteral("フォルダが存在しません。\n%1").arg(typed));
        return;
    }
    QString file = chosen.absoluteFilePath();
    // The default suffix is added only when the typed name has none: "sub\a" with suffix "xml"
    // ends in "/sub/a.xml".
    if (chosen.suffix().isEmpty() && !defaultSuffix().isEmpty()) {
        file += QLatin1Char('.') + defaultSuffix();
    }
    m_chosen = file;
    // QDialog::accept, not QFileDialog::accept, ends the dialog without Qt's handling of the typed
    // text, leaving m_chosen as the result.
    QDialog::accept();
}

}  // namespace platform::qt
