/*
 * Shows the report's settings as a sentence whose changeable words are buttons with menus. compute
 * turns the store's state into a list of pieces, and apply lays them out, reusing buttons by id
 * and connecting texts by position. A menu is filled from the store each time it opens, and a
 * choice goes back to the store through choose or chooseScope rather than into the widgets. The
 * store is thus the one source of what the sentence says and which entries are marked.
 */
#include "reports/ui/ReportSentenceBar.h"

#include "base/DateFieldFormat.h"
#include "reports/ReportTasks.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "design/BCWordFlow.h"

#include <QActionGroup>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QShowEvent>
#include <cmath>

using namespace Report;

namespace {

// This order is both the order of the menu entries and the order in which toggled() returns its
// list.
constexpr std::array<ScoutQuality, 6> kSentenceQualities{ScoutQuality::perfect, ScoutQuality::positive,
                                                         ScoutQuality::ok,      ScoutQuality::negative,
                                                         ScoutQuality::poor,    ScoutQuality::error};

// These kinds get the player, quality, preceding touch and grouping words; for the others compute
// writes one fixed phrase instead.
bool sentenceHasSkillClause(Kind kind) {
    return kind == Kind::serve || kind == Kind::reception || kind == Kind::attack;
}

// Anything but reception and attack falls through to serve. The quality word is offered just for
// the three kinds of sentenceHasSkillClause, so there the fallback means a serve report.
ScoutSkill sentenceSkill(Kind kind) {
    return kind == Kind::reception ? ScoutSkill::reception : kind == Kind::attack ? ScoutSkill::attack : ScoutSkill::serve;
}

// An empty list gives an empty string, so compute tests for it first and writes "any Quality".
QString sentenceSymbols(const QList<ScoutQuality>& qualities) {
    QStringList symbols;
    for (ScoutQuality quality : qualities)
        symbols << coding::raw(quality);
    return symbols.join(u' ');
}

// A menu entry shows "&" as it is, not as a shortcut marker.
QString sentenceMenuText(QString text) {
    return text.replace(u'&', QStringLiteral("&&"));
}

// The empty id is what marks a piece as plain text; apply makes a label for it instead of a
// button.
ReportSentenceBar::Piece sentenceText(const QString& text) {
    return ReportSentenceBar::Piece{QString(), QString(), text};
}

// A word of the sentence: icon, title and a chevron on a bordered chip; its menu opens on click.
class SentenceWord : public QToolButton {
public:
    explicit SentenceWord(QWidget* parent) : QToolButton(parent) {
        setPopupMode(QToolButton::InstantPopup);
        setCursor(Qt::PointingHandCursor);
        // Its whole title where the line has room; narrower, the title elides.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    // apply calls this for each word on each pass, so an unchanged word returns early and costs no
    // layout or repaint. A new title changes the size hints and the elision, hence both are
    // renewed here.
    void setWord(const QString& icon, const QString& title) {
        if (m_icon == icon && text() == title)
            return;
        m_icon = icon;
        setText(title);
        noteElision();
        updateGeometry();
        update();
    }
    // Widths are rounded up so that the title is not elided at its own preferred size. With 60.5
    // for chrome() and a title 80.3 wide, the hint is 60.5 + 81 = 141.5, rounded to 142, which
    // leaves 81.5 for the title.
    QSize sizeHint() const override {
        const QFontMetricsF title(BC::Typography::title3());
        return QSize(int(std::ceil(chrome() + std::ceil(title.horizontalAdvance(text())))), heightFor(title));
    }
    // Room for a few letters of the title and its ellipsis: a long match title need not
    // widen a narrow pane.
    QSize minimumSizeHint() const override {
        const QFontMetricsF title(BC::Typography::title3());
        // A title shorter than the sample keeps its own width, so short words are never asked to
        // elide.
        const double least = std::min(std::ceil(title.horizontalAdvance(text())),
                                      std::ceil(title.horizontalAdvance(QStringLiteral("MMMM…"))));
        return QSize(int(std::ceil(chrome() + least)), heightFor(title));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset of half a pixel centres the one pixel wide border on whole pixels and keeps it
        // inside the widget.
        const QRectF chip = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(BC::Colors::line.resolve(scheme), 1));
        painter.setBrush(BC::Colors::surface.resolve(scheme));
        painter.drawRoundedRect(chip, 12, 12);
        const QColor accent = BC::Colors::accent.resolve(scheme);
        const double iconSize = BCIcon::boxSize(BC::Typography::subheadline().pixelSize());
        // x walks from left to right over padding, icon, gap, title, gap and chevron. chrome()
        // adds up the same distances, so a change to one of them belongs in both places.
        double x = 10;
        BCIcon::paint(painter, QRectF(x, (height() - iconSize) / 2, iconSize, iconSize), m_icon, accent,
                      BC::Typography::subheadline().pixelSize());
        x += iconSize + 4;
        painter.setFont(BC::Typography::title3());
        painter.setPen(accent);
        const QFontMetricsF metrics(painter.font());
        // A button narrower than its chrome would give a negative width; it is held at zero.
        const double room = std::max(0.0, width() - chrome());
        const QString shown = metrics.elidedText(text(), Qt::ElideRight, room);
        // Measured on the text as shown, so the chevron follows directly after an elided title
        // too.
        const double titleWidth = std::ceil(metrics.horizontalAdvance(shown));
        painter.drawText(QRectF(x, 0, titleWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
        x += titleWidth + 4;
        const double chevron = chevronSide();
        BCIcon::paint(painter, QRectF(x, (height() - chevron) / 2, chevron, chevron), QStringLiteral("chevron.down"),
                      BC::Colors::subtle.resolve(scheme), chevron);
    }
    void resizeEvent(QResizeEvent* event) override {
        QToolButton::resizeEvent(event);
        // The title stays the same on a resize, but whether it fits does not.
        noteElision();
    }

private:
    // An elided title shows whole in its tool tip.
    void noteElision() {
        const QFontMetricsF metrics(BC::Typography::title3());
        // Compares with the same room that paintEvent leaves the title; a title that fits clears
        // the tool tip.
        setToolTip(std::ceil(metrics.horizontalAdvance(text())) > width() - chrome() ? text() : QString());
    }
    // Everything beside the title: padding, the icon, the gaps and the chevron.
    static double chrome() {
        return 10 + BCIcon::boxSize(BC::Typography::subheadline().pixelSize()) + 4 + 4 + chevronSide() + trailing();
    }
    // After the chevron: its box's own margin grows with it, the padding beside it less.
    static double trailing() { return std::max(4.0, 10 - (chevronSide() - 10) / 2); }
public:
    // The chevron grows with the text as the icon beside the title does.
    static double chevronSide() { return BC::scaled(10, BC::TextStyle::subheadline); }

private:
    // The chip is at least 44 high: a title height of 24 gives 40 and is raised to 44, while 30.2
    // gives 31 + 16 = 47.
    static int heightFor(const QFontMetricsF& title) { return std::max(44, int(std::ceil(title.height())) + 16); }

private:
    QString m_icon;
};

} // namespace

// onSeasonDates may be empty; the scope menu then leaves out its "Season Dates…" entry.
ReportSentenceBar::ReportSentenceBar(std::shared_ptr<ReportStore> reports, std::function<void()> onSeasonDates,
                                     QWidget* parent)
    : QWidget(parent), m_reports(std::move(reports)), m_onSeasonDates(std::move(onSeasonDates)),
      m_flow(new BCWordFlow(6, this)),
      m_render(this, [this] { return compute(*m_reports); }, [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("reportSentenceBar"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells the surrounding layout that the bar's height depends on the width it gets.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

ReportSentenceBar::~ReportSentenceBar() = default;

// Trimming removes the space left when there is no name: no season gives "Season", a season named
// "2030/31" gives "Season 2030/31".
QString ReportSentenceBar::seasonTitle(const std::optional<Season>& season) {
    return (QStringLiteral("Season ") + (season ? season->name : QString())).trimmed();
}

// Builds the list anew in the order of kSentenceQualities, so the order of clicks leaves no trace:
// ok and perfect with positive toggled become perfect, positive, ok. Toggling ok off in a list of
// just ok returns an empty list, which the sentence reads as any quality.
QList<ScoutQuality> ReportSentenceBar::toggled(const QList<ScoutQuality>& qualities, ScoutQuality quality) {
    QList<ScoutQuality> out;
    for (ScoutQuality q : kSentenceQualities) {
        const bool in = qualities.contains(q);
        if (q == quality ? !in : in)
            out.append(q);
    }
    return out;
}

QString ReportSentenceBar::playerTitle(const Cell::Person& person) {
    // Without a number the name stands alone; with number 7 the title starts with "#7 ".
    if (!person.number)
        return person.name;
    return u'#' + QString::number(*person.number) + u' ' + person.name;
}

// The ids given here are a contract: apply keeps a button for each, and fill chooses the menu's
// content by them, so a new word needs a branch in both compute and fill.
ReportSentenceBar::Model ReportSentenceBar::compute(const ReportStore& reports) {
    const Kind kind = reports.kind();
    const Sentence sentence = reports.sentence();
    Model model;
    model.pieces.append(sentenceText(QStringLiteral("Show")));
    model.pieces.append({QStringLiteral("sentenceKind"), systemImage(kind), title(kind)});
    if (sentenceHasSkillClause(sentence.kind)) {
        model.pieces.append(sentenceText(QStringLiteral("of")));
        model.pieces.append({QStringLiteral("sentenceWho"), QStringLiteral("person"),
                             sentence.playerName.value_or(QStringLiteral("everyone"))});
        model.pieces.append(sentenceText(QStringLiteral("with")));
        model.pieces.append({QStringLiteral("sentenceQualities"), QStringLiteral("line.3.horizontal.decrease"),
                             sentence.qualities.isEmpty() ? QStringLiteral("any Quality")
                                                          : sentenceSymbols(sentence.qualities)});
        model.pieces.append(sentenceText(QStringLiteral("after")));
        model.pieces.append({QStringLiteral("sentenceAfter"), QStringLiteral("arrow.turn.down.right"),
                             sentence.after ? sentence.after->text() : QStringLiteral("any Touch")});
        // This word exists just while a preceding touch is chosen; without one there is no list of
        // qualities to narrow.
        if (sentence.after)
            model.pieces.append({QStringLiteral("sentenceAfterQualities"), QStringLiteral("line.3.horizontal.decrease"),
                                 sentence.after->qualities.isEmpty() ? QStringLiteral("any Quality")
                                                                     : sentenceSymbols(sentence.after->qualities)});
        model.pieces.append(sentenceText(QStringLiteral("by")));
        model.pieces.append({QStringLiteral("sentenceGroup"), QStringLiteral("square.grid.2x2"),
                             groupWord(sentence.groupBy)});
    } else {
        const bool team = kind == Kind::pointDifferential || kind == Kind::sideOut || kind == Kind::defense;
        model.pieces.append(sentenceText(team ? QStringLiteral("for the team") : QStringLiteral("for every player")));
    }
    model.pieces.append(sentenceText(QStringLiteral("in")));
    // When selectedMatch() is empty the season's title stands in, whatever the scope; the icon
    // goes by the scope alone.
    const std::optional<Match> selected = reports.selectedMatch();
    model.pieces.append({QStringLiteral("reportScope"),
                         reports.scope().isSeason() ? QStringLiteral("calendar") : QStringLiteral("rectangle.stack"),
                         selected ? selected->title : seasonTitle(reports.season())});
    return model;
}

// Creates a word's button on first use and returns the same one afterwards, so a repaint of the
// sentence does not replace a button whose menu may be open. What is inserted here is a
// SentenceWord, which the cast in apply relies on.
QToolButton* ReportSentenceBar::word(const QString& id) {
    if (QToolButton* existing = m_words.value(id))
        return existing;
    auto* button = new SentenceWord(this);
    button->setObjectName(id);
    auto* menu = new QMenu(button);
    menu->setObjectName(id + QStringLiteral("Menu"));
    // Filling at the moment of opening keeps marks and entries in step with the store without
    // refreshing closed menus.
    connect(menu, &QMenu::aboutToShow, this, [this, id, menu] { fill(id, menu); });
    button->setMenu(menu);
    m_words.insert(id, button);
    return button;
}

void ReportSentenceBar::apply(const Model& model) {
    // takeAt hands over the layout item, which has to be deleted; the widget in it is untouched
    // and stays a child of the bar for reuse.
    while (QLayoutItem* item = m_flow->takeAt(0))
        delete item;
    // Words are hidden first and shown again as their piece comes up, so a word whose clause has
    // gone stays hidden but keeps its button.
    for (QToolButton* button : std::as_const(m_words))
        button->hide();
    qsizetype texts = 0;
    for (const Piece& piece : model.pieces) {
        QWidget* widget = nullptr;
        if (piece.id.isEmpty()) {
            // Connecting texts are kept by position and only retitled.
            if (texts == m_texts.size()) {
                auto* label = new BCTextLabel(QString(), [] { return BC::Typography::title3(); }, BC::Colors::muted, this);
                label->setTextFormat(Qt::PlainText);
                label->setContentsMargins(0, 8, 0, 8);
                m_texts.append(label);
            }
            // The cast holds because the labels appended above are BCTextLabels; texts then moves
            // on to the next position.
            auto* label = static_cast<BCTextLabel*>(m_texts.at(texts++));
            label->setText(piece.title);
            widget = label;
        } else {
            auto* button = static_cast<SentenceWord*>(word(piece.id));
            button->setWord(piece.icon, piece.title);
            const QString verb = piece.id == u"reportScope" ? QStringLiteral("Scope") : QStringLiteral("Change");
            // Gives screen readers the purpose with the value, such as "Change: everyone".
            button->setAccessibleName(verb + QStringLiteral(": ") + piece.title);
            widget = button;
        }
        m_flow->addWidget(widget);
        widget->show();
    }
    // Labels left over from a longer sentence are hidden: a serve report uses six connecting
    // texts, a side-out report three, so the last three go.
    for (qsizetype i = texts; i < m_texts.size(); ++i)
        m_texts.at(i)->hide();
    updateGeometry();
}

// Fills the menu without opening it. The result is null until apply has created the word with this
// id.
QMenu* ReportSentenceBar::menu(const QString& id) {
    QToolButton* button = m_words.value(id);
    if (!button)
        return nullptr;
    fill(id, button->menu());
    return button->menu();
}

void ReportSentenceBar::fill(const QString& id, QMenu* menu) {
    // Clearing deletes the actions the menu owns and their connections with them; otherwise each
    // opening would add a second set of entries.
    menu->clear();
    const Sentence sentence = m_reports->sentence();
    // A click toggles a checkable action by itself, but the mark does not last beyond the next
    // fill, which sets it from the store. The handlers below read the sentence again when clicked,
    // so a change made since the menu was filled is not overwritten.
    auto entry = [menu](const QString& title, bool marked, std::function<void()> chosen) {
        QAction* action = menu->addAction(sentenceMenuText(title));
        action->setCheckable(true);
        action->setChecked(marked);
        QObject::connect(action, &QAction::triggered, menu, [chosen = std::move(chosen)] { chosen(); });
        return action;
    };
    if (id == u"sentenceKind") {
        for (Kind kind : allKinds)
            entry(title(kind), kind == m_reports->kind(), [this, kind] { choose(m_reports->sentence().with(kind)); });
    } else if (id == u"sentenceWho") {
        entry(QStringLiteral("everyone"), !sentence.player, [this] {
            Sentence next = m_reports->sentence();
            // Key and name change together: the key decides which entry is marked, the name is
            // what the sentence shows.
            next.player = std::nullopt;
            next.playerName = std::nullopt;
            choose(next);
        });
        menu->addSection(tr("Players"));
        for (const Cell::Person& person : m_reports->knownPlayers())
            entry(playerTitle(person), sentence.player == person.key, [this, person] {
                Sentence next = m_reports->sentence();
                next.player = person.key;
                next.playerName = person.name;
                choose(next);
            });
    } else if (id == u"sentenceQualities") {
        fillQualities(menu, sentence.qualities, sentenceSkill(sentence.kind), false);
    } else if (id == u"sentenceAfterQualities") {
        // The labels follow the skill of the preceding touch, not that of the report's kind.
        if (sentence.after)
            fillQualities(menu, sentence.after->qualities, sentence.after->skill, true);
    } else if (id == u"sentenceAfter") {
        entry(QStringLiteral("any Touch"), !sentence.after, [this] {
            Sentence next = m_reports->sentence();
            next.after = std::nullopt;
            choose(next);
        });
        struct Section {
            QString title;
            SentenceTeam team;
            QList<ScoutSkill> skills;
        };
        const QList<Section> sections{
            {tr("Ours"), SentenceTeam::us,
             {ScoutSkill::reception, ScoutSkill::dig, ScoutSkill::set, ScoutSkill::attack, ScoutSkill::block,
              ScoutSkill::freeball}},
            {tr("Theirs"), SentenceTeam::them,
             {ScoutSkill::serve, ScoutSkill::attack, ScoutSkill::block, ScoutSkill::dig, ScoutSkill::freeball}}};
        for (const Section& section : sections) {
            menu->addSection(section.title);
            for (ScoutSkill skill : section.skills) {
                // A newly chosen step starts with no qualities, so its quality word reads "any
                // Quality".
                const Sentence::Step step{section.team, skill, {}};
                // Attack, block, dig and freeball stand in both sections, so the team has to match
                // as well as the skill.
                const bool marked = sentence.after && sentence.after->team == section.team && sentence.after->skill == skill;
                entry(step.text(), marked, [this, step] {
                    Sentence next = m_reports->sentence();
                    // The step already chosen keeps its qualities.
                    if (next.after && next.after->team == step.team && next.after->skill == step.skill)
                        return;
                    next.after = step;
                    choose(next);
                });
            }
        }
    } else if (id == u"sentenceGroup") {
        for (Sentence::Group group : sentence.groupChoices())
            entry(groupWord(group), group == sentence.groupBy, [this, group] {
                Sentence next = m_reports->sentence();
                next.groupBy = group;
                choose(next);
            });
    } else if (id == u"reportScope") {
        const ReportStore::Scope scope = m_reports->scope();
        entry(seasonTitle(m_reports->season()), scope.isSeason(), [this] { chooseScope(ReportStore::Scope::season()); });
        const QList<Match> matches = m_reports->seasonMatches();
        if (!matches.isEmpty()) {
            menu->addSection(tr("Matches"));
            // Walks the list from its end, so the store's last match comes first in the menu.
            for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
                // The handler outlives this local list, so it takes a copy of the id rather than
                // the iterator.
                const QString eventId = it->eventId;
                // A team meets an opponent more than once a season: the day tells the titles apart.
                entry(it->title + QStringLiteral(" · ") + dayMonthText(it->date), scope.eventID == eventId,
                      [this, eventId] { chooseScope(ReportStore::Scope::match(eventId)); });
            }
        }
        const std::optional<Frame> frame = m_reports->frame();
        const std::optional<Season> season = m_reports->season();
        // The entry needs a callback, a loaded frame that allows choosing scouts, and a season
        // that does not come from SAMS. Having no season at all does not hide it.
        if (m_onSeasonDates && frame && frame->canChooseScouts && (!season || season->source != Season::Source::sams)) {
            menu->addSeparator();
            QAction* dates = menu->addAction(tr("Season Dates…"));
            connect(dates, &QAction::triggered, this, [this] { m_onSeasonDates(); });
        }
    }
}

// Serves both quality words: ofStep picks whether a change goes to the report's own qualities or
// to those of the preceding touch. current serves just for the marks.
void ReportSentenceBar::fillQualities(QMenu* menu, const QList<ScoutQuality>& current, ScoutSkill skill, bool ofStep) {
    auto write = [this, ofStep](std::function<QList<ScoutQuality>(const QList<ScoutQuality>&)> change) {
        // Starts from the sentence as it is at the click, and passes its list through change. If
        // the preceding touch has been removed in the meantime, nothing is written.
        Sentence next = m_reports->sentence();
        if (!ofStep) {
            next.qualities = change(next.qualities);
        } else {
            if (!next.after)
                return;
            next.after->qualities = change(next.after->qualities);
        }
        choose(next);
    };
    QAction* any = menu->addAction(QStringLiteral("any Quality"));
    any->setCheckable(true);
    // An empty list means no restriction, so this entry is marked exactly when none of the
    // qualities is, and choosing it empties the list.
    any->setChecked(current.isEmpty());
    connect(any, &QAction::triggered, menu, [write] { write([](const QList<ScoutQuality>&) { return QList<ScoutQuality>(); }); });
    menu->addSeparator();
    for (ScoutQuality quality : kSentenceQualities) {
        QAction* action = menu->addAction(coding::raw(quality) + QStringLiteral("  ") + label(quality, skill));
        action->setCheckable(true);
        action->setChecked(current.contains(quality));
        connect(action, &QAction::triggered, menu,
                [write, quality] { write([quality](const QList<ScoutQuality>& list) { return toggled(list, quality); }); });
    }
}

void ReportSentenceBar::choose(const Sentence& sentence) {
    std::shared_ptr<ReportStore> reports = m_reports;
    // Store and sentence are passed as parameters, not captured: a coroutine copies its parameters
    // into its own frame, while captures would vanish with the temporary lambda once this
    // statement ends.
    reportTasks().keep([](std::shared_ptr<ReportStore> store, Sentence next) -> QCoro::Task<void> {
        co_await store->setSentence(std::move(next));
    }(std::move(reports), sentence));
}

void ReportSentenceBar::chooseScope(const ReportStore::Scope& scope) {
    m_reports->setScope(scope);
    // A set number chosen under the old scope is dropped with it. Both changes come before the
    // reload, so the report is fetched for the new scope as a whole.
    m_reports->setSetNumber(std::nullopt);
    // Choices outlive the bar: each runs to its end, holding the store it changes.
    reloadReport(m_reports);
}

// Loads the matches that the scope menu lists. The task holds the store itself, so it does not
// depend on the bar staying alive.
void ReportSentenceBar::appear() {
    std::shared_ptr<ReportStore> reports = m_reports;
    reportTasks().keep([](std::shared_ptr<ReportStore> store) -> QCoro::Task<void> {
        co_await store->loadSeasonMatches();
    }(std::move(reports)));
}

void ReportSentenceBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored; they do not load the matches again.
    if (!event->spontaneous())
        appear();
}
