#include "design/BCOneLine.h"

#include "base/OneLineText.h"

#include <QLineEdit>
#include <QValidator>

namespace {

// A line edit applies what its validator makes of the text (typed, pasted or set) before it
// shows or reports it.
class OneLineValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        if (isOneLineText(input))
            return Acceptable;
        // Each "\r\n" before the cursor becomes one character.
        int removed = 0;
        for (int i = 0; i + 1 < pos && i + 1 < input.size(); ++i)
            if (input.at(i) == u'\r' && input.at(i + 1) == u'\n')
                ++removed;
        input = oneLineText(input);
        pos = std::clamp(pos - removed, 0, int(input.size()));
        return Acceptable;
    }
};

constexpr char kName[] = "bc.oneLine";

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

bool BCOneLine::isAttached(const QLineEdit* edit) {
    const QValidator* v = edit ? edit->validator() : nullptr;
    return v && v->objectName() == QLatin1String(kName);
}
