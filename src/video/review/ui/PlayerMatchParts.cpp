/*
 * Supplies the player match page with a null-tolerant adapter around its video player, a shared
 * task keeper, and builders for labels, warnings, progress and cards. The builders return new
 * widgets for the caller to place in a layout; warning(), progress(), notice() and recovery() take
 * no parent, so until then the caller owns the result. Pages that are rebuilt call clear() first
 * and then add fresh pieces.
 */
#include "video/review/ui/PlayerMatchParts.h"

#include "base/async/TaskKeeper.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/ScreenContent.h"
#include "design/StudioColors.h"
#include "scouting/services/PlayerMatchStore.h"
#include "video/player/TrainingVideoPlayback.h"

#include <QBoxLayout>
#include <QProgressBar>

namespace playermatch {

// The url is taken by value, so it lives in the coroutine while the load is suspended. If the
// player is gone, the task ends at once without an error.
QCoro::Task<void> PlaybackVideo::load(QUrl url, double seconds) {
    const QPointer<TrainingVideoPlayback> target = m_playback;
    if (!target)
        co_return;
    co_await target->loadStartingAt(url, seconds);
}

// Does nothing once the player is destroyed, because the QPointer is null by then; pause() behaves
// the same.
void PlaybackVideo::play(double seconds) {
    if (m_playback)
        m_playback->play(seconds);
}

void PlaybackVideo::pause() {
    if (m_playback)
        m_playback->pause();
}

TaskKeeper& tasks() {
    static TaskKeeper keeper;
    return keeper;
}

void clear(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // Detaching at once keeps a lookup by object name from finding the old widget beside
            // its replacement while the deletion is pending.
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
}

BCTextLabel* text(const QString& text, bool title, QWidget* parent) {
    auto* label = title ? new BCTextLabel(text, [] { return BC::font(BC::TextStyle::subheadline, QFont::DemiBold); },
                                          StudioColors::primaryText, parent)
                        : new BCTextLabel(text, [] { return BC::Typography::footnote(); }, StudioColors::secondaryText,
                                          parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QWidget* warning(const QString& text, const QString& objectName) {
    auto* row = new QWidget;
    row->setObjectName(objectName);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* symbol = new BCSymbolLabel(QStringLiteral("exclamationmark.triangle.fill"),
                                     [] { return BC::Typography::footnote(); }, BC::Assets::notGoing, row);
    // Keeps the symbol beside the first line when the text wraps.
    line->addWidget(symbol, 0, Qt::AlignTop);
    auto* label = new BCTextLabel(text, [] { return BC::Typography::footnote(); }, BC::Assets::notGoing, row);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    line->addWidget(label, 1);
    row->setAccessibleName(text);
    return row;
}

QWidget* progress(const QString& caption) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    auto* bar = new QProgressBar(box);
    // An empty range makes the bar show activity without a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    column->addWidget(bar);
    column->addWidget(text(caption, false, box));
    return box;
}

QWidget* notice(const QString& objectName, const QString& title, const QString& explanation) {
    auto* card = new QWidget;
    card->setObjectName(objectName);
    auto* column = new QVBoxLayout(card);
    column->setSpacing(4);
    column->addWidget(text(title, true, card));
    column->addWidget(text(explanation, false, card));
    paddedRow(card);
    return studioSurface(card);
}

QWidget* recovery(const QString& objectName, const QString& title, const QString& message,
                  QPointer<PlayerMatchStore> match) {
    // The retry captures the QPointer by value, so pressing the button after the store is gone
    // does nothing.
    auto* view = new StudioRecoveryView(title, message, [match]() -> QCoro::Task<void> {
        if (match)
            co_await match->loadSelectedScout();
    });
    view->setObjectName(objectName);
    return view;
}

} // namespace playermatch
