/*
 * Starts screen actions in one shared keeper and reports their outcome only to an owner that still
 * lives. Widgets taken out of layouts and tables go through one retiring step that detaches them
 * now and deletes them later. A refused field carries its state as a named child action, so
 * marking, unmarking and asking need no record elsewhere. The commit field remembers the last text
 * it sent or was given, and any typing clears that memory.
 */
#include "playercards/desktop/DesktopCardsSupport.h"

#include "design/BCCharacterLimit.h"
#include "design/BCSpinEntry.h"
#include "design/BCTextField.h"
#include "base/TypedNumber.h"
#include "api/APIError.h"
#include "base/async/TaskKeeper.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BrindleTokens.h"

#include <QAction>
#include <QKeyEvent>
#include <QLayout>
#include <QTableWidget>
#include <cmath>

namespace desktopcards {

TaskKeeper& tasks() {
    static TaskKeeper keeper;
    return keeper;
}

PlayerCardsStore::ErrorHandler sessionExpiryHandler(AppStore& store) {
    // Held weakly because a store may report an error after the app store is gone; the error is
    // then dropped.
    QPointer<AppStore> central(&store);
    return [central](std::exception_ptr error) {
        if (central)
            central->handleSessionExpiry(error);
    };
}

BCTextLabel* plainLabel(const QString& text, BCTextLabel::FontFunction font, BCColor colour) {
    auto* label = new BCTextLabel(text, std::move(font), colour);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

namespace {

// The callables are taken by value so that they live in the coroutine's frame; a closure's
// captures must outlast each suspension of the task it returned.
QCoro::Task<void> runActionTask(QPointer<QObject> owner, std::function<QCoro::Task<void>()> operation,
                                std::function<void(const QString&)> onFailure, std::function<void()> onSuccess) {
    std::exception_ptr failure;
    try {
        co_await operation();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!owner)
        co_return;
    if (failure) {
        // A cancelled operation ends silently: neither callback runs.
        if (!storesupport::isCancelled(failure) && onFailure)
            onFailure(APIError::userMessage(failure));
        co_return;
    }
    if (onSuccess)
        onSuccess();
}

} // namespace

void runAction(QObject* owner, std::function<QCoro::Task<void>()> operation,
               std::function<void(const QString&)> onFailure, std::function<void()> onSuccess) {
    QPointer<QObject> guard(owner);
    tasks().keep(runActionTask(guard, std::move(operation), std::move(onFailure), std::move(onSuccess)));
}

void retire(QWidget* widget) {
    if (!widget)
        return;
    // Hidden and detached first, since a widget without a parent is a top-level window; deletion
    // waits for the event loop because the call may come from the widget's own signal.
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            retire(w);
        else if (QLayout* inner = item->layout())
            clearLayout(inner);
        // Deleting an item never deletes its widget, but a nested layout is its own item and goes
        // here, so it has to be emptied first.
        delete item;
    }
}

void setCell(QTableWidget* table, int row, int column, QWidget* widget) {
    QWidget* old = table->cellWidget(row, column);
    // Without this check, placing the same widget again would retire the one about to be shown.
    if (old == widget)
        return;
    retire(old);
    table->setCellWidget(row, column, widget);
}

void clearCells(QTableWidget* table) {
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            retire(table->cellWidget(r, c));
}

namespace {
const char* const kRefusedMark = "refused-mark";
} // namespace

void markRefused(QLineEdit* field, const std::optional<QString>& refusal) {
    if (!field)
        return;
    auto* mark = field->findChild<QAction*>(QLatin1String(kRefusedMark), Qt::FindDirectChildrenOnly);
    if (!refusal) {
        // The tooltip and description are cleared only if a mark was there, so a field that was
        // never refused keeps its own.
        if (mark) {
            field->removeAction(mark);
            delete mark;
            field->setToolTip(QString());
            field->setAccessibleDescription(QString());
        }
        return;
    }
    if (!mark) {
        mark = new QAction(field);
        mark->setObjectName(QLatin1String(kRefusedMark));
        mark->setIcon(BCIcon::icon(QStringLiteral("exclamationmark.triangle.fill"), 13, BC::Colors::danger));
        field->addAction(mark, QLineEdit::TrailingPosition);
    }
    mark->setToolTip(*refusal);
    field->setToolTip(*refusal);
    field->setAccessibleDescription(*refusal);
}

BCFieldMessage* numberReasonLine(const QString& id) {
    auto* line = new BCFieldMessage(std::nullopt, std::nullopt);
    line->setObjectName(id);
    return line;
}

void showNumberReason(BCFieldMessage* line, bool reads, const QString& reason,
                      const std::optional<QString>& formShows) {
    // An empty `formShows` differs from every reason, so the line then shows it.
    line->setReason(!reads && formShows != reason ? std::optional(reason) : std::nullopt);
}

bool isMarkedRefused(const QLineEdit* field) {
    return field && field->findChild<QAction*>(QLatin1String(kRefusedMark), Qt::FindDirectChildrenOnly);
}

QString directionWord(bool higherIsBetter) {
    return higherIsBetter ? QStringLiteral("Higher") : QStringLiteral("Lower");
}

} // namespace desktopcards

DesktopCommitField::DesktopCommitField(QWidget* parent) : QLineEdit(parent) {
    BCCharacterLimit::markNumber(this);
    connect(this, &QLineEdit::textEdited, this, [this] { m_committed.reset(); });
}

void DesktopCommitField::showText(const QString& text) {
    setText(text);
    m_committed = text;
}

void DesktopCommitField::setWidthAtNormalSize(int width, const QString& widest) {
    // True from the second call on, given a positive width, so the signal is connected once; `fit`
    // reads the members and picks up later widths. A scaled width of 90.4 against a needed 84
    // gives 91.
    const bool following = m_normalWidth > 0;
    m_normalWidth = width;
    m_widest = widest;
    const auto fit = [this] {
        setFixedWidth(std::max(int(std::ceil(BC::scaled(m_normalWidth))), BC::numberFieldWidth(*this, m_widest)));
    };
    fit();
    if (!following)
        connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, fit);
}

void DesktopCommitField::commit() {
    // Remembered before the signal goes out: if a receiver opens a dialog and the field loses
    // focus, the text already counts as committed.
    m_committed = text();
    emit committed(text());
}

void DesktopCommitField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        commit();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DesktopCommitField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Typing 2.45, pressing Return and leaving commits once; a field never given a text commits on
    // leaving, even when empty.
    if (!m_committed || *m_committed != text())
        commit();
}
