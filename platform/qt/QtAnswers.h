// The answers file for the Qt window system: each line becomes a real event
// on the real widget (a typed text, a mouse click, a key), so an unattended
// run can be watched and a test can drive a whole run through the windows.
// The notes written to the transcript are those of the memory window system.
//
// Without an answers file (TAXBRIDGE_ANSWERS unset) nothing is automated and
// the user answers. TAXBRIDGE_ANSWERS_DELAY (milliseconds, default 0) waits
// before each action, to make a run easy to follow on the screen.
#pragma once

#include <optional>
#include <string>

#include "platform/memory/AnswersFile.h"

namespace platform::qt {

class QtDialogWindow;

class QtAnswers {
public:
    static constexpr int kMaxActions = 10000;

    // nullopt: a person answers.
    explicit QtAnswers(std::optional<AnswersFile> answers, int delayMilliseconds = 0);
    // From TAXBRIDGE_ANSWERS and TAXBRIDGE_ANSWERS_DELAY; throws AnswersFileError.
    static QtAnswers FromEnvironment();

    bool Automated() const { return m_answers.has_value(); }
    int Delay() const { return m_nDelay; }
    const AnswerAction* Peek() const;
    // Consumes the next action and counts it; null when used up. More than
    // kMaxActions in one run raise AnswersFileError.
    const AnswerAction* Next();
    // Counts an action that did not come from the file (the final Escape).
    void Count();
    // A "note" transcript event (text in UTF-8), naming the action's line.
    void Note(const AnswerAction* action, const std::string& text) const;

    // Performs a dialog action (set, click, key) on the dialog's widgets;
    // answer and save lines met here are noted and skipped.
    void Perform(QtDialogWindow& window, const AnswerAction& action);

private:
    // The control an action may address: known and enabled; else noted, 0.
    bool Addressable(QtDialogWindow& window, const AnswerAction& action) const;
    void Type(QtDialogWindow& window, const AnswerAction& action);
    void Click(QtDialogWindow& window, const AnswerAction& action);

    std::optional<AnswersFile> m_answers;
    int m_nDelay;
    int m_nActions = 0;
};

}  // namespace platform::qt
