#pragma once
// What the desktop player-card screens share: one keeper for the work they start and let
// run past their own life, the store error callback that only watches for an expired
// session, plain-text labels, and running an action whose failure becomes a text.
#include "design/BCTextLabel.h"
#include "playercards/services/PlayerCardsStore.h"

#include <QCoro/QCoroTask>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class AppStore;
class BCFieldMessage;
class QLayout;
class QTableWidget;
class TaskKeeper;

namespace desktopcards {

TaskKeeper& tasks();

// The callback every store of these screens gets: an expired session signs out, anything
// else stays in the failing store's own error text.
PlayerCardsStore::ErrorHandler sessionExpiryHandler(AppStore& store);

// A label that shows `text` as given (never rich text), wrapping.
BCTextLabel* plainLabel(const QString& text, BCTextLabel::FontFunction font, BCColor colour);

// Runs `operation` detached from the caller; a failure other than a cancellation reaches
// `onFailure` with its user-facing text while `owner` still lives, and `onSuccess` runs
// after a success under the same condition.
void runAction(QObject* owner, std::function<QCoro::Task<void>()> operation,
               std::function<void(const QString&)> onFailure, std::function<void()> onSuccess = {});

// Empties a layout; its widgets leave the view at once (so nothing finds them any more)
// and are deleted once their events are done.
void clearLayout(QLayout* layout);
// Takes a widget out of the view at once and deletes it later.
void retire(QWidget* widget);
// Puts `widget` in a table cell; the cell's earlier widget leaves the view at once (the
// table itself would leave it shown beside its successor until it is deleted).
void setCell(QTableWidget* table, int row, int column, QWidget* widget);
// Retires every cell widget of a table that is about to be filled again.
void clearCells(QTableWidget* table);

// Marks a field whose value is refused, with the reason as its tooltip and accessible
// description, or takes the mark off (none). The field keeps what was typed.
void markRefused(QLineEdit* field, const std::optional<QString>& refusal);
bool isMarkedRefused(const QLineEdit* field);

// A line under a number field for why the text it holds is refused (a BCFieldMessage in the
// reason colour, hidden until there is one), named `id`.
BCFieldMessage* numberReasonLine(const QString& id);
// Shows `reason` on `line` while its field holds a text that reads as no number, unless the
// form's own reason line (`formShows`) says the same already: the person reads it once.
void showNumberReason(BCFieldMessage* line, bool reads, const QString& reason,
                      const std::optional<QString>& formShows);

// "Higher" or "Lower", the direction of a benchmark.
QString directionWord(bool higherIsBetter);

} // namespace desktopcards

// A one-line field whose edit is committed once: Return commits (and goes no further, so a
// dialog's default button never sees it), and leaving the field commits unless that text
// was committed already and not edited since.
class DesktopCommitField : public QLineEdit {
    Q_OBJECT
public:
    explicit DesktopCommitField(QWidget* parent = nullptr);
    // Replaces the text without counting as an edit.
    void showText(const QString& text);
    // `width` wide at the normal text size, and as much wider as the text grows at the others,
    // so a value that fits at the normal size is never cut at a larger one.
    // Never narrower than the longest text it refuses (`widest`, or six digits), with its mark.
    void setWidthAtNormalSize(int width, const QString& widest = QString());

signals:
    void committed(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void commit();
    std::optional<QString> m_committed;
    int m_normalWidth = 0;
    QString m_widest;
};
