#include "video/review/ui/PlayerMatchTouchesView.h"

#include "base/async/TaskKeeper.h"
#include "design/BCDivider.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/ScreenContent.h"
#include "design/StudioColors.h"
#include "scouting/rally/RallyTexts.h"
#include "scouting/services/PlayerMatchStore.h"
#include "video/VideoDurationText.h"
#include "video/review/ui/PlayerMatchParts.h"

#include <QBoxLayout>
#include <QPushButton>

namespace {

// The row's content: title and subtitle, and the video time when the row can jump.
void touchesRowContent(QWidget* row, const PlayerMatch::Touch& touch, bool clickable) {
    auto* line = new QHBoxLayout(row);
    line->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString title = PlayerMatchTouchesView::touchTitle(touch);
    const QString subtitle = PlayerMatchTouchesView::touchSubtitle(touch);
    texts->addWidget(playermatch::text(title, true, row));
    texts->addWidget(playermatch::text(subtitle, false, row));
    line->addLayout(texts, 1);
    QString accessible = title + QStringLiteral(", ") + subtitle;
    if (clickable) {
        auto* time = new QWidget(row);
        time->setObjectName(QStringLiteral("playerMatchTouchTime"));
        auto* timeLine = new QHBoxLayout(time);
        timeLine->setContentsMargins(0, 0, 0, 0);
        timeLine->setSpacing(4);
        const auto font = [] { return BC::Typography::footnote(); };
        timeLine->addWidget(new BCSymbolLabel(QStringLiteral("play.circle.fill"), font, StudioColors::rallyBlue, time));
        const QString when = videoDurationText(double(*touch.videoTimeMs) / 1000.0);
        auto* label = new BCTextLabel(when, font, StudioColors::rallyBlue, time);
        label->setObjectName(QStringLiteral("playerMatchTouchTimeText"));
        label->setTextFormat(Qt::PlainText);
        timeLine->addWidget(label);
        line->addWidget(time);
        accessible += QStringLiteral(", ") + when;
    }
    row->setMinimumHeight(44);
    paddedRow(row);
    row->setAccessibleName(accessible);
}

} // namespace

PlayerMatchTouchesView::PlayerMatchTouchesView(PlayerMatchStore& match, QWidget* parent)
    : QWidget(parent), m_match(&match) {
    setObjectName(QStringLiteral("playerMatchTouches"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    for (auto signal : {&PlayerMatchStore::myTouchesChanged, &PlayerMatchStore::touchesErrorChanged,
                        &PlayerMatchStore::jumpErrorChanged, &PlayerMatchStore::selectedScoutIDChanged,
                        &PlayerMatchStore::scoutsChanged})
        connect(&match, signal, this, &PlayerMatchTouchesView::render);
    render();
}

QString PlayerMatchTouchesView::touchTitle(const PlayerMatch::Touch& touch) {
    QString title = RallyTexts::skillName(touch.skill);
    if (const auto quality = touch.qualityLabel())
        title += QStringLiteral(" · ") + *quality;
    return title;
}

QString PlayerMatchTouchesView::touchSubtitle(const PlayerMatch::Touch& touch) {
    return QStringLiteral("Set ") + QString::number(touch.setNumber) + QStringLiteral(" · score ") +
           QString::number(touch.score.own) + u':' + QString::number(touch.score.opponent);
}

QString PlayerMatchTouchesView::emptyText(PlayerMatch::Source source) {
    return source == PlayerMatch::Source::app
               ? QStringLiteral("You have no touches in this Match Scout.")
               : QStringLiteral("We couldn’t match any touches to you in this Match Scout.");
}

void PlayerMatchTouchesView::render() {
    playermatch::clear(m_layout);
    if (!m_match)
        return;
    QList<QWidget*> content;
    if (const auto mine = m_match->myTouches()) {
        const auto note = m_match->jumpUnavailableReason();
        if (note) {
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("playerMatchJumpNote"));
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(6);
            line->addWidget(new BCSymbolLabel(QStringLiteral("info.circle"), [] { return BC::Typography::footnote(); },
                                              StudioColors::secondaryText, row),
                            0, Qt::AlignTop);
            line->addWidget(playermatch::text(*note, false, row), 1);
            row->setAccessibleName(*note);
            content << row;
        }
        if (mine->touches.isEmpty()) {
            auto* text = playermatch::text(emptyText(mine->source), false);
            text->setObjectName(QStringLiteral("playerMatchNoTouches"));
            paddedRow(text);
            content << studioSurface(text);
        } else {
            auto* list = new QWidget;
            list->setObjectName(QStringLiteral("playerMatchTouchList"));
            auto* rows = new QVBoxLayout(list);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(0);
            const QString firstID = mine->touches.first().id();
            for (const PlayerMatch::Touch& touch : mine->touches) {
                if (touch.id() != firstID)
                    rows->addWidget(new BCDivider(list, 16));
                const bool clickable = touch.videoTimeMs.has_value() && !note;
                const QString name = QStringLiteral("playerMatchTouch-") + touch.id();
                if (clickable) {
                    auto* button = new QPushButton(list);
                    button->setObjectName(name);
                    button->setFlat(true);
                    button->setCursor(Qt::PointingHandCursor);
                    button->setAccessibleDescription(QStringLiteral("Jumps the video to this touch"));
                    touchesRowContent(button, touch, true);
                    for (QWidget* child : button->findChildren<QWidget*>())
                        child->setAttribute(Qt::WA_TransparentForMouseEvents);
                    const QPointer<PlayerMatchStore> match = m_match;
                    connect(button, &QPushButton::clicked, this, [match, touch] {
                        if (match)
                            playermatch::tasks().keep(match->jump(touch));
                    });
                    rows->addWidget(button);
                } else {
                    auto* row = new QWidget(list);
                    row->setObjectName(name);
                    touchesRowContent(row, touch, false);
                    rows->addWidget(row);
                }
            }
            content << studioSurface(list);
        }
        if (const auto error = m_match->jumpError())
            content << playermatch::warning(*error, QStringLiteral("playerMatchJumpError"));
    } else if (const auto error = m_match->touchesError()) {
        content << playermatch::recovery(QStringLiteral("playerMatchTouchesFailed"),
                                         QStringLiteral("Your touches couldn’t load"), *error, m_match);
    } else {
        QWidget* loading = playermatch::progress(QStringLiteral("Loading your touches…"));
        loading->setObjectName(QStringLiteral("playerMatchTouchesLoading"));
        content << loading;
    }
    m_layout->addWidget(new StudioSection(QStringLiteral("My touches"), content, this));
}
