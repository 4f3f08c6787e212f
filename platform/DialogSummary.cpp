/*
 * Builds a text summary by scanning the template twice. The first pass goes over each group box
 * and reports the last checked radio button whose top-left corner lies inside it. The second pass
 * goes over each edit not yet described: it gathers every control whose top is within
 * kRowTolerance of that edit, orders them left to right, and splits them into a label and a value.
 * Addressed controls are read from the window and id -1 controls from the template; texts are
 * stripped of mnemonics and converted to UTF-8 lossily, so bad bytes never stop the summary.
 */
#include "platform/DialogSummary.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/Cp932.h"
#include "platform/WindowSystem.h"

namespace platform {

namespace {

// Controls whose tops are this close (dialog units) stand in one row.
constexpr int kRowTolerance = 4;

bool Inside(const ControlTemplate& box, const ControlTemplate& control)
{
    // Only the control's top-left point is tested, against a half-open box.
    return control.x >= box.x && control.x < box.x + box.cx && control.y >= box.y && control.y < box.y + box.cy;
}

bool IsSeparator(const std::string& utf8)
{
    // Separator-only statics are dropped, so a row like "Name :" never gets ":" as its label or
    // value.
    return utf8.empty() || utf8 == ":" || utf8 == "\xEF\xBC\x9A";  // ":" or the full-width colon
}

std::string Utf8(std::string_view sjis)
{
    return cp932::ToUtf8Lossy(sjis);
}

// The text a control shows: a control nobody addresses keeps its template text.
std::string TextOf(const ControlTemplate& control, const DialogWindow& window)
{
    if (control.id == -1) {
        return control.text != nullptr ? control.text : "";
    }
    return window.GetText(control.id);
}

}  // namespace

std::string WithoutMnemonic(std::string_view sjis)
{
    std::string text;
    for (std::size_t i = 0; i < sjis.size();) {
        const std::size_t length = cp932::CharLengthAt(sjis, i);
        // A whole "(&X)" is dropped when the '(' is a single-byte character and a ')' follows
        // three bytes later, so "Name(&N):" gives "Name:".
        if (length == 1 && sjis[i] == '(' && i + 3 < sjis.size() && sjis[i + 1] == '&' && sjis[i + 3] == ')') {
            i += 4;  // "(&S)"
            continue;
        }
        // Any other '&' is dropped, and "&&" collapses to one '&'.
        if (length == 1 && sjis[i] == '&') {
            if (i + 1 < sjis.size() && sjis[i + 1] == '&') {
                text += '&';
                i += 2;
            } else {
                ++i;
            }
            continue;
        }
        text.append(sjis.substr(i, length));
        i += length;
    }
    return text;
}

std::string DescribeDialogState(const DialogTemplate& dialogTemplate, const DialogWindow& window)
{
    const ControlTemplate* controls = dialogTemplate.controls;
    const std::size_t count = dialogTemplate.controlCount;
    std::string lines;

    // Radio groups, by the group box around them.
    for (std::size_t b = 0; b < count; ++b) {
        const ControlTemplate& box = controls[b];
        if (box.kind != ControlKind::GroupBox) {
            continue;
        }
        bool hasRadio = false;
        std::string checked;
        for (std::size_t i = 0; i < count; ++i) {
            if (controls[i].kind == ControlKind::RadioButton && Inside(box, controls[i])) {
                hasRadio = true;
                // When several buttons are checked, the last in template order wins. A radio
                // inside nested boxes is reported under each box.
                if (window.GetCheck(controls[i].id)) {
                    checked = Utf8(WithoutMnemonic(TextOf(controls[i], window)));
                }
            }
        }
        if (hasRadio) {
            lines += Utf8(WithoutMnemonic(box.text != nullptr ? box.text : "")) + ": " +
                     (checked.empty() ? std::string("(none checked)") : checked) + "\n";
        }
    }

    // Rows that hold an edit: the first static names the row, the rest of
    // the row (edits and statics) is its value.
    std::vector<bool> described(count, false);
    for (std::size_t e = 0; e < count; ++e) {
        // Edits already gathered into an earlier row are marked, so a row with two edits produces
        // one line.
        if (controls[e].kind != ControlKind::Edit || described[e]) {
            continue;
        }
        const int top = controls[e].y;
        std::vector<std::size_t> row;
        for (std::size_t i = 0; i < count; ++i) {
            // The tolerance is measured from this edit's top, and all kinds are collected. Only
            // edits and statics are used below.
            if (std::abs(controls[i].y - top) <= kRowTolerance) {
                row.push_back(i);
            }
        }
        // The stable sort keeps template order among controls with the same x.
        std::stable_sort(row.begin(), row.end(), [&](std::size_t a, std::size_t b) {
            return controls[a].x < controls[b].x;
        });
        std::string label;
        std::string value;
        bool anyEnabled = false;
        for (std::size_t i : row) {
            const ControlTemplate& control = controls[i];
            if (control.kind == ControlKind::Edit) {
                described[i] = true;
                anyEnabled = anyEnabled || window.IsControlEnabled(control.id);
                const std::string text = Utf8(TextOf(control, window));
                value += (value.empty() ? "" : " ") + (text.empty() ? std::string("(empty)") : text);
            } else if (control.kind == ControlKind::Static) {
                const std::string text = Utf8(WithoutMnemonic(TextOf(control, window)));
                if (IsSeparator(text)) {
                    continue;
                }
                // The first non-separator static before any value is the label; later statics join
                // the value. For example, "Period" [4] "to" [3] gives label "Period" and value "4
                // to 3".
                if (label.empty() && value.empty()) {
                    label = text;
                } else {
                    value += (value.empty() ? "" : " ") + text;
                }
            }
        }
        if (label.empty()) {
            // With no static label, the text of a group box containing the edit is used; the last
            // such box in template order wins.
            for (std::size_t b = 0; b < count; ++b) {
                const ControlTemplate& box = controls[b];
                if (box.kind == ControlKind::GroupBox && Inside(box, controls[e])) {
                    label = Utf8(WithoutMnemonic(box.text != nullptr ? box.text : ""));
                }
            }
        }
        lines += (label.empty() ? std::string("(no label)") : label) + ": " + value +
                 (anyEnabled ? std::string() : std::string(kDisabledMark)) + "\n";
    }
    return lines;
}

std::string DescribeDialogResult(const DialogTemplate& dialogTemplate, int result)
{
    for (std::size_t i = 0; i < dialogTemplate.controlCount; ++i) {
        const ControlTemplate& control = dialogTemplate.controls[i];
        // A push button's own text comes first, so even a button whose id equals kCommandOk reads
        // as its caption rather than "OK".
        if (control.id == result && control.kind == ControlKind::PushButton && control.text != nullptr) {
            return Utf8(WithoutMnemonic(control.text));
        }
    }
    if (result == kCommandOk) {
        return "OK";
    }
    if (result == kCommandCancel) {
        return "Cancel";
    }
    return std::to_string(result);
}

}  // namespace platform
