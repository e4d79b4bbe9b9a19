#include "playercards/desktop/DesktopClubBenchmarkInspector.h"
#include "design/BCButton.h"
#include "design/BCMenuButton.h"
#include "design/BCSeparator.h"

#include "design/BCClashQuestion.h"
#include "design/BCRowMenuBinder.h"
#include "design/BCCharacterLimit.h"
#include "base/TypedNumber.h"
#include "design/BCAvatar.h"
#include "design/BCRefusal.h"
#include "design/BCComponentKit.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "design/BCFormLayout.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/ClubBenchmarkText.h"
#include "playercards/services/ClubBenchmarkStore.h"
#include "store/AppStore.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using ClubBenchmarks::Cell;
using ClubBenchmarks::ChainEntry;
using ClubBenchmarks::Group;
using ClubBenchmarks::Row;
using ClubBenchmarks::TeamRef;
using ClubBenchmarks::TeamStatus;

namespace {

// A label on a rounded fill painted in the scheme it is shown in: a style sheet fixed the fill
// of the appearance it was built in.
class ClubBenchmarkInspectorPill : public BCTextLabel {
public:
    ClubBenchmarkInspectorPill(const QString& text, FontFunction font, BCColor colour, BCColor fill, double radius)
        : BCTextLabel(text, std::move(font), colour), m_fill(fill), m_radius(radius) {
        setTextFormat(Qt::PlainText);
    }

    void setRadius(double radius) {
        m_radius = radius;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const double radius = std::min(m_radius, height() / 2.0);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), radius, radius);
            painter.fillPath(shape, BCKit::color(this, m_fill));
        }
        BCTextLabel::paintEvent(event);
    }

private:
    BCColor m_fill;
    double m_radius;
};

// A wrapping label whose font follows the text size: `font` is asked again at each change.
BCTextLabel* inspectorText(const QString& text, BCTextLabel::FontFunction font, BCColor colour) {
    auto* label = new BCTextLabel(text, std::move(font), colour);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// A text style's font at the current text size, in `weight`.
BCTextLabel::FontFunction inspectorFont(QFont (*style)(), QFont::Weight weight) {
    return [style, weight] {
        QFont font = style();
        font.setWeight(weight);
        return font;
    };
}

QString inspectorNumber(double value) {
    return TypedNumber::text(value);
}

// Button and menu titles read "&" as a mnemonic; names show as written.
QString literalTitle(QString text) {
    return text.replace(u'&', QStringLiteral("&&"));
}

// A section: an optional header, rows, and an optional footer.
QWidget* inspectorSection(QWidget* header, QList<QWidget*> rows, QWidget* footer = nullptr) {
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (header)
        layout->addWidget(header);
    for (QWidget* row : rows)
        layout->addWidget(row);
    if (footer)
        layout->addWidget(footer);
    return section;
}

QWidget* inspectorHeading(const QString& title, const std::optional<QString>& subtitle) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* titleLabel = inspectorText(title, inspectorFont(BC::Typography::title3, QFont::DemiBold),
                                     BC::Desktop::Colors::text);
    titleLabel->setObjectName(QStringLiteral("club-benchmark-inspector-title"));
    layout->addWidget(titleLabel);
    if (subtitle) {
        auto* sub = inspectorText(BCSeparator::kept(*subtitle), BC::Typography::body,
                                  BC::Desktop::Colors::textSecondary);
        sub->setObjectName(QStringLiteral("club-benchmark-inspector-subtitle"));
        layout->addWidget(sub);
    }
    return box;
}

} // namespace

std::optional<double> ClubValueField::parse(const QString& text, const QString& unit) {
    return PlayerCards::valueFrom(text, unit);
}

void ClubValueField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit submitted();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

DesktopClubBenchmarkInspector::DesktopClubBenchmarkInspector(AppStore& store,
                                                             std::shared_ptr<ClubBenchmarkStore> benchmarks,
                                                             Group group, std::optional<Row> row, Runner run,
                                                             QWidget* parent)
    : QScrollArea(parent), m_store(store), m_benchmarks(std::move(benchmarks)), m_group(std::move(group)),
      m_row(std::move(row)), m_run(std::move(run)) {
    setObjectName(QStringLiteral("club-benchmark-inspector"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* column = new QWidget;
    m_content = new QVBoxLayout(column);
    m_content->setContentsMargins(16, 16, 16, 16);
    m_content->setSpacing(18);
    setWidget(column);
    loadValues();
}

void DesktopClubBenchmarkInspector::setSelection(Group group, std::optional<Row> row) {
    m_group = std::move(group);
    m_row = std::move(row);
    rebuild();
}

std::optional<qsizetype> DesktopClubBenchmarkInspector::groupIndex() const {
    const auto list = m_benchmarks->list();
    if (!list)
        return std::nullopt;
    for (qsizetype i = 0; i < list->groups.size(); ++i)
        if (list->groups[i].id == m_group.id)
            return i;
    return std::nullopt;
}

std::optional<ClubBenchmarks::Benchmark> DesktopClubBenchmarkInspector::cellBenchmark() const {
    const auto index = groupIndex();
    if (!index || !m_row || *index >= m_row->cells.size() || !m_row->cells[*index])
        return std::nullopt;
    return m_row->cells[*index]->benchmark;
}

bool DesktopClubBenchmarkInspector::isEditable() const {
    const auto club = m_store.club();
    return club && club->canEdit;
}

std::optional<double> DesktopClubBenchmarkInspector::floor() const {
    const auto benchmark = cellBenchmark();
    return ClubValueField::parse(m_floorText, benchmark ? benchmark->unit : QString());
}

std::optional<double> DesktopClubBenchmarkInspector::target() const {
    const auto benchmark = cellBenchmark();
    return ClubValueField::parse(m_targetText, benchmark ? benchmark->unit : QString());
}

bool DesktopClubBenchmarkInspector::canSave() const {
    const auto benchmark = cellBenchmark();
    const auto f = floor();
    const auto t = target();
    return benchmark && f && t && !(*f == benchmark->floor && *t == benchmark->target) && !valuesRefusal();
}

std::optional<QString> DesktopClubBenchmarkInspector::valuesRefusal() const {
    const auto benchmark = cellBenchmark();
    if (!benchmark)
        return std::nullopt;
    const auto f = floor();
    const auto t = target();
    if (!f || !t)
        return QStringLiteral("Enter Floor and Target as numbers, such as 12.5.");
    return PlayerCards::boundsRefusal(benchmark->direction == PlayerCards::Direction::higher, benchmark->unit, *f, *t);
}

void DesktopClubBenchmarkInspector::loadValues() {
    const auto benchmark = cellBenchmark();
    m_floorText = benchmark ? inspectorNumber(benchmark->floor) : QString();
    m_targetText = benchmark ? inspectorNumber(benchmark->target) : QString();
    m_loadedFloor = m_floorText;
    m_loadedTarget = m_targetText;
    rebuild();
}

void DesktopClubBenchmarkInspector::followValues(const ClubBenchmarks::Benchmark& benchmark) {
    const auto follow = [](QString& text, QString& loaded, const QString& now, ClubValueField* field) {
        if (now == loaded)
            return;
        const bool typing = field && field->hasFocus() && text != loaded;
        loaded = now;
        if (typing)
            return;
        text = now;
        if (field && field->text() != now)
            field->setText(now);
    };
    follow(m_floorText, m_loadedFloor, inspectorNumber(benchmark.floor), m_floor);
    follow(m_targetText, m_loadedTarget, inspectorNumber(benchmark.target), m_target);
}

void DesktopClubBenchmarkInspector::save() {
    const auto benchmark = cellBenchmark();
    const auto f = floor();
    const auto t = target();
    if (!groupIndex() || !m_row || !benchmark || !f || !t || valuesRefusal())
        return;
    m_run([store = m_benchmarks, b = *benchmark, f = *f, t = *t, self = QPointer<QWidget>(this)]() -> QCoro::Task<void> {
        fieldmerge::Asker ask = BCClashQuestion::asker(self, QStringLiteral("club Benchmark"));
        co_await store->saveValuesEdit(b, f, t, std::move(ask));
    });
}

void DesktopClubBenchmarkInspector::track(const ClubBenchmarks::Benchmark& source) {
    m_run([store = m_benchmarks, source, groupID = m_group.id]() -> QCoro::Task<void> {
        co_await store->track(source, groupID);
    });
}

void DesktopClubBenchmarkInspector::addTeam(const QString& teamID) {
    m_run([store = m_benchmarks, teamID, groupID = m_group.id]() -> QCoro::Task<void> {
        co_await store->addTeam(teamID, groupID);
    });
}

void DesktopClubBenchmarkInspector::removeTeam(const QString& teamID) {
    m_run([store = m_benchmarks, teamID, groupID = m_group.id]() -> QCoro::Task<void> {
        co_await store->removeTeam(teamID, groupID);
    });
}

std::optional<QString> DesktopClubBenchmarkInspector::saveRefusal() const {
    if (const auto refusal = valuesRefusal())
        return refusal;
    const auto benchmark = cellBenchmark();
    const auto f = floor();
    const auto t = target();
    if (benchmark && f && t && *f == benchmark->floor && *t == benchmark->target)
        return QStringLiteral("Change the Floor or Target to save.");
    return std::nullopt;
}

void DesktopClubBenchmarkInspector::updateSaveButton() {
    const auto refusal = saveRefusal();
    if (m_save)
        BCRefusal::apply(m_save, refusal);
    if (m_refusal) {
        m_refusal->setText(refusal.value_or(QString()));
        m_refusal->setVisible(refusal.has_value());
    }
}

QString DesktopClubBenchmarkInspector::valuesKey(const std::optional<ClubBenchmarks::Benchmark>& benchmark) const {
    if (!benchmark || !isEditable())
        return QString();
    return benchmark->id + u'\n' + benchmark->unit + u'\n' + m_group.name + u'\n' +
           QString::number(int(benchmark->direction));
}

void DesktopClubBenchmarkInspector::rebuild() {
    // A reload for the same Benchmark keeps its value fields as they are: the text being typed,
    // its caret, its undo and the focus stay, whatever the window's state.
    const auto benchmark = cellBenchmark();
    if (benchmark)
        followValues(*benchmark);
    const QString key = valuesKey(benchmark);
    QWidget* kept = !key.isEmpty() && key == m_valuesKey && m_floor && m_target ? m_values.data() : nullptr;
    if (!kept)
        m_values = nullptr;
    const bool floorFocused = !kept && m_floor && m_floor->hasFocus();
    const bool targetFocused = !kept && m_target && m_target->hasFocus();
    while (QLayoutItem* item = m_content->takeAt(0)) {
        if (item->widget() != kept)
            delete item->widget();
        delete item;
    }
    m_valuesKey = key;
    m_content->addWidget(headerSection());
    if (benchmark) {
        if (kept) {
            m_content->addWidget(kept);
            updateSaveButton();
        } else {
            m_values = valuesSection(*benchmark);
            m_content->addWidget(m_values);
        }
        m_content->addWidget(chainSection(*benchmark));
    }
    m_content->addWidget(teamsSection());
    m_content->addStretch(1);
    if (floorFocused && m_floor)
        m_floor->setFocus();
    if (targetFocused && m_target)
        m_target->setFocus();
}

QWidget* DesktopClubBenchmarkInspector::headerSection() {
    if (const auto benchmark = cellBenchmark())
        return inspectorHeading(benchmark->name + QStringLiteral(" · ") + m_group.name,
                                PlayerCards::title(benchmark->direction) + QStringLiteral(" is better · ") +
                                    PlayerCards::title(benchmark->source));
    if (m_row) {
        QList<QWidget*> rows;
        if (isEditable()) {
            for (const std::optional<Cell>& cell : m_row->cells) {
                if (!cell)
                    continue;
                auto* button = new BCButton(QStringLiteral("Track in ") + m_group.name, QString(), BCButton::Variant::secondary,
                                            BCButton::Size::small);
                button->setObjectName(QStringLiteral("club-benchmark-track"));
                const ClubBenchmarks::Benchmark source = cell->benchmark;
                connect(button, &QAbstractButton::clicked, this, [this, source] { track(source); });
                rows.append(button);
                break;
            }
        }
        return inspectorSection(inspectorHeading(m_row->name + QStringLiteral(" · ") + m_group.name,
                                                 QStringLiteral("Not tracked by this group’s teams.")),
                                rows);
    }
    auto* note = inspectorText(QStringLiteral("No Benchmarks in ") + m_group.name + QStringLiteral(" yet."),
                               BC::Typography::body, BC::Desktop::Colors::textSecondary);
    note->setObjectName(QStringLiteral("club-benchmark-none"));
    return inspectorSection(inspectorHeading(m_group.name, std::nullopt), {note});
}

QWidget* DesktopClubBenchmarkInspector::valuesSection(const ClubBenchmarks::Benchmark& benchmark) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("club-benchmark-values"));
    // The footer and the refusal wrap: they sit below the form, whose spanning rows keep the
    // height of their first line when the text grows.
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* form = new BCFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    column->addLayout(form);
    m_floor = nullptr;
    m_target = nullptr;
    m_save = nullptr;
    m_refusal = nullptr;
    if (!isEditable()) {
        auto* floorValue = inspectorText(PlayerCards::formatValue(benchmark.floor, benchmark.unit),
                                         BC::Typography::body, BC::Desktop::Colors::text);
        floorValue->setObjectName(QStringLiteral("club-benchmark-floor-value"));
        auto* targetValue = inspectorText(PlayerCards::formatValue(benchmark.target, benchmark.unit),
                                          BC::Typography::body, BC::Desktop::Colors::text);
        targetValue->setObjectName(QStringLiteral("club-benchmark-target-value"));
        form->addRow(QStringLiteral("Floor"), floorValue);
        form->addRow(QStringLiteral("Target"), targetValue);
        return box;
    }
    m_floor = new ClubValueField(m_floorText);
    m_floor->setObjectName(QStringLiteral("club-benchmark-floor"));
    m_floor->setAccessibleName(QStringLiteral("Floor"));
    m_target = new ClubValueField(m_targetText);
    m_target->setObjectName(QStringLiteral("club-benchmark-target"));
    BCCharacterLimit::markNumber(m_floor);
    BCCharacterLimit::markNumber(m_target);
    for (QLineEdit* field : {static_cast<QLineEdit*>(m_floor), static_cast<QLineEdit*>(m_target)})
        BCCharacterLimit::markSeconds(field, PlayerCards::readsMinutes(benchmark.unit));
    m_target->setAccessibleName(QStringLiteral("Target"));
    form->addRow(QStringLiteral("Floor"), m_floor);
    form->addRow(QStringLiteral("Target"), m_target);
    connect(m_floor, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_floorText = text;
        updateSaveButton();
    });
    connect(m_target, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_targetText = text;
        updateSaveButton();
    });
    // Return in Target saves as typed; in Floor it is the Save button's default action.
    connect(m_target, &ClubValueField::submitted, this, [this] { save(); });
    connect(m_floor, &ClubValueField::submitted, this, [this] {
        if (canSave())
            save();
    });
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    QString text = QStringLiteral("For every team of ") + m_group.name;
    if (!benchmark.unit.isEmpty())
        text += QStringLiteral(", in ") + benchmark.unit;
    auto* note = inspectorText(text + u'.', BC::Typography::callout, BC::Desktop::Colors::textSecondary);
    note->setObjectName(QStringLiteral("club-benchmark-footer"));
    row->addWidget(note, 1);
    m_save = new BCButton(QStringLiteral("Save"), QString(), BCButton::Variant::primary, BCButton::Size::small);
    m_save->setObjectName(QStringLiteral("club-benchmark-save"));
    connect(m_save, &QAbstractButton::clicked, this, [this] { save(); });
    row->addWidget(m_save);
    column->addWidget(footer);
    m_refusal = inspectorText(QString(), BC::Typography::callout, BCRefusal::reasonColor);
    m_refusal->setObjectName(QStringLiteral("club-benchmark-values-error"));
    column->addWidget(m_refusal);
    updateSaveButton();
    return box;
}

QWidget* DesktopClubBenchmarkInspector::chainSection(const ClubBenchmarks::Benchmark& benchmark) {
    QList<QWidget*> rows;
    const QList<ChainEntry> chain = benchmark.targetChain(m_group.name, m_group.teams);
    for (qsizetype i = 0; i < chain.size(); ++i) {
        const ChainEntry& entry = chain[i];
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("club-benchmark-chain-%1").arg(i));
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        auto* marker =
            inspectorText(i == 0 ? QStringLiteral("●") : QStringLiteral("○"), BC::Typography::caption,
                          i == 0 ? BC::Colors::accent : BC::Desktop::Colors::textSecondary);
        marker->setObjectName(QStringLiteral("club-benchmark-chain-marker"));
        marker->setProperty("winning", i == 0);
        layout->addWidget(marker, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        const QString title = ClubBenchmarkText::chainTitle(entry);
        const QString subtitle = ClubBenchmarkText::chainSubtitle(entry);
        texts->addWidget(inspectorText(title, inspectorFont(BC::Typography::body, QFont::DemiBold),
                                       BC::Desktop::Colors::text));
        texts->addWidget(inspectorText(BCSeparator::kept(subtitle), BC::Typography::callout,
                                       BC::Desktop::Colors::textSecondary));
        layout->addLayout(texts, 1);
        const QString value = ClubBenchmarkText::bareValue(entry.value, benchmark.unit);
        layout->addWidget(inspectorText(value, BC::Typography::body, BC::Desktop::Colors::text), 0,
                          Qt::AlignTop);
        line->setAccessibleName(title + QStringLiteral(", ") + subtitle + QStringLiteral(", ") + value);
        rows.append(line);
    }
    auto* header = inspectorText(QStringLiteral("Which target counts for a player"),
                                 inspectorFont(BC::Typography::callout, QFont::DemiBold),
                                 BC::Desktop::Colors::textSecondary);
    auto* footer = inspectorText(
        QStringLiteral("The most specific target wins: position, then age group, then team, then "
                       "club group. A player’s group comes from the team, not from their birth year."),
        BC::Typography::caption, BC::Desktop::Colors::textSecondary);
    QWidget* section = inspectorSection(header, rows, footer);
    section->setObjectName(QStringLiteral("club-benchmark-target-chain"));
    return section;
}

QWidget* DesktopClubBenchmarkInspector::teamsSection() {
    QList<QWidget*> rows;
    const bool editable = isEditable();
    if (m_group.teams.isEmpty())
        rows.append(inspectorText(QStringLiteral("No teams yet."), BC::Typography::body,
                                  BC::Desktop::Colors::textSecondary));
    const auto benchmark = cellBenchmark();
    const QList<TeamStatus> statuses = benchmark ? benchmark->statuses(m_group.teams) : QList<TeamStatus>();
    for (const TeamRef& team : m_group.teams) {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("club-group-team-") + team.id);
        line->setAccessibleName(team.name);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        const QString initialsText = BCAvatar::initials(team.name);
        const BCTextLabel::FontFunction initialsFont = inspectorFont(BC::Typography::caption, QFont::Bold);
        auto* initials = new ClubBenchmarkInspectorPill(initialsText, initialsFont, BC::Colors::accent,
                                                        BC::Colors::accent.withOpacity(0.12), 14);
        initials->setObjectName(QStringLiteral("club-group-team-initials"));
        initials->setWordWrap(false);
        initials->setAlignment(Qt::AlignCenter);
        layout->addWidget(initials);
        auto* words = new QBoxLayout(QBoxLayout::LeftToRight);
        layout->addLayout(words, 1);
        // The initials a circle of 28 px at the normal size, grown to hold its letters at larger
        // ones; under the accessibility sizes the badge has a line of its own below the name, so
        // that the row fits the inspector. Both again when the text size changes.
        const auto fitTextSize = [initials, initialsText, initialsFont, words] {
            const QFontMetrics initialsMetrics(initialsFont());
            const int side = std::max(
                {28, initialsMetrics.horizontalAdvance(initialsText) + 10, initialsMetrics.height() + 6});
            initials->setFixedSize(side, side);
            initials->setRadius(side / 2.0);
            words->setDirection(BCKit::accessibilitySize() ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
            words->setSpacing(BCKit::accessibilitySize() ? 2 : 10);
        };
        fitTextSize();
        BCKit::onTypeSizeChanged(line, fitTextSize);
        words->addWidget(inspectorText(team.name, BC::Typography::body, BC::Desktop::Colors::text), 1);
        for (const TeamStatus& status : statuses) {
            if (status.teamID != team.id)
                continue;
            const BCColor colour =
                std::holds_alternative<TeamStatus::Hidden>(status.state) ? BC::Desktop::Colors::textSecondary
                : std::holds_alternative<TeamStatus::Overrides>(status.state) ? BC::Colors::warning
                                                                              : BC::Colors::success;
            auto* badge = new ClubBenchmarkInspectorPill(ClubBenchmarkText::statusBadge(status.state),
                                                         inspectorFont(BC::Typography::caption, QFont::DemiBold),
                                                         colour, colour.withOpacity(0.14), 8);
            badge->setObjectName(QStringLiteral("club-group-team-badge"));
            badge->setWordWrap(false);
            badge->setContentsMargins(6, 2, 6, 2);
            words->addWidget(badge, 0, Qt::AlignLeft);
            break;
        }
        line->setContextMenuPolicy(Qt::CustomContextMenu);
        if (editable) {
            // The line takes the keyboard, so that its menu opens by keys too.
            line->setFocusPolicy(Qt::StrongFocus);
            line->setProperty("bc.focusRing", true);
            BCRowMenuBinder::install(line, [this, team](QWidget* parent) {
                auto* menu = new QMenu(parent);
                menu->addAction(literalTitle(QStringLiteral("Remove from ") + m_group.name), this,
                                [this, id = team.id] { removeTeam(id); });
                return menu;
            });
        }
        rows.append(line);
    }
    if (editable) {
        auto* add = new BCMenuButton(QStringLiteral("Add team"));
        add->setObjectName(QStringLiteral("club-group-add-team"));
        auto* menu = new QMenu(add);
        const QList<ClubBenchmarkText::TeamCandidate> candidates =
            ClubBenchmarkText::teamCandidates(m_benchmarks->list(), m_group.id);
        for (const ClubBenchmarkText::TeamCandidate& candidate : candidates) {
            QAction* action = menu->addAction(literalTitle(candidate.title), this,
                                              [this, id = candidate.teamID] { addTeam(id); });
            action->setObjectName(QStringLiteral("club-group-add-team-") + candidate.teamID);
        }
        add->setMenu(menu);
        add->setEnabled(!candidates.isEmpty());
        rows.append(add);
    }
    auto* header = inspectorText(QStringLiteral("Teams in this group"),
                                 inspectorFont(BC::Typography::callout, QFont::DemiBold),
                                 BC::Desktop::Colors::textSecondary);
    QWidget* section = inspectorSection(header, rows);
    section->setObjectName(QStringLiteral("club-benchmark-teams"));
    return section;
}
