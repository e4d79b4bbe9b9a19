/*
 * Builds a read-only card for one opponent of a match plan, all of it in the constructor: the
 * title row, the court with the attack arrows, the notes and the block note, from top to bottom. A
 * part without data is not created, so its member stays null and its accessor in the header
 * returns null. Title, notes and block text are tested after trimming, so text of only spaces
 * counts as missing. Nothing here updates a card once it is built.
 */
#include "matches/ui/OpponentPlayerCardView.h"

#include "design/BCAccessible.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/views/RichNoteText.h"
#include "matches/ui/AttackDirectionsCourt.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The block plan under a card's notes: a label over the text, on the selection colour with
// an accent bar at the leading edge.
class BlockNote : public QWidget {
public:
    // Expects text that is trimmed and not blank; the card's constructor checks both before it
    // creates one.
    BlockNote(const QString& text, QWidget* parent) : QWidget(parent) {
        setObjectName("matchPlanCardBlock");
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 10, 12, 10);
        column->setSpacing(4);
        auto* label = new QWidget(this);
        auto* row = new QHBoxLayout(label);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        row->addWidget(new BCSymbolLabel(QStringLiteral("hand.raised.fill"), BC::Typography::labelSm, BC::Colors::accent,
                                         label));
        row->addWidget(new BCTextLabel(QStringLiteral("Block").toUpper(), BC::Typography::labelSm, BC::Colors::accent,
                                       label));
        row->addStretch(1);
        column->addWidget(label);
        auto* body = new RichNoteText(text, this);
        body->setObjectName("matchPlanCardBlockText");
        body->setAccessibleName(QStringLiteral("Block"));
        // The font is passed as a function, so each call yields the body font with the medium
        // weight already set.
        BCKit::followTextSize(body, [] {
            QFont font = BC::Typography::body();
            font.setWeight(QFont::Medium);
            return font;
        });
        column->addWidget(body);
        // The widget speaks for its children with one label. That label is built from what the
        // body reports as shown, not from the raw argument, so the body has to exist first.
        BCAccessible::setCombined(this);
        BCAccessible::setLabel(this, QStringLiteral("Block, ") + body->shownText());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The scheme is looked up on each paint, so no resolved colour is stored that could go
        // stale.
        const auto scheme = BCEnvironment::instance().colorScheme(this);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 12, 12);
        // The clip has to come before the fills: both are plain rectangles, and only the clip
        // rounds their corners. The bar is painted second because the background covers the full
        // width.
        painter.setClipPath(clip);
        painter.fillRect(rect(), BC::Colors::selected.resolve(scheme));
        painter.fillRect(QRectF(0, 0, 4, height()), BC::Colors::accent.resolve(scheme));
    }
};

QString trimmedNote(const QString& text) { return text.trimmed(); }

} // namespace

QString OpponentPlayerCardView::title(const MatchPlan::Card& card) {
    // A blank label counts as none, but a label that passes is returned with its own spaces. A
    // label of two spaces gives the player summary; " Setter " comes back unchanged.
    if (card.label && !card.label->trimmed().isEmpty())
        return *card.label;
    return card.playerSummary();
}

OpponentPlayerCardView::OpponentPlayerCardView(const MatchPlan::Card& card, QWidget* actions, QWidget* parent)
    : BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, parent) {
    setObjectName("matchPlanCard");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    // The same test as in title(). The players get their own line only when the label took the
    // title; otherwise the summary would appear twice.
    const bool labelled = card.label && !card.label->trimmed().isEmpty();
    m_title = new BCTextLabel(title(card), [] { return BC::Typography::title3(); }, BC::Colors::ink, this);
    m_title->setObjectName("matchPlanCardTitle");
    // Plain text keeps characters such as "<" in a label from being read as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    BCAccessible::setHeading(m_title);
    titles->addWidget(m_title);
    if (labelled) {
        m_players = new BCTextLabel(card.playerSummary(), [] { return BC::Typography::subheadline(); },
                                    BC::Colors::muted, this);
        m_players->setObjectName("matchPlanCardPlayers");
        m_players->setTextFormat(Qt::PlainText);
        m_players->setWordWrap(true);
        m_players->setFontAdjustment([](QFont& f) { f.setWeight(QFont::DemiBold); });
        titles->addWidget(m_players);
    }
    titleRow->addLayout(titles, 1);
    if (actions) {
        // Reparenting makes the card the owner, so the controls are deleted together with it.
        actions->setParent(this);
        titleRow->addWidget(actions, 0, Qt::AlignTop);
    }
    column->addLayout(titleRow);

    if (!card.attackDirections.isEmpty()) {
        m_court = new AttackDirectionsCourt(card.attackDirections, std::nullopt, this);
        m_court->setObjectName("attackDirections");
        // The equal stretches on both sides centre the court, and the cap stops it from growing
        // along with a wide card.
        m_court->setMaximumWidth(260);
        auto* centred = new QHBoxLayout;
        centred->addStretch(1);
        centred->addWidget(m_court, 1);
        centred->addStretch(1);
        column->addLayout(centred);
    }
    // The trimmed copy is also what gets displayed, so outer blank lines in the stored notes take
    // no room on the card.
    const QString notes = trimmedNote(card.notes);
    if (!notes.isEmpty()) {
        m_notes = new RichNoteText(notes, this);
        m_notes->setObjectName("matchPlanCardNotes");
        m_notes->setAccessibleName(QStringLiteral("Notes"));
        BCKit::followTextSize(m_notes, [] { return BC::Typography::body(); });
        column->addWidget(m_notes);
    }
    const QString block = trimmedNote(card.block);
    if (!block.isEmpty()) {
        m_block = new BlockNote(block, this);
        column->addWidget(m_block);
    }
}
