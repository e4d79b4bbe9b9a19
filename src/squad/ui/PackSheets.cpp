/*
 * Shows the card a pack gave, or first lets the player keep one of the cards on offer.
 * PackRevealContent is the shared view that turns the card into place; PackRevealSheet shows it at
 * once, while PackChoiceSheet builds it after the store has answered. In the choice sheet choose()
 * changes no widget itself: it writes m_chosen, m_saving and m_error, and apply(), run by a
 * notifier on these three, sets what is visible and enabled. The store call is a coroutine that
 * may outlast the sheet, so it checks that the sheet still exists before writing back.
 */
#include "squad/ui/PackSheets.h"

#include "api/APIError.h"
#include "base/async/Cancellation.h"
#include "design/BCAccessible.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "squad/ui/SquadArt.h"
#include "squad/ui/SquadViewTasks.h"
#include "store/AppStore.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {

// The reveal's rarity badge, filled in the scheme it is shown in: a style sheet fixed the
// colour of the appearance it was built in.
class PackSheetsRevealBadge : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Half the height is the largest radius that still fits: a badge 20 high gets 10 and ends
        // in half circles, one 40 high stops at 14.
        const double radius = std::min(14.0, height() / 2.0);
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(shape, BCKit::color(this, BC::Colors::violetSurface));
    }
};

// Builds the text labels of both sheets. Plain text is forced so that a title or effect with angle
// brackets is shown as written and not read as markup.
BCTextLabel* packLabel(const QString& text, BCTextLabel::FontFunction font, BCColor color, QWidget* parent,
                       QFont::Weight weight = QFont::Normal) {
    auto* label = new BCTextLabel(text, std::move(font), color, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Normal means "as the font function gives it": no adjustment is installed, so a style with a
    // weight of its own keeps it.
    if (weight != QFont::Normal)
        label->setFontAdjustment([weight](QFont& f) { f.setWeight(weight); });
    return label;
}

} // namespace

// Equality of PackSheet rests on this string alone: two offers with the same id are equal even if
// their options differ, and two cards are equal when their titles match. The prefixes keep an
// offer id from ever matching a card title.
QString PackSheet::id() const {
    if (const auto* offer = std::get_if<SquadHome::PackOffer>(&value))
        return QStringLiteral("offer-") + offer->id;
    return QStringLiteral("card-") + std::get<CardDefinition>(value).title;
}

// --- Reveal ------------------------------------------------------------------------

QString PackRevealContent::badgeText(const CardDefinition& card) {
    return coding::raw(card.rarity) + QStringLiteral(" card");
}

// The parameter is moved into m_card first, so everything below has to read m_card and not card.
PackRevealContent::PackRevealContent(CardDefinition card, QWidget* parent) : QWidget(parent), m_card(std::move(card)) {
    setObjectName(QStringLiteral("pack-reveal"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* badge = new PackSheetsRevealBadge(this);
    badge->setObjectName(QStringLiteral("pack-reveal-badge"));
    auto* badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(12, 6, 12, 6);
    badgeRow->setSpacing(4);
    badgeRow->addWidget(new BCSymbolLabel(QStringLiteral("sparkles"), [] { return BC::Typography::subheadline(); },
                                          BC::Colors::violet, badge));
    // The class name is needed here: the local variable badgeText already hides the function of
    // the same name in its own initialiser.
    auto* badgeText = packLabel(PackRevealContent::badgeText(m_card), [] { return BC::Typography::subheadline(); },
                                BC::Colors::violet, badge, QFont::DemiBold);
    // packLabel() turns wrapping on; the badge is meant to hug a single line.
    badgeText->setWordWrap(false);
    badgeText->setObjectName(QStringLiteral("pack-reveal-badge-text"));
    badgeRow->addWidget(badgeText);
    column->addWidget(badge, 0, Qt::AlignHCenter);
    auto* art = new SquadCardArt(m_card, false);
    art->setObjectName(QStringLiteral("pack-reveal-card"));
    m_stage = new TurnedArt(art, 1.4, this);
    m_stage->setObjectName(QStringLiteral("pack-reveal-stage"));
    m_stage->setShadow(BCKit::color(this, BC::Colors::actionSolid), 12);
    // Puts the stage in its starting pose before the first paint. m_phase is 0 here, which gives
    // 80 degrees at 0.8 of the size, or 0 degrees at full size with reduce motion.
    m_stage->setTurn(turn(), scale());
    column->addWidget(m_stage);
    auto* title = packLabel(m_card.title, [] { return BC::Typography::title1(); }, BC::Colors::ink, this, QFont::Bold);
    title->setAlignment(Qt::AlignHCenter);
    title->setObjectName(QStringLiteral("pack-reveal-title"));
    column->addWidget(title);
    auto* effect = packLabel(m_card.effect, [] { return BC::Typography::body(); }, BC::Colors::muted, this);
    effect->setAlignment(Qt::AlignHCenter);
    column->addWidget(effect);
    auto* note = packLabel(QStringLiteral("It's in your hand. Play it for a training from Squad."),
                           [] { return BC::Typography::footnote(); }, BC::Colors::muted, this);
    note->setAlignment(Qt::AlignHCenter);
    column->addWidget(note);
}

// Maps the phase to degrees: 0 gives 80, 0.5 gives 40, 1 gives 0. Starting at 80 and not 90 leaves
// a sliver of the card to see, as at 90 it would be edge-on. The easing runs a little past 1, so a
// phase of 1.1 gives -8 and the card swings through before it settles.
double PackRevealContent::turn() const {
    if (BCEnvironment::instance().reduceMotion())
        return 0;
    return 80.0 * (1.0 - m_phase);
}

// Grows with the same phase as turn(): 0.5 gives 0.9, and an overshoot to 1.1 gives 1.02.
double PackRevealContent::scale() const {
    if (BCEnvironment::instance().reduceMotion())
        return 1;
    return 0.8 + 0.2 * m_phase;
}

void PackRevealContent::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget can be shown many times, for instance after its window was hidden. The turn plays
    // on the first show alone, and the flag is set as it starts, so revealed() does not wait for
    // the end.
    if (m_revealed)
        return;
    m_revealed = true;
    const bool reduce = BCEnvironment::instance().reduceMotion();
    auto* spring = new QVariantAnimation(this);
    spring->setStartValue(0.0);
    spring->setEndValue(1.0);
    // With reduce motion turn() and scale() ignore the phase, so the short run leaves the pose
    // alone. It still brings m_phase to 1, and the card stays facing the viewer if the setting is
    // switched off later.
    spring->setDuration(reduce ? 150 : 600);
    spring->setEasingCurve(QEasingCurve::OutBack);
    connect(spring, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_phase = v.toDouble();
        m_stage->setTurn(turn(), scale());
    });
    // The animation deletes itself when done; being a child of this widget, it also goes if the
    // widget is destroyed halfway.
    spring->start(QAbstractAnimation::DeleteWhenStopped);
}

// --- Reveal sheet ------------------------------------------------------------------

PackRevealSheet::PackRevealSheet(CardDefinition card, QWidget* parent) : BCSheet(QStringLiteral("Pack opened"), parent) {
    setObjectName(QStringLiteral("pack-reveal-sheet"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);
    column->addWidget(new PackRevealContent(std::move(card), body));
    auto* done = new BCButton(QStringLiteral("Done"), QString(), BCButtonStyle::Variant::primary,
                              BCButtonStyle::Size::medium, true, false, [this] { accept(); }, body);
    done->setObjectName(QStringLiteral("pack-reveal-done"));
    column->addWidget(done);
    body->setMaximumWidth(600);
    setContent(body);
    // The pack is open and paid for: nothing is left to cancel, "Done" is the way out.
    cancelButton()->hide();
}

// --- Choice sheet ------------------------------------------------------------------

QString PackChoiceSheet::optionLabel(const CardDefinition& card) {
    // Becomes the accessible name of the whole option, which is one button, so it has to carry
    // title, rarity and effect together.
    return card.title + QStringLiteral(", ") + coding::raw(card.rarity) + QStringLiteral(". ") + card.effect;
}

namespace {

// One option as a single large button: art, effect and the "Keep this one" line are child widgets
// that let the mouse through, so a click on any of them lands on the button.
class PackOptionButton : public QAbstractButton {
public:
    PackOptionButton(int index, const CardDefinition& card, QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("setter-choice-option-") + QString::number(index));
        setCursor(Qt::PointingHandCursor);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        auto* art = new SquadCardArt(card, false, this);
        art->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(art);
        auto* effect = packLabel(card.effect, [] { return BC::Typography::footnote(); }, BC::Colors::muted, this);
        effect->setAlignment(Qt::AlignHCenter);
        effect->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(effect);
        auto* keep = packLabel(QStringLiteral("Keep this one"), [] { return BC::Typography::subheadline(); },
                               BC::Colors::accent, this, QFont::DemiBold);
        keep->setAlignment(Qt::AlignHCenter);
        keep->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(keep);
        setAccessibleName(PackChoiceSheet::optionLabel(card));
        BCAccessible::setHint(this, QStringLiteral("Keeps this card"));
        BCAccessible::setCombined(this);
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // QAbstractButton leaves this pure virtual, so it must be defined; the child widgets paint all
    // there is to see.
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

PackChoiceSheet::PackChoiceSheet(AppStore& store, SquadHome::PackOffer offer, QWidget* parent)
    : BCSheet(QStringLiteral("Choose a card"), parent), m_store(store), m_offer(std::move(offer)) {
    setObjectName(QStringLiteral("pack-choice-sheet"));
    auto* body = new QWidget;
    body->setMaximumWidth(600);
    auto* stack = new QStackedLayout(body);
    // StackAll lets several pages be visible together, which the progress needs to appear along
    // with the options. Which ones really show is left to apply().
    stack->setStackingMode(QStackedLayout::StackAll);

    m_choosing = new QWidget;
    auto* column = new QVBoxLayout(m_choosing);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->addWidget(packLabel(QStringLiteral("Setter's Choice revealed two cards. Keep one."),
                                [] { return BC::Typography::subheadline(); }, BC::Colors::muted, m_choosing));
    m_options = new QWidget(m_choosing);
    auto* row = new QHBoxLayout(m_options);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    for (qsizetype i = 0; i < m_offer.options.size(); ++i) {
        // A type that fromKind() does not know still gets a button, with a default card. Dropping
        // it would leave a gap between the buttons and the positions in the offer, and the
        // position is what choose() sends to the store.
        const CardDefinition card = CardDefinition::fromKind(m_offer.options.at(i).type).value_or(CardDefinition());
        auto* option = new PackOptionButton(int(i), card, m_options);
        const int index = int(i);
        connect(option, &QAbstractButton::clicked, this, [this, index] { choose(index); });
        row->addWidget(option, 1, Qt::AlignTop);
    }
    column->addWidget(m_options);
    m_errorLabel = packLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::danger, m_choosing);
    m_errorLabel->setObjectName(QStringLiteral("pack-choice-error"));
    column->addWidget(m_errorLabel);
    column->addStretch(1);
    stack->addWidget(m_choosing);

    m_chosenPage = new QWidget;
    m_chosenColumn = new QVBoxLayout(m_chosenPage);
    m_chosenColumn->setContentsMargins(20, 20, 20, 20);
    m_chosenColumn->setSpacing(16);
    stack->addWidget(m_chosenPage);

    m_savingOverlay = new QWidget;
    auto* overlay = new QVBoxLayout(m_savingOverlay);
    overlay->addStretch(1);
    auto* progress = new BCProgressBar(QString::fromUtf8("Adding card…"), std::nullopt);
    progress->setObjectName(QStringLiteral("pack-choice-saving"));
    overlay->addWidget(progress, 0, Qt::AlignCenter);
    overlay->addStretch(1);
    // The overlay fills the body yet takes no clicks. A second choice during the save is stopped
    // by the disabled options and by the check in choose().
    m_savingOverlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(m_savingOverlay);
    setContent(body);
    cancelButton()->setText(QStringLiteral("Close"));

    // A notifier is removed when its QPropertyNotifier is destroyed, so they are kept in
    // m_notifiers. Adding one does not call it, hence the direct apply() for the first state.
    for (QUntypedBindable bindable : {QUntypedBindable(&m_chosen), QUntypedBindable(&m_saving), QUntypedBindable(&m_error)})
        m_notifiers.push_back(bindable.addNotifier([this] { apply(); }));
    apply();
}

// Does nothing while a save is running or when the index is outside the offer. After a failure
// m_saving is false again, so the player can choose once more.
void PackChoiceSheet::choose(int index) {
    if (m_saving.value() || index < 0 || index >= m_offer.options.size())
        return;
    const CardDefinition card = CardDefinition::fromKind(m_offer.options.at(index).type).value_or(CardDefinition());
    m_saving = true;
    m_error = std::nullopt;
    // The lambda captures nothing on purpose: captures would die with the temporary lambda at the
    // end of this statement, while parameters are copied into the coroutine and survive the wait.
    // The store goes in as a plain pointer and has to outlive the task.
    squadViewTasks().keep([](QPointer<PackChoiceSheet> sheet, AppStore* store, QString offerID, int choice,
                             CardDefinition option) -> QCoro::Task<void> {
        std::optional<CardDefinition> kept;
        std::exception_ptr failure;
        try {
            kept = co_await store->choosePackCard(offerID, choice);
        } catch (...) {
            // The failure is held and not handled here, so that the check for a closed sheet comes
            // before either outcome.
            failure = std::current_exception();
        }
        if (!sheet)
            co_return;
        if (failure) {
            // A cancelled call shows no message; the sheet just returns to the options.
            if (!isCancellation(failure))
                sheet->m_error = APIError::userMessage(failure);
            sheet->m_saving = false;
            co_return;
        }
        // Set before m_saving is cleared: the options are already hidden when the end of the save
        // enables them again.
        sheet->m_chosen = kept;
        BCAnnouncer::announce(option.title + QStringLiteral(" added to your hand"), sheet);
        sheet->m_saving = false;
    }(QPointer<PackChoiceSheet>(this), &m_store, m_offer.id, index, card));
}

// Derives the whole view from the three properties, so it can run at any time and in any order of
// changes.
void PackChoiceSheet::apply() {
    const auto chosen = m_chosen.value();
    setTitle(chosen ? QStringLiteral("Pack opened") : QStringLiteral("Choose a card"));
    m_choosing->setVisible(!chosen);
    m_options->setEnabled(!m_saving.value());
    m_errorLabel->setVisible(m_error.value().has_value());
    m_errorLabel->setText(m_error.value().value_or(QString()));
    m_savingOverlay->setVisible(m_saving.value());
    m_chosenPage->setVisible(chosen.has_value());
    // Once the card is kept, "Done" alone closes the sheet.
    cancelButton()->setVisible(!chosen);
    // A successful save runs this method more than once. Setting m_chosen finds an empty column
    // and adds the reveal and the button; clearing m_saving then finds two items and adds nothing.
    if (chosen && m_chosenColumn->count() == 0) {
        m_chosenColumn->addWidget(new PackRevealContent(*chosen, m_chosenPage));
        auto* done = new BCButton(QStringLiteral("Done"), QString(), BCButtonStyle::Variant::primary,
                                  BCButtonStyle::Size::medium, true, false, [this] { accept(); }, m_chosenPage);
        done->setObjectName(QStringLiteral("pack-choice-done"));
        m_chosenColumn->addWidget(done);
    }
}
