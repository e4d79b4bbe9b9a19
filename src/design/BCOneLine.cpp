/*
 * Keeps line edits to one line, and optionally to a length, through a validator that rewrites the
 * text instead of refusing it. The validator is recognised by its object name, which lets a second
 * attach find it and change its limit. A validator already on the edit makes the plain attach step
 * back, while the attach with a limit wraps it.
 */
#include "design/BCOneLine.h"

#include "base/OneLineText.h"
#include "design/BCCharacterLimit.h"

#include <QLineEdit>
#include <QPointer>
#include <QValidator>

namespace {

// A line edit applies what its validator makes of the text (typed, pasted or set) before it
// shows or reports it.
class OneLineValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override {
        State state = Acceptable;
        if (m_own) {
            state = m_own->validate(input, pos);
            if (state == Invalid)
                return state;
        } else if (!isOneLineText(input)) {
            // Each "\r\n" before the cursor becomes one character.
            int removed = 0;
            // Counts the pairs lying wholly before the cursor: in "a\r\nb" with the cursor at 3
            // one is found, so it moves to 2, still in front of the "b".
            for (int i = 0; i + 1 < pos && i + 1 < input.size(); ++i)
                if (input.at(i) == u'\r' && input.at(i + 1) == u'\n')
                    ++removed;
            input = oneLineText(input);
            pos = std::clamp(pos - removed, 0, int(input.size()));
        }
        // Cut after folding, so that the limit counts the text as it will stand.
        if (m_limit > 0)
            BCCharacterLimit::fit(input, pos, m_limit);
        return state;
    }

    void fixup(QString& input) const override {
        if (m_own)
            m_own->fixup(input);
    }

    qsizetype m_limit = 0;
    // The edit's own validator, asked first.
    QPointer<const QValidator> m_own;
};

constexpr char kName[] = "bc.oneLine";

OneLineValidator* bcOneLineValidator(const QLineEdit* edit) {
    auto* v = edit ? const_cast<QValidator*>(edit->validator()) : nullptr;
    // The name is what justifies the static_cast, so no other kind of validator may carry it.
    return v && v->objectName() == QLatin1String(kName) ? static_cast<OneLineValidator*>(v) : nullptr;
}

} // namespace

void BCOneLine::attach(QLineEdit* edit) {
    if (!edit || isAttached(edit) || edit->validator() || !edit->inputMask().isEmpty())
        return;
    auto* validator = new OneLineValidator(edit);
    validator->setObjectName(QLatin1String(kName));
    edit->setValidator(validator);
    if (!isOneLineText(edit->text()))
        edit->setText(oneLineText(edit->text()));
}

void BCOneLine::attach(QLineEdit* edit, qsizetype limit) {
    if (!edit)
        return;
    OneLineValidator* validator = bcOneLineValidator(edit);
    if (!validator) {
        validator = new OneLineValidator(edit);
        validator->setObjectName(QLatin1String(kName));
        // Done for a new wrapper alone; on a reused one, edit->validator() is the wrapper itself
        // and would be asked without end.
        validator->m_own = edit->validator();
    }
    validator->m_limit = limit;
    // Set again, so that the edit applies it to the text it holds now.
    edit->setValidator(nullptr);
    edit->setValidator(validator);
    const QString text = edit->text();
    QString fitted = text;
    int caret = edit->cursorPosition();
    // Works on a copy and sets the text just when it changed; text the edit's own validator calls
    // Invalid stays as it is.
    if (validator->validate(fitted, caret) != QValidator::Invalid && fitted != text)
        edit->setText(fitted);
}

bool BCOneLine::isAttached(const QLineEdit* edit) {
    return bcOneLineValidator(edit) != nullptr;
}
