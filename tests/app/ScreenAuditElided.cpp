// The audit's check of texts cut short on purpose: an elided text still tells its item from
// the others beside it. Two items whose whole texts differ but which show the same shortened
// text (a list of names cut to "Rece…", standing for "Receptions last match" and "Reception")
// leave a person guessing, whatever their tool tips hold.
#include "ScreenAudit.h"

#include "design/BCElidedLabel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMap>
#include <QSet>
#include <QTextDocumentFragment>

namespace screenaudit {

namespace {

// The text `w` shows itself, as a label, a button or a combo box's current item.
QString elidedAuditShown(const QWidget* w) {
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(w))
        text = label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(w))
        text = button->text();
    else if (auto* combo = qobject_cast<const QComboBox*>(w))
        text = combo->currentText();
    return text.replace(QLatin1String("&&"), QLatin1String("&")).trimmed();
}

bool elidedAuditEndsShort(const QString& text) {
    return text.endsWith(QChar(0x2026)) || text.endsWith(QLatin1String("..."));
}

// The whole text an elided one stands for: an elided label's own, else the accessible name or
// the tool tip, whichever is longer than what shows.
QString elidedAuditWhole(const QWidget* w, const QString& shown) {
    if (auto* elided = qobject_cast<const BCElidedLabel*>(w))
        return elided->fullText();
    const QString stem = shown.chopped(shown.endsWith(QChar(0x2026)) ? 1 : 3);
    for (const QString& candidate : {w->accessibleName(), QTextDocumentFragment::fromHtml(w->toolTip()).toPlainText()})
        if (candidate.size() > stem.size() && candidate.startsWith(stem))
            return candidate;
    return {};
}

} // namespace

void Auditor::checkElidedAlike(QWidget* window) {
    // Per parent (the items of one list or bar), the whole texts behind each shortened text.
    QMap<std::pair<const QWidget*, QString>, QSet<QString>> wholes;
    QMap<std::pair<const QWidget*, QString>, const QWidget*> first;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible())
            continue;
        const QString shown = elidedAuditShown(w);
        if (!elidedAuditEndsShort(shown))
            continue;
        const QString whole = elidedAuditWhole(w, shown);
        if (whole.isEmpty())
            continue;
        const std::pair<const QWidget*, QString> key{w->parentWidget(), shown};
        wholes[key].insert(whole);
        if (!first.contains(key))
            first.insert(key, w);
    }
    for (auto it = wholes.cbegin(); it != wholes.cend(); ++it) {
        if (it.value().size() < 2)
            continue;
        QStringList stands = it.value().values();
        stands.sort();
        fault(Check::text, first.value(it.key()),
              QStringLiteral("\"%1\" stands for %2 items alike: \"%3\"")
                  .arg(it.key().second)
                  .arg(stands.size())
                  .arg(stands.join(QStringLiteral("\", \""))));
    }
}

} // namespace screenaudit
