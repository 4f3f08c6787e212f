/*
 * Builds a Qt dialog from a DialogTemplate and exposes it through control ids. Each template
 * control becomes a widget placed in dialog units of the dialog font. The widget is kept in
 * m_controls with its id, kind, style and the CP932 text last set. Clicks and keys go through
 * DialogNavigation to the DialogHandler, each inside Guard, so an exception ends a modal dialog
 * with cancel and is kept for RethrowIfFailed. A modal dialog runs in Exec until EndDialog. Update
 * and Frame repaint and let the window system catch up, at most kFramesPerSecond times a second.
 */
#include "platform/qt/QtDialogWindow.h"

#include <algorithm>
#include <cstdio>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "platform/WindowEvents.h"
#include "platform/qt/Cp932Validator.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtDialog.h"
#include "platform/qt/QtProgressBar.h"
#include "platform/qt/QtText.h"

namespace platform::qt {

namespace {

Qt::WindowFlags FlagsOf(const DialogTemplate& dialogTemplate)
{
    // CustomizeWindowHint with only the title hint leaves out the close box and system menu unless
    // the template asks for them.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if ((dialogTemplate.style & kDialogSysMenu) != 0) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if ((dialogTemplate.style & kDialogTopmost) != 0) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    return flags;
}

}  // namespace

QtDialogWindow::QtDialogWindow(const DialogTemplate& dialogTemplate, bool modal, DialogHandler* handler)
    : m_nTemplateId(dialogTemplate.id),
      m_bModal(modal),
      m_bSysMenu((dialogTemplate.style & kDialogSysMenu) != 0),
      m_pHandler(handler),
      m_strCaption(dialogTemplate.title != nullptr ? dialogTemplate.title : ""),
      m_navigation(dialogTemplate)
{
    // The QApplication must exist before the first widget is made.
    EnsureQtApplication();
    m_pDialog = std::make_unique<QtDialog>(*this, FlagsOf(dialogTemplate));
    m_pDialog->setObjectName(QString::number(dialogTemplate.id));
    m_pDialog->setWindowTitle(FromCp932(m_strCaption));
    m_pDialog->setFont(DialogFont(dialogTemplate.fontName, dialogTemplate.fontPoints));
    // The size is set after the font because dialog units come from that font's metrics. A fixed
    // size keeps the user from resizing.
    m_pDialog->setFixedSize(DialogUnits(m_pDialog->font()).ToPixels(dialogTemplate.cx, dialogTemplate.cy));
    CreateControls(dialogTemplate);
    // Buddies can only be chosen once every control exists.
    SetMnemonicTargets();
}

QtDialogWindow::~QtDialogWindow() = default;

void QtDialogWindow::CreateControls(const DialogTemplate& dialogTemplate)
{
    const DialogUnits units(m_pDialog->font());
    QtDialog* dialog = m_pDialog.get();
    // The current run of radio buttons. Radios share one exclusive QButtonGroup until a control
    // with kStyleGroup starts a new run; other controls in between do not end it.
    QButtonGroup* radioGroup = nullptr;
    for (std::size_t i = 0; i < dialogTemplate.controlCount; ++i) {
        const ControlTemplate& source = dialogTemplate.controls[i];
        Control control;
        control.id = source.id;
        control.kind = source.kind;
        control.style = source.style;
        control.text = source.text != nullptr ? source.text : "";
        if ((source.style & kStyleGroup) != 0) {
            radioGroup = nullptr;
        }
        const int id = source.id;
        switch (source.kind) {
        case ControlKind::Static: {
            auto* label = new QLabel(dialog);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            control.widget = label;
            break;
        }
        case ControlKind::Picture: {
            auto* picture = new QLabel(dialog);
            picture->setAlignment(Qt::AlignCenter);
            control.widget = picture;
            break;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(dialog);
            // The frame appears only with kStyleBorder.
            edit->setFrame((source.style & kStyleBorder) != 0);
            edit->setAlignment((source.style & kStyleRight) != 0 ? Qt::AlignRight : Qt::AlignLeft);
            // The validator's parent is the edit, so it is destroyed with it. Its limit is the
            // template's limitText, and 0 means no limit.
            auto* validator = new Cp932Validator((source.style & kStyleNumber) != 0, source.limitText, edit);
            edit->setValidator(validator);
            // Keeping the current text in the validator lets a text over the limit, set by the
            // program, still shrink.
            QObject::connect(edit, &QLineEdit::textChanged, validator,
                             [validator](const QString& text) { validator->SetCurrent(text); });
            control.widget = edit;
            break;
        }
        case ControlKind::PushButton: {
            auto* button = new QPushButton(dialog);
            button->setAutoDefault(false);  // no button of these dialogs is a default button
            button->setDefault(false);
            // The dialog is the connection's context, so the connection ends with the dialog that
            // owns the button.
            QObject::connect(button, &QPushButton::clicked, dialog, [this, id] { Clicked(id); });
            control.widget = button;
            break;
        }
        case ControlKind::RadioButton: {
            auto* radio = new QRadioButton(dialog);
            // The first radio of a run creates the group; later radios of the same run join it.
            if (radioGroup == nullptr) {
                radioGroup = new QButtonGroup(dialog);
                radioGroup->setExclusive(true);
                m_radioGroups.push_back(radioGroup);
            }
            radioGroup->addButton(radio);
            QObject::connect(radio, &QRadioButton::clicked, dialog, [this, id] { Clicked(id); });
            control.widget = radio;
            break;
        }
        case ControlKind::GroupBox:
            control.widget = new QGroupBox(dialog);
            break;
        case ControlKind::ProgressBar:
            control.widget = new QtProgressBar((source.style & kStyleSmooth) != 0,
                                               (source.style & (kStyleStaticEdge | kStyleClientEdge)) != 0, dialog);
            break;
        }
        control.widget->setObjectName(QString::number(id));
        // Example: with BaseX 6 and BaseY 13, x = 10 units gives (60 + 2) / 4 = 15 pixels, and y =
        // 8 units gives (104 + 4) / 8 = 13 pixels.
        control.widget->setGeometry(units.ToPixels(source.x, source.y, source.cx, source.cy));
        // Kinds that cannot take the focus get NoFocus, so neither Tab nor a click gives them the
        // focus.
        control.widget->setFocusPolicy(DialogNavigation::IsFocusable(source.kind) ? Qt::StrongFocus : Qt::NoFocus);
        // The dialog's event filter sees every key for this widget before the widget does.
        m_pDialog->WatchKeys(control.widget);
        m_controls.push_back(control);
        // By the control itself, not by id: statics nobody addresses share id -1.
        ShowText(m_controls.back(), m_controls.back().text);
    }
}

void QtDialogWindow::SetMnemonicTargets()
{
    // A label shows its mnemonic underlined only with a buddy. The buddy is
    // for the look alone: the dialog takes the mnemonic keys before Qt's
    // shortcuts see them. A label that shows data gets none, so its '&' is
    // shown as it is.
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        // Pictures are QLabels too, hence the kind check after the cast.
        auto* label = qobject_cast<QLabel*>(m_controls[i].widget);
        if (label == nullptr || m_controls[i].kind != ControlKind::Static ||
            (m_controls[i].style & kStyleNoPrefix) != 0) {
            continue;
        }
        // LabelTarget gives 0 when no control follows the label; the buddy is then cleared.
        const int target = m_navigation.LabelTarget(*this, static_cast<int>(i));
        label->setBuddy(target != 0 ? Widget(target) : nullptr);
    }
}

int QtDialogWindow::IndexOf(int id) const
{
    // Linear search: the first control with the id wins. With a shared id, such as the statics'
    // -1, only the first is found.
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (m_controls[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const QtDialogWindow::Control* QtDialogWindow::Find(int id) const
{
    const int index = IndexOf(id);
    return index >= 0 ? &m_controls[index] : nullptr;
}

QtDialogWindow::Control* QtDialogWindow::Find(int id)
{
    const int index = IndexOf(id);
    return index >= 0 ? &m_controls[index] : nullptr;
}

QWidget* QtDialogWindow::Widget(int id) const
{
    const Control* control = Find(id);
    return control != nullptr ? control->widget : nullptr;
}

ControlKind QtDialogWindow::KindOf(int id) const
{
    const Control* control = Find(id);
    // An unknown id reads as Static. QtAnswers checks existence before it relies on the kind.
    return control != nullptr ? control->kind : ControlKind::Static;
}

int QtDialogWindow::IdOf(const QWidget* widget) const
{
    for (const Control& control : m_controls) {
        if (widget != nullptr && control.widget == widget) {
            return control.id;
        }
    }
    // 0 stands for no control, which is also how GetFocus reports that no control has the focus.
    return 0;
}

QtProgressBar* QtDialogWindow::ProgressBar(int id) const
{
    const Control* control = Find(id);
    // The kind is checked before the cast, so another kind with the same id yields null.
    return control != nullptr && control->kind == ControlKind::ProgressBar
               ? static_cast<QtProgressBar*>(control->widget)
               : nullptr;
}

Cp932Validator* QtDialogWindow::Validator(int id) const
{
    const Control* control = Find(id);
    if (control == nullptr || control->kind != ControlKind::Edit) {
        return nullptr;
    }
    // CreateControls gives every edit a Cp932Validator, which makes the cast hold.
    // QLineEdit::validator returns a const pointer, hence the const_cast.
    return const_cast<Cp932Validator*>(
        static_cast<const Cp932Validator*>(static_cast<QLineEdit*>(control->widget)->validator()));
}

void QtDialogWindow::SetText(int id, std::string_view text)
{
    if (Control* control = Find(id)) {
        ShowText(*control, text);
    }
}

void QtDialogWindow::ShowText(Control& control, std::string_view text)
{
    // The text may be a view of the control's own text: convert it first.
    const QString shown = FromCp932(text);
    // The bytes are kept as given, so GetText can return them unchanged.
    control.text = std::string(text);
    switch (control.kind) {
    case ControlKind::Static:
        static_cast<QLabel*>(control.widget)->setText(shown);
        break;
    case ControlKind::Edit:
        // Text set by the program ignores the edit's limit, as in Windows.
        static_cast<QLineEdit*>(control.widget)->setText(shown);
        break;
    case ControlKind::PushButton:
    case ControlKind::RadioButton:
        static_cast<QAbstractButton*>(control.widget)->setText(shown);
        break;
    case ControlKind::GroupBox:
        static_cast<QGroupBox*>(control.widget)->setTitle(shown);
        break;
    case ControlKind::Picture:
    case ControlKind::ProgressBar:
        // Pictures and progress bars show no text; only control.text keeps it.
        break;
    }
}

std::string QtDialogWindow::GetText(int id) const
{
    const Control* control = Find(id);
    if (control == nullptr) {
        return std::string();
    }
    if (control->kind != ControlKind::Edit) {
        return control->text;
    }
    // What the user typed; the bytes set by the program while unchanged.
    const QString now = static_cast<QLineEdit*>(control->widget)->text();
    // While the edit still shows what the program set, the bytes come back as they were set, even
    // where converting the shown text back would give other bytes.
    if (now == FromCp932(control->text)) {
        return control->text;
    }
    // A text with no CP932 form reads as empty.
    return ToCp932(now).value_or(std::string());
}

void QtDialogWindow::EnableControl(int id, bool enable)
{
    if (Control* control = Find(id)) {
        control->widget->setEnabled(enable);
    }
}

bool QtDialogWindow::IsControlEnabled(int id) const
{
    const Control* control = Find(id);
    return control != nullptr && control->widget->isEnabled();
}

void QtDialogWindow::SetCheck(int id, bool checked)
{
    Control* control = Find(id);
    if (control == nullptr || (control->kind != ControlKind::RadioButton && control->kind != ControlKind::PushButton)) {
        return;
    }
    auto* button = static_cast<QAbstractButton*>(control->widget);
    // Push buttons have no check state here; the call does nothing.
    if (control->kind == ControlKind::PushButton) {
        return;
    }
    // An exclusive group refuses to uncheck its checked button; the program may.
    QButtonGroup* group = button->group();
    if (group != nullptr && !checked) {
        group->setExclusive(false);
        button->setChecked(false);
        group->setExclusive(true);
        return;
    }
    // Checking a radio in an exclusive group unchecks the group's other radio.
    button->setChecked(checked);
}

bool QtDialogWindow::GetCheck(int id) const
{
    const Control* control = Find(id);
    // Only radios report a check; every other kind reads as unchecked.
    return control != nullptr && control->kind == ControlKind::RadioButton &&
           static_cast<QAbstractButton*>(control->widget)->isChecked();
}

void QtDialogWindow::SetFocus(int id)
{
    const Control* control = Find(id);
    // Disabled or unfocusable controls leave the focus where it is.
    if (control != nullptr && DialogNavigation::IsFocusable(control->kind) && control->widget->isEnabled()) {
        control->widget->setFocus(Qt::OtherFocusReason);
    }
}

int QtDialogWindow::GetFocus() const
{
    // The focus widget is the dialog's focus child. It is mapped to its id, or 0 when it is none
    // of the controls.
    return IdOf(m_pDialog->focusWidget());
}

void QtDialogWindow::SelectAll(int id)
{
    const Control* control = Find(id);
    if (control != nullptr && control->kind == ControlKind::Edit) {
        auto* edit = static_cast<QLineEdit*>(control->widget);
        edit->selectAll();  // the caret goes to the end, which scrolls it into view
    }
}

bool QtDialogWindow::IsAllSelected(int id) const
{
    const Control* control = Find(id);
    if (control == nullptr || control->kind != ControlKind::Edit) {
        return false;
    }
    const auto* edit = static_cast<const QLineEdit*>(control->widget);
    // An empty edit has no selected text, so it never counts as all selected.
    return edit->hasSelectedText() && edit->selectedText() == edit->text();
}

void QtDialogWindow::SetLimitText(int id, int limit)
{
    // Only edits have a validator, so for other ids the call does nothing.
    if (Cp932Validator* validator = Validator(id)) {
        validator->SetLimit(limit);
    }
}

void QtDialogWindow::SetToolTip(int id, std::string_view text)
{
    Control* control = Find(id);
    if (control == nullptr) {
        return;
    }
    control->toolTip = std::string(text);
    control->widget->setToolTip(FromCp932(text));
    if (control->kind == ControlKind::Picture) {
        // The picture that carries a tooltip shows the information mark.
        auto* picture = static_cast<QLabel*>(control->widget);
        // The icon's side is the smaller side of the picture at the time of the call, for instance
        // 20 for a 24 x 20 picture.
        const int side = std::min(picture->width(), picture->height());
        picture->setPixmap(m_pDialog->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(side, side));
    }
}

std::string QtDialogWindow::ToolTip(int id) const
{
    const Control* control = Find(id);
    return control != nullptr ? control->toolTip : std::string();
}

void QtDialogWindow::SetCaption(std::string_view text)
{
    m_strCaption = std::string(text);
    m_pDialog->setWindowTitle(FromCp932(text));
}

void QtDialogWindow::EndDialog(int result)
{
    if (m_bModal) {
        // The first result wins; later calls to end a modal dialog are ignored.
        if (!m_bEnded) {
            m_bEnded = true;
            m_nResult = result;
            // Outside Exec only the result is kept, and a later Exec returns at once.
            if (m_bInExec) {
                m_pDialog->done(result);
            }
        }
        return;
    }
    // A modeless dialog is hidden.
    m_pDialog->hide();
    // A modeless dialog can be ended each time it is shown; each end is recorded with its result.
    RecordDialogClose(m_nTemplateId, result);
}

void QtDialogWindow::Exec()
{
    if (m_bEnded) {
        return;
    }
    // This tells EndDialog whether a running loop must be ended with done.
    m_bInExec = true;
    m_pDialog->exec();
    m_bInExec = false;
    if (!m_bEnded) {
        // The loop ended without the dialog logic (the application is quitting).
        m_bEnded = true;
        m_nResult = kCommandCancel;
    }
}

void QtDialogWindow::Show(bool show)
{
    if (show) {
        m_pDialog->show();
        // Frame paints at once, so the dialog is on the screen when Show returns.
        Frame();
    } else {
        m_pDialog->hide();
    }
}

bool QtDialogWindow::IsVisible() const
{
    return m_pDialog->isVisible();
}

void QtDialogWindow::Update()
{
    // Calls within 1000 / kFramesPerSecond milliseconds of the last frame only schedule a paint.
    // Before the first frame the timer is invalid, and a frame is always made.
    if (m_lastFrame.isValid() && m_lastFrame.elapsed() < 1000 / kFramesPerSecond) {
        m_pDialog->update();  // painted with the next frame, or when the loop runs
        return;
    }
    Frame();
}

void QtDialogWindow::Frame()
{
    if (m_pDialog->isVisible()) {
        // A pending request to come to the front is served on this frame only.
        if (m_bWantTop) {
            m_pDialog->raise();
            m_pDialog->activateWindow();
        }
        m_pDialog->repaint();
    }
    // Cleared even while hidden, so the request does not outlive this frame.
    m_bWantTop = false;
    // Let the window system show what was painted; the user's input waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_lastFrame.restart();
    ++m_nFrames;
}

void QtDialogWindow::ProgressSetRange(int id, int lower, int upper)
{
    // On an id that is no progress bar, each of these calls does nothing, and ProgressGetPos gives
    // 0.
    if (QtProgressBar* bar = ProgressBar(id)) {
        bar->SetRange(lower, upper);
    }
}

void QtDialogWindow::ProgressSetStep(int id, int step)
{
    if (QtProgressBar* bar = ProgressBar(id)) {
        bar->SetStep(step);
    }
}

void QtDialogWindow::ProgressSetPos(int id, int pos)
{
    if (QtProgressBar* bar = ProgressBar(id)) {
        bar->SetPos(pos);
    }
}

void QtDialogWindow::ProgressStepIt(int id)
{
    if (QtProgressBar* bar = ProgressBar(id)) {
        bar->StepIt();
    }
}

int QtDialogWindow::ProgressGetPos(int id) const
{
    const QtProgressBar* bar = ProgressBar(id);
    return bar != nullptr ? bar->Pos() : 0;
}

void QtDialogWindow::Command(int id)
{
    Guard([&] {
        if (m_pHandler != nullptr) {
            m_pHandler->OnCommand(*this, id);
        }
    });
}

void QtDialogWindow::Clicked(int id)
{
    // A click the widget has taken (a radio button is checked already) goes
    // the way every click goes, so its group and focus follow the same rules.
    Guard([&] {
        if (m_pHandler != nullptr) {
            // DialogNavigation decides what the click does to the group and the focus before the
            // handler hears of it.
            m_navigation.Click(*this, *m_pHandler, id);
        }
    });
}

void QtDialogWindow::KeyDown(const KeyEvent& key)
{
    Guard([&] {
        if (m_pHandler != nullptr) {
            m_navigation.KeyDown(*this, *m_pHandler, key);
        }
    });
}

bool QtDialogWindow::TakesKey(const KeyEvent& key) const
{
    // Only asks the navigation and runs no handler, so it needs no Guard.
    return m_navigation.TakesKey(*this, key);
}

bool QtDialogWindow::OfferKey(const KeyEvent& key)
{
    bool taken = false;
    // If the handler throws, taken stays false and the key goes on to Qt.
    Guard([&] { taken = m_pHandler != nullptr && m_pHandler->OnKeyDown(*this, key); });
    return taken;
}

void QtDialogWindow::CloseBox()
{
    // The close box and QtDialog::reject both end here; without kDialogSysMenu they do nothing.
    if (m_bSysMenu) {
        Command(kCommandCancel);
    }
}

void QtDialogWindow::Guard(const std::function<void()>& action)
{
    try {
        action();
    } catch (...) {
        Fail(std::current_exception());
    }
}

void QtDialogWindow::Fail(std::exception_ptr error)
{
    // Only the first error is kept; later ones are not.
    if (!m_error) {
        m_error = error;
    }
    if (m_bModal) {
        // Ending with cancel lets Exec return, so the owner can call RethrowIfFailed.
        EndDialog(kCommandCancel);
    } else {
        std::fputs("TaxBridge: an error inside a modeless window was dropped\n", stderr);
    }
}

void QtDialogWindow::RethrowIfFailed()
{
    if (m_error) {
        std::exception_ptr error = m_error;
        // Cleared before rethrowing, so the same error is raised once.
        m_error = nullptr;
        std::rethrow_exception(error);
    }
}

}  // namespace platform::qt
