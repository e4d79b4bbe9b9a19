/*
 * Keeps one filter in m_filter and rebuilds every control from it. An edit in the name field, a
 * picker, a card or the add button copies m_filter, changes the copy and hands it to write(),
 * which stores it, runs refresh() and then emits filterChanged. setFilter() takes the same path
 * from outside but emits nothing, so a host may feed a filter straight back. refresh() matches the
 * lists of cards and links to the step count, adding and dropping at the end only, then fills each
 * card by its position.
 */
#include "video/review/ui/ReviewStepBuilder.h"

#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCIcon.h"
#include "design/BCSegmentedControl.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "video/review/ui/StepCard.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

// The outcome card's rim and the connectors' bars, painted in the scheme they are shown in: a
// style sheet fixed the colour of the appearance they were built in.
class ReviewStepBuilderRim : public QFrame {
public:
    // With `filled` the shape is a solid bar in the colour; without it, a one pixel outline. The
    // connector passes radius 0 and filled, the outcome card radius 12 and unfilled.
    ReviewStepBuilderRim(BCColor color, double radius, bool filled, QWidget* parent)
        : QFrame(parent), m_color(color), m_radius(radius), m_filled(filled) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        if (m_filled) {
            shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
            painter.fillPath(shape, BCKit::color(this, m_color));
            return;
        }
        // The half pixel inset keeps the one pixel stroke wholly inside the widget; drawn on the
        // rect itself, its outer half would be clipped.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
        painter.setPen(QPen(BCKit::color(this, m_color), 1));
        painter.drawPath(shape);
    }

private:
    BCColor m_color;
    double m_radius;
    bool m_filled;
};

} // namespace

// Works on its by-value copy, so calling it with m_filter leaves the shown filter alone until
// write() stores the result. An empty chain hands nextStep() no previous step. There is no upper
// limit here; refresh() sets one by hiding the button.
ReviewFilter ReviewStepBuilder::addingStep(ReviewFilter filter) {
    const std::optional<ReviewFilter::Step> last =
        filter.steps.isEmpty() ? std::nullopt : std::optional<ReviewFilter::Step>(filter.steps.last());
    filter.steps.append(ReviewFilter::nextStep(last));
    return filter;
}

// A position outside the chain returns the filter unchanged. Removing the only step is possible
// here; the rule that one step must remain is kept by the removeRequested handler in refresh().
ReviewFilter ReviewStepBuilder::removingStep(ReviewFilter filter, qsizetype position) {
    if (position >= 0 && position < filter.steps.size())
        filter.steps.removeAt(position);
    return filter;
}

ReviewStepBuilder::ReviewStepBuilder(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("reviewStepBuilder"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("reviewFilterName"));
    m_name->setPlaceholderText(QStringLiteral("Filter name"));
    m_name->setFrame(false);
    m_name->setFont(BC::font(BC::TextStyle::title3, QFont::Bold));
    // textEdited fires for typing only, not for setText(), so the name that refresh() puts in does
    // not come back as an edit.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        ReviewFilter next = m_filter;
        next.name = text;
        write(next);
    });
    column->addWidget(m_name);

    // The control holds plain ints, so the enum is cast to int on the way in and back again in the
    // label function and the handler.
    m_shows = BCSegmentedControl::create<int>(
        QStringLiteral("Show"), {int(ReviewFilter::Shows::rallies), int(ReviewFilter::Shows::touches)},
        int(ReviewFilter::Shows::rallies),
        [](const int& s) { return ReviewFilter::Shows(s) == ReviewFilter::Shows::rallies ? QStringLiteral("Rallies")
                                                                                         : QStringLiteral("Touches"); },
        this);
    m_shows->setObjectName(QStringLiteral("reviewFilterShows"));
    connect(m_shows, &BCSegmentedControl::selectionChanged, this, [this](const QVariant& value) {
        ReviewFilter next = m_filter;
        next.shows = ReviewFilter::Shows(value.toInt());
        write(next);
    });
    auto* showsRow = new QHBoxLayout;
    showsRow->addWidget(new BCTextLabel(QStringLiteral("Show"), [] { return BC::Typography::callout(); },
                                        BC::Colors::ink, this));
    showsRow->addWidget(m_shows, 1);
    column->addLayout(showsRow);

    // Cards and the links between them live in a layout of their own, so refresh() can append to
    // its end without disturbing the fixed rows below.
    auto* stepsHost = new QWidget(this);
    m_steps = new QVBoxLayout(stepsHost);
    m_steps->setContentsMargins(0, 0, 0, 0);
    m_steps->setSpacing(14);
    column->addWidget(stepsHost);

    // The closing link is built once and stays whatever the step count, so it is kept in m_ends
    // and not in m_links, whose length follows the steps.
    QWidget* ends = connector(QStringLiteral("then, the Rally ends"));
    m_ends = ends->findChild<BCTextLabel*>();
    column->addWidget(ends);

    auto* outcomeCard = new ReviewStepBuilderRim(BC::Colors::line, 12, false, this);
    outcomeCard->setObjectName(QStringLiteral("reviewOutcomeCard"));
    auto* outcomeColumn = new QVBoxLayout(outcomeCard);
    outcomeColumn->setContentsMargins(12, 12, 12, 12);
    outcomeColumn->setSpacing(8);
    auto* outcomeTitle = new QHBoxLayout;
    outcomeTitle->addWidget(new BCSymbolLabel(QStringLiteral("flag.checkered"), [] { return BC::Typography::headline(); },
                                              BC::Colors::muted, outcomeCard));
    outcomeTitle->addWidget(new BCTextLabel(QStringLiteral("Rally outcome"), [] { return BC::Typography::headline(); },
                                            BC::Colors::ink, outcomeCard));
    outcomeTitle->addWidget(new BCTextLabel(QStringLiteral("optional"), [] { return BC::Typography::caption(); },
                                            BC::Colors::subtle, outcomeCard));
    outcomeTitle->addStretch(1);
    outcomeColumn->addLayout(outcomeTitle);
    m_outcome = BCSegmentedControl::create<int>(
        QStringLiteral("Rally outcome"),
        {int(ReviewFilter::Outcome::any), int(ReviewFilter::Outcome::weScore), int(ReviewFilter::Outcome::theyScore)},
        int(ReviewFilter::Outcome::any),
        [](const int& o) {
            switch (ReviewFilter::Outcome(o)) {
            case ReviewFilter::Outcome::any: return QStringLiteral("Any");
            case ReviewFilter::Outcome::weScore: return QStringLiteral("We score");
            case ReviewFilter::Outcome::theyScore: return QStringLiteral("They score");
            }
            // Reached only by an int that matches none of the three outcomes; the segment then has
            // an empty label.
            return QString();
        },
        outcomeCard);
    m_outcome->setObjectName(QStringLiteral("reviewOutcome"));
    connect(m_outcome, &BCSegmentedControl::selectionChanged, this, [this](const QVariant& value) {
        ReviewFilter next = m_filter;
        next.outcome = ReviewFilter::Outcome(value.toInt());
        write(next);
    });
    outcomeColumn->addWidget(m_outcome);
    column->addWidget(outcomeCard);

    m_add = new BCButton(QStringLiteral("Add step"), QStringLiteral("plus"), BCButton::Variant::ghost, BCButton::Size::small,
                         false, false, {}, this);
    m_add->setObjectName(QStringLiteral("reviewAddStep"));
    connect(m_add, &QAbstractButton::clicked, this, [this] { write(addingStep(m_filter)); });
    column->addWidget(m_add, 0, Qt::AlignLeft);
    column->addStretch(1);
    // Has to come last: refresh() uses the name field, both pickers, the step layout and the add
    // button without null checks.
    refresh();
}

// Callers get the row back and find its label with findChild, so the row must hold exactly one
// BCTextLabel. The row's accessible name is set apart from the label's text, and whoever changes
// one later must change the other.
QWidget* ReviewStepBuilder::connector(const QString& text) {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("reviewStepLink"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 0, 0, 0);
    line->setSpacing(6);
    auto* bar = new ReviewStepBuilderRim(BC::Colors::lineStrong, 0, true, row);
    bar->setObjectName(QStringLiteral("reviewStepLinkBar"));
    bar->setFixedSize(2, 16);
    line->addWidget(bar);
    auto* label = new BCTextLabel(text, [] { return BC::font(BC::TextStyle::caption, QFont::DemiBold); },
                                  BC::Colors::muted, row);
    line->addWidget(label);
    line->addStretch(1);
    BCKit::setCombined(row);
    row->setAccessibleName(text);
    return row;
}

// Three steps give three texts: two links and the closing one. With one step or none, only the
// closing text is returned.
QStringList ReviewStepBuilder::connectorTexts() const {
    QStringList out;
    for (BCTextLabel* link : m_links)
        out << link->text();
    out << m_ends->text();
    return out;
}

void ReviewStepBuilder::setFilter(const ReviewFilter& filter, const QList<ReviewPlayer>& players,
                                  const QList<qint64>& opponentNumbers) {
    // All three inputs are compared because the cards show the players and opponent numbers too: a
    // new roster with the same filter must still refresh. Equal input leaves the widgets
    // untouched, which also ends the round when a host answers filterChanged with the same filter.
    if (m_filter == filter && m_players == players && m_opponentNumbers == opponentNumbers)
        return;
    m_filter = filter;
    m_players = players;
    m_opponentNumbers = opponentNumbers;
    refresh();
}

// The order matters: refresh() reads m_filter, so it is stored first, and listeners are told last,
// when the builder already shows the new state.
void ReviewStepBuilder::write(const ReviewFilter& filter) {
    m_filter = filter;
    refresh();
    emit filterChanged(filter);
}

void ReviewStepBuilder::refresh() {
    // Setting the text moves the cursor to the end, so it is skipped when equal. While the user
    // types in the middle of a name, the field already holds the new text and the cursor stays
    // put.
    if (m_name->text() != m_filter.name)
        m_name->setText(m_filter.name);
    m_shows->setSelection(int(m_filter.shows));
    m_outcome->setSelection(int(m_filter.outcome));
    // Cards by position: the list grows or shrinks at its end; each card shows its step.
    const qsizetype count = m_filter.steps.size();
    // The card dropped is the last one, not the one whose step was removed. Removing step 2 of 3
    // drops the third card, and the loop at the end puts the old step 3 into the second.
    while (m_cards.size() > count) {
        StepCard* card = m_cards.takeLast();
        card->hide();
        // The removal may have been asked for by this very card, whose signal is still being
        // delivered, so it must outlive this call. Hiding it first takes it off the screen at
        // once.
        card->deleteLater();
    }
    // There is one link fewer than cards, and never a negative count: 3 steps keep 2 links, 1 or 0
    // steps keep none. The label's parent is the whole connector row, so the bar goes with it.
    while (m_links.size() > std::max<qsizetype>(0, count - 1)) {
        QWidget* row = m_links.takeLast()->parentWidget();
        row->hide();
        row->deleteLater();
    }
    while (m_cards.size() < count) {
        const qsizetype position = m_cards.size();
        // The link goes into the layout before its card, giving card, link, card. Its text is
        // still empty here and is filled in the last loop.
        if (position > 0) {
            QWidget* row = connector(QString());
            m_links.append(row->findChild<BCTextLabel*>());
            m_steps->addWidget(row);
        }
        auto* card = new StepCard(int(position + 1), m_filter.steps.at(position), m_players, m_opponentNumbers,
                                  count >= 2, this);
        connect(card, &StepCard::stepChanged, this, [this, card](const ReviewFilter::Step& step) {
            // The position is looked up when the signal arrives, not captured. A card already
            // taken out of m_cards gives -1 and its late signal is ignored.
            const qsizetype at = m_cards.indexOf(card);
            if (at < 0 || at >= m_filter.steps.size())
                return;
            ReviewFilter next = m_filter;
            next.steps[at] = step;
            write(next);
        });
        connect(card, &StepCard::removeRequested, this, [this, card] {
            // A request to remove the only step is ignored, so editing through the cards cannot
            // empty the chain.
            const qsizetype at = m_cards.indexOf(card);
            if (at >= 0 && m_filter.steps.size() >= 2)
                write(removingStep(m_filter, at));
        });
        m_steps->addWidget(card);
        m_cards.append(card);
    }
    // Runs over old and new cards alike, because a removal or a team change can alter the number,
    // step or link of cards that were kept. Link i - 1 joins steps i - 1 and i and depends on both
    // teams.
    for (qsizetype i = 0; i < count; ++i) {
        m_cards.at(i)->setContent(int(i + 1), m_filter.steps.at(i), m_players, m_opponentNumbers, count >= 2);
        if (i > 0) {
            const QString link = ReviewFilter::stepLink(m_filter.steps.at(i - 1).team, m_filter.steps.at(i).team);
            m_links.at(i - 1)->setText(link);
            m_links.at(i - 1)->parentWidget()->setAccessibleName(link);
        }
    }
    // With five steps the button still shows and adds a sixth; with six it is hidden. A longer
    // filter given to setFilter() is still shown in full.
    m_add->setVisible(count <= maxStepsForAdding);
}
