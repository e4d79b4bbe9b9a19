#include "design/BCSpinEntry.h"

#include <QLineEdit>
#include <QSpinBox>

namespace BC {

std::optional<int> shownSpinValue(const QSpinBox& box) {
    QString text = box.text();
    int position = 0;
    // QSpinBox hides validate(); its base keeps it public.
    if (static_cast<const QAbstractSpinBox&>(box).validate(text, position) != QValidator::Acceptable)
        return std::nullopt;
    return box.value();
}

void onShownSpinValue(QSpinBox* box, QObject* context, std::function<void(std::optional<int>)> changed) {
    // The box's own textChanged comes only with a value in range; its editor tells every keystroke.
    auto* editor = box->findChild<QLineEdit*>();
    Q_ASSERT(editor);
    QObject::connect(editor, &QLineEdit::textChanged, context,
                     [box, changed = std::move(changed)](const QString&) { changed(shownSpinValue(*box)); });
}

QString spinRangeText(const QSpinBox& box) {
    return QStringLiteral("Enter a number from %1 to %2.").arg(box.minimum()).arg(box.maximum());
}

} // namespace BC
