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

// Where an ellipsis stands in `text` (at its end or in its middle); -1 without one.
qsizetype elidedAuditEllipsis(const QString& text) {
    return text.indexOf(QChar(0x2026));
}

// The whole text an elided one stands for: an elided label's own, else the accessible name or
// the tool tip that starts and ends as what shows around its ellipsis.
QString elidedAuditWhole(const QWidget* w, const QString& shown) {
    if (auto* elided = qobject_cast<const BCElidedLabel*>(w))
        return elided->fullText();
    const qsizetype at = elidedAuditEllipsis(shown);
    const QString head = shown.left(at);
    const QString tail = shown.mid(at + 1);
    for (const QString& candidate : {w->accessibleName(), QTextDocumentFragment::fromHtml(w->toolTip()).toPlainText()})
        if (candidate.size() > head.size() + tail.size() && candidate.startsWith(head) && candidate.endsWith(tail))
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
        if (elidedAuditEllipsis(shown) < 0)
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
