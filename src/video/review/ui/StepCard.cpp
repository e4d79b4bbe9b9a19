/*
 * Builds and paints a card for one filter step. The team, player, skill and quality controls each
 * take a copy of m_step, change it and pass it to write(), which stores it, redraws through
 * refresh() and then emits stepChanged. setContent() goes the other way: it replaces the shown
 * data and redraws without emitting. The skill and quality chips are buttons that paint
 * themselves, held in two grids whose number of columns is worked out again after a refresh, a
 * resize or a change of text size.
 */
#include "video/review/ui/StepCard.h"

#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCIcon.h"
#include "design/BCSegmentedControl.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "scouting/ScoutQuality.h"
#include "scouting/rally/RallyTexts.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QFontMetrics>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>

namespace {

// Entry i belongs to chip i of m_skillChips: the constructor, refresh() and skillChip() all rely
// on that pairing. The order is also the order on the card. A skill left out here gets no chip.
constexpr std::array kStepCardSkills{ScoutSkill::serve, ScoutSkill::reception, ScoutSkill::set, ScoutSkill::attack,
                                     ScoutSkill::block, ScoutSkill::dig, ScoutSkill::freeball};
// Paired by index with m_qualityChips in the same way. The index also goes into the object names,
// from reviewQuality-0 for perfect to reviewQuality-5 for error, so an entry put in the middle
// renames the ones after it.
constexpr std::array kStepCardQualities{ScoutQuality::perfect, ScoutQuality::positive, ScoutQuality::ok,
                                        ScoutQuality::negative, ScoutQuality::poor, ScoutQuality::error};

QString stepCardTeamText(ReviewFilter::Team team) {
    switch (team) {
    case ReviewFilter::Team::us: return QStringLiteral("Us");
    case ReviewFilter::Team::them: return QStringLiteral("Them");
    case ReviewFilter::Team::either: return QStringLiteral("Either");
    }
    // Reached only by a value outside the enum, which the cast from int in the team control would
    // allow. Leaving out a default label lets the compiler warn about a new Team value.
    return {};
}

// A chip: the code bold in its colour, the name beside it; filled when chosen. Painted in the
// scheme it is shown in, as a style sheet had fixed the colours of the one it was built in.
class StepCardChip : public QPushButton {
public:
    explicit StepCardChip(QWidget* parent) : QPushButton(parent) {
        setCheckable(true);
        setFlat(true);
        setMinimumHeight(28);
        // An explicit minimum overrides the one from the size hint, so the grid may squeeze a chip
        // below the width of its title; paintEvent() then shortens the name.
        setMinimumWidth(10);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        // 12 at the normal text size, following the text size.
        setFont(BC::Typography::subheadline());
        BCKit::onTypeSizeChanged(this, [this] {
            setFont(BC::Typography::subheadline());
            // sizeHint() is measured from the font, so the layout has to ask for it again.
            updateGeometry();
        });
    }

    void setFace(const QString& code, const QString& name, bool selected, BCColor codeColor) {
        m_code = code;
        m_name = name;
        m_codeColor = codeColor;
        // The button's text is not what gets painted: paintEvent() draws the code and the name
        // separately. The joined text is there for sizeHint() to measure.
        setText(code + QStringLiteral("  ") + name);
        // A click has already flipped the checked state of a checkable button before its handler
        // runs. Setting it here makes the step decide what is shown, and setChecked() does not
        // emit clicked, so no second write follows.
        setChecked(selected);
        BCKit::setSelected(this, selected);
        setAccessibleName(name);
        update();
    }

    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        // The 8 and the 4 are the insets paintEvent() takes: 4 pixels left and right, 2 above and
        // below. The 28 matches the minimum height set in the constructor.
        return {metrics.horizontalAdvance(text()) + 8, std::max(28, metrics.height() + 4)};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool selected = isChecked();
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(shape, BCKit::color(this, selected ? BC::Colors::actionSolid : BC::Colors::inset));
        const QRect inner = rect().adjusted(4, 2, -4, -2);
        QFont bold = font();
        bold.setBold(true);
        const QFontMetrics boldMetrics(bold);
        const QFontMetrics metrics(font());
        const QString gap = QStringLiteral("  ");
        const int codeWidth = boldMetrics.horizontalAdvance(m_code);
        const int nameRoom = std::max(0, inner.width() - codeWidth - metrics.horizontalAdvance(gap));
        const QString name = metrics.elidedText(m_name, Qt::ElideRight, nameRoom);
        const int width = std::min(inner.width(), codeWidth + metrics.horizontalAdvance(gap + name));
        QRect line(inner.left() + (inner.width() - width) / 2, inner.top(), width, inner.height());
        p.setFont(bold);
        p.setPen(selected ? QColor(Qt::white) : BCKit::color(this, m_codeColor));
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, m_code);
        // The name starts where the bold code ends. The gap is drawn with the name in the regular
        // font, the font it was measured in.
        line.setLeft(line.left() + codeWidth);
        p.setFont(font());
        p.setPen(selected ? QColor(Qt::white) : BCKit::color(this, BC::Colors::ink));
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, gap + name);
    }

private:
    QString m_code;
    QString m_name;
    BCColor m_codeColor = BC::Colors::ink;
};

// Places the chips in at most `most` columns, fewer where their titles would not fit `width`
// (large text). Returns whether the arrangement changed.
bool stepCardArrangeChips(QGridLayout* grid, const QList<QPushButton*>& chips, int most, int width) {
    const int gap = grid->horizontalSpacing();
    // The width of `columns` columns, each as wide as its widest chip.
    const auto needed = [&](int columns) {
        // Chip i stands in column i % columns, so with seven chips in four columns, column 0 must
        // be wide enough for chips 0 and 4.
        QList<int> widths(columns, 0);
        for (qsizetype i = 0; i < chips.size(); ++i)
            widths[i % columns] = std::max(widths[i % columns], chips.at(i)->sizeHint().width());
        // Four columns have three gaps between them, which makes 12 pixels at a spacing of 4.
        int sum = (columns - 1) * gap;
        for (int w : widths)
            sum += w;
        return sum;
    };
    // Tries the most columns first and drops one at a time until the row fits. It stops at one
    // column even if that is still too wide; the names are then shortened.
    int columns = most;
    while (columns > 1 && needed(columns) > width)
        --columns;
    bool changed = false;
    for (qsizetype i = 0; i < chips.size(); ++i) {
        const int index = grid->indexOf(chips.at(i));
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        // A chip not yet in the grid has index -1 and keeps row and column at -1, which match no
        // cell, so the first call places every chip.
        if (index >= 0)
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        // Chips already in their cell are left alone, so the many calls during a resize do not
        // disturb the grid while the number of columns stays the same.
        if (row == int(i) / columns && column == int(i) % columns)
            continue;
        // Taken out of its old cell first, so the grid holds one item per chip. Going from four
        // columns to three moves chip 5 from row 1, column 1 to row 1, column 2.
        grid->removeWidget(chips.at(i));
        grid->addWidget(chips.at(i), int(i) / columns, int(i) % columns);
        changed = true;
    }
    return changed;
}

QPushButton* stepCardChip(const QString& objectName, QWidget* parent) {
    auto* chip = new StepCardChip(parent);
    chip->setObjectName(objectName);
    return chip;
}

void stepCardStyleChip(QPushButton* chip, const QString& code, const QString& name, bool selected, BCColor codeColor) {
    // The cast holds only for buttons made by stepCardChip(); passing another QPushButton is
    // undefined behaviour.
    static_cast<StepCardChip*>(chip)->setFace(code, name, selected, codeColor);
}

// The step's number, white on a circle of the action colour.
class StepCardBadge : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(BCKit::color(this, BC::Colors::actionSolid));
        // The ellipse fills the widget, so it is a circle only because fitBadge keeps both sides
        // equal. The number is a child label drawn on top.
        p.drawEllipse(QRectF(rect()));
    }
};

} // namespace

QString StepCard::playerText(const ReviewPlayer& player) {
    QString text = u'#' + QString::number(player.number);
    // A player without a name, such as the opponents made in rebuildMenu(), shows the number
    // alone.
    if (player.name)
        text += u' ' + *player.name;
    return text;
}

QString StepCard::qualityWord(ScoutQuality quality, const QList<ScoutSkill>& skills) {
    // No chosen skill and several chosen skills both take the reception's words, so choosing a
    // second skill can change the words on the quality chips.
    return label(quality, skills.size() == 1 ? skills.first() : ScoutSkill::reception);
}

QString StepCard::summary(const ReviewFilter::Step& step) {
    QString skills = QStringLiteral("any skill");
    if (!step.skills.isEmpty()) {
        QStringList names;
        // The names follow the order in which the skills were chosen, since toggled() appends at
        // the end.
        for (ScoutSkill skill : step.skills)
            names << RallyTexts::skillName(skill);
        skills = names.join(QStringLiteral(" or "));
    }
    QString qualities = QStringLiteral("any Quality");
    if (!step.qualities.isEmpty()) {
        QStringList symbols;
        for (ScoutQuality quality : step.qualities)
            symbols << rawValue(quality);
        qualities = symbols.join(u' ');
    }
    // Only the first letter is raised: "any skill" becomes "Any skill" and the rest keeps its
    // case.
    return skills.left(1).toUpper() + skills.mid(1) + QStringLiteral(", ") + qualities;
}

ReviewFilter::Step StepCard::withTeam(ReviewFilter::Step step, ReviewFilter::Team team) {
    step.team = team;
    // A player known by number alone has no teamMemberId and is kept. The other teams leave the
    // player as it is.
    if (team == ReviewFilter::Team::them && step.player && step.player->teamMemberId)
        step.player.reset();
    return step;
}

QList<ScoutSkill> StepCard::toggled(QList<ScoutSkill> list, ScoutSkill skill) {
    // The list came in by value, so the caller's stays unchanged. From {serve, set}, toggling
    // serve gives {set}; toggling it again gives {set, serve}.
    if (!list.removeOne(skill))
        list.append(skill);
    return list;
}

QList<ScoutQuality> StepCard::toggled(QList<ScoutQuality> list, ScoutQuality quality) {
    // Taking out the last quality leaves an empty list, which summary() reads as any Quality.
    if (!list.removeOne(quality))
        list.append(quality);
    return list;
}

StepCard::StepCard(int number, ReviewFilter::Step step, QList<ReviewPlayer> players, QList<qint64> opponentNumbers,
                   bool removable, QWidget* parent)
    : QFrame(parent), m_number(number), m_step(std::move(step)), m_players(std::move(players)),
      m_opponentNumbers(std::move(opponentNumbers)), m_removable(removable) {
    setObjectName(QStringLiteral("reviewStepCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    m_badge = new StepCardBadge(this);
    m_badge->setObjectName(QStringLiteral("reviewStepBadge"));
    auto* badgeLayout = new QHBoxLayout(m_badge);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    m_badgeText = new BCTextLabel(QString(), [] { return BC::font(BC::TextStyle::caption, QFont::Bold); },
                                  BC::Colors::onAction, m_badge);
    m_badgeText->setAlignment(Qt::AlignCenter);
    badgeLayout->addWidget(m_badgeText);
    // A circle of 20 at the normal text size, as tall as the number at larger ones.
    const auto fitBadge = [this] {
        const int side = std::max(20, QFontMetrics(m_badgeText->font()).height());
        m_badge->setFixedSize(side, side);
    };
    fitBadge();
    BCKit::onTypeSizeChanged(m_badge, fitBadge);
    BCKit::setHidden(m_badge);
    header->addWidget(m_badge);
    m_title = new BCTextLabel(QString(), [] { return BC::Typography::headline(); }, BC::Colors::ink, this);
    m_title->setObjectName(QStringLiteral("reviewStepTitle"));
    header->addWidget(m_title);
    header->addStretch(1);
    m_remove = BCButton::iconOnly(QStringLiteral("minus.circle"), QStringLiteral("Remove step"), BCButton::Variant::ghost,
                                  BCButton::Size::small, this);
    m_remove->setObjectName(QStringLiteral("reviewStepRemove"));
    m_remove->setToolTip(QStringLiteral("Remove step"));
    // The card does not remove itself; whoever listens decides what happens to it.
    connect(m_remove, &QAbstractButton::clicked, this, &StepCard::removeRequested);
    header->addWidget(m_remove);
    column->addLayout(header);

    // The segments carry the Team values as ints, and both callbacks below cast them back.
    const QList<int> teams{int(ReviewFilter::Team::us), int(ReviewFilter::Team::them), int(ReviewFilter::Team::either)};
    m_team = BCSegmentedControl::create<int>(QStringLiteral("Team"), teams, int(m_step.team),
                                             [](const int& t) { return stepCardTeamText(ReviewFilter::Team(t)); }, this);
    m_team->setObjectName(QStringLiteral("reviewStepTeam"));
    connect(m_team, &BCSegmentedControl::selectionChanged, this,
            [this](const QVariant& value) { write(withTeam(m_step, ReviewFilter::Team(value.toInt()))); });
    column->addWidget(m_team);

    m_player = new QPushButton(this);
    m_player->setObjectName(QStringLiteral("reviewStepPlayer"));
    m_player->setFlat(true);
    m_player->setMinimumHeight(30);
    // The button owns this one menu for the card's whole life. rebuildMenu() only refills it, so
    // the pointer from playerMenu() stays the same.
    m_menu = new QMenu(m_player);
    m_player->setMenu(m_menu);
    column->addWidget(m_player);

    auto* skills = new QGridLayout;
    skills->setSpacing(4);
    for (std::size_t i = 0; i < kStepCardSkills.size(); ++i) {
        const ScoutSkill skill = kStepCardSkills[i];
        QPushButton* chip = stepCardChip(QStringLiteral("reviewSkill-") + rawValue(skill), this);
        connect(chip, &QPushButton::clicked, this, [this, skill] {
            // Copies m_step at the moment of the click, so a step set by setContent() since the
            // card was built is the one that gets changed.
            ReviewFilter::Step next = m_step;
            next.skills = toggled(next.skills, skill);
            write(next);
        });
        m_skillChips.append(chip);
    }
    m_skills = skills;
    // With this width everything fits, so the seven skills start as rows of four and three. The
    // real width is used once the card has been resized.
    stepCardArrangeChips(m_skills, m_skillChips, 4, QWIDGETSIZE_MAX);
    column->addLayout(skills);
    auto* qualities = new QGridLayout;
    qualities->setSpacing(4);
    for (std::size_t i = 0; i < kStepCardQualities.size(); ++i) {
        const ScoutQuality quality = kStepCardQualities[i];
        QPushButton* chip = stepCardChip(QStringLiteral("reviewQuality-") + QString::number(int(i)), this);
        connect(chip, &QPushButton::clicked, this, [this, quality] {
            ReviewFilter::Step next = m_step;
            next.qualities = toggled(next.qualities, quality);
            write(next);
        });
        m_qualityChips.append(chip);
    }
    m_qualities = qualities;
    stepCardArrangeChips(m_qualities, m_qualityChips, 3, QWIDGETSIZE_MAX);
    column->addLayout(qualities);
    BCKit::onTypeSizeChanged(this, [this] { arrangeChips(); });
    m_summary = new BCTextLabel(QString(), [] { return BC::Typography::caption(); }, BC::Colors::muted, this);
    m_summary->setObjectName(QStringLiteral("reviewStepSummary"));
    column->addWidget(m_summary);
    // Comes last because it writes to every widget made above, whose texts are still empty until
    // now.
    refresh();
}

void StepCard::setContent(int number, const ReviewFilter::Step& step, const QList<ReviewPlayer>& players,
                          const QList<qint64>& opponentNumbers, bool removable) {
    // Emits nothing, so an owner may call this in answer to stepChanged without starting a loop.
    m_number = number;
    m_step = step;
    m_players = players;
    m_opponentNumbers = opponentNumbers;
    m_removable = removable;
    refresh();
}

QPushButton* StepCard::skillChip(ScoutSkill skill) const {
    for (std::size_t i = 0; i < kStepCardSkills.size(); ++i)
        if (kStepCardSkills[i] == skill)
            return m_skillChips.at(qsizetype(i));
    // Reached for a skill that is not in the table; callers have to expect null.
    return nullptr;
}

QPushButton* StepCard::qualityChip(ScoutQuality quality) const {
    for (std::size_t i = 0; i < kStepCardQualities.size(); ++i)
        if (kStepCardQualities[i] == quality)
            return m_qualityChips.at(qsizetype(i));
    return nullptr;
}

void StepCard::write(const ReviewFilter::Step& step) {
    // Stored and redrawn before the signal goes out: a listener that reads step() gets the new
    // one, and one that answers with setContent() is not overdrawn afterwards.
    m_step = step;
    refresh();
    emit stepChanged(step);
}

void StepCard::refresh() {
    m_badgeText->setText(QString::number(m_number));
    m_title->setText(QStringLiteral("Touch ") + QString::number(m_number));
    m_remove->setVisible(m_removable);
    m_team->setSelection(int(m_step.team));
    const QString face = m_step.player ? playerText(*m_step.player) : QStringLiteral("Any player");
    m_player->setText(face);
    m_player->setIcon(BCIcon::icon(m_step.player ? QStringLiteral("person.fill") : QStringLiteral("person.2"), 13,
                                   BC::Colors::muted));
    m_player->setAccessibleName(QStringLiteral("Player: ") +
                                (m_step.player ? playerText(*m_step.player) : QStringLiteral("any player")));
    // The players on offer depend on the team and on both lists, so the menu is filled again on
    // each refresh.
    rebuildMenu();
    for (std::size_t i = 0; i < kStepCardSkills.size(); ++i) {
        const ScoutSkill skill = kStepCardSkills[i];
        stepCardStyleChip(m_skillChips.at(qsizetype(i)), rawValue(skill), RallyTexts::skillName(skill),
                          m_step.skills.contains(skill), BC::Colors::ink);
    }
    for (std::size_t i = 0; i < kStepCardQualities.size(); ++i) {
        const ScoutQuality quality = kStepCardQualities[i];
        stepCardStyleChip(m_qualityChips.at(qsizetype(i)), rawValue(quality), qualityWord(quality, m_step.skills),
                          m_step.qualities.contains(quality), RallyTexts::qualityColor(quality));
    }
    m_summary->setText(summary(m_step));
    arrangeChips(); // the quality words follow the skills
}

void StepCard::rebuildMenu() {
    m_menu->clear();
    QAction* any = m_menu->addAction(QStringLiteral("Any player"));
    connect(any, &QAction::triggered, this, [this] {
        ReviewFilter::Step next = m_step;
        next.player.reset();
        write(next);
    });
    // For either team both sections appear, for us or them only the matching one. An empty list
    // leaves out its heading too.
    if (m_step.team != ReviewFilter::Team::them && !m_players.isEmpty()) {
        m_menu->addSection(QStringLiteral("Our players"));
        for (const ReviewPlayer& player : m_players) {
            QAction* action = m_menu->addAction(playerText(player));
            // The player is captured by value, since m_players may be replaced before the entry is
            // chosen.
            connect(action, &QAction::triggered, this, [this, player] {
                ReviewFilter::Step next = m_step;
                next.player = player;
                write(next);
            });
        }
    }
    if (m_step.team != ReviewFilter::Team::us && !m_opponentNumbers.isEmpty()) {
        m_menu->addSection(QStringLiteral("Their players"));
        for (qint64 number : m_opponentNumbers) {
            QAction* action = m_menu->addAction(u'#' + QString::number(number));
            connect(action, &QAction::triggered, this, [this, number] {
                ReviewFilter::Step next = m_step;
                // An opponent is a number with no name and no team member; that is why withTeam()
                // keeps it when the team is set to them.
                next.player = ReviewPlayer{number, std::nullopt, std::nullopt};
                write(next);
            });
        }
    }
}

void StepCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    arrangeChips();
}

void StepCard::arrangeChips() {
    if (!testAttribute(Qt::WA_Resized))
        return; // not laid out yet: every chip stays in the first arrangement's columns
    const QMargins margins = layout()->contentsMargins();
    // The grids have no margins of their own, so they get the card's width less the layout's
    // margins: a card 300 wide leaves 276.
    const int room = contentsRect().width() - margins.left() - margins.right();
    stepCardArrangeChips(m_skills, m_skillChips, 4, room);
    stepCardArrangeChips(m_qualities, m_qualityChips, 3, room);
}

void StepCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Moved in by half a pixel so that the line, 1 wide, falls on whole pixels and is not cut off
    // at the card's edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(shape, BCKit::color(this, BC::Colors::canvas));
    p.setPen(QPen(BCKit::color(this, BC::Colors::line), 1));
    p.drawPath(shape);
}
