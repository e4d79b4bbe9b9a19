#include "reports/desktop/DesktopReportDetail.h"
#include "design/BCArrangedLayout.h"
#include "design/BCBesideOrUnder.h"
#include "design/BCEnvironment.h"
#include "design/BCSeparator.h"

#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCDivider.h"
#include "design/BCFeedback.h"
#include "design/BCKeptColumn.h"
#include "design/BCSegmentedControl.h"
#include "design/BCSidewaysStrip.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "reports/ReportTasks.h"
#include "reports/desktop/DefenseZones.h"
#include "reports/desktop/DesktopReportTables.h"
#include "reports/desktop/MyReportViews.h"
#include "reports/desktop/ZoneHeatMaps.h"
#include "reports/ui/CountedMatchScoutSheet.h"
#include "reports/ui/ReportSeasonSheet.h"
#include "reports/ui/ReportSentenceBar.h"
#include "reports/ui/ReportTouchesSheet.h"
#include "scouting/library/MyReportsStore.h"

#include <QGraphicsOpacityEffect>
#include <cmath>
#include <QPointer>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Report;
using Notice = DesktopReportHeader::Notice;

namespace {

// The width of a grid's names' column; 0 without one.
double reportNamesWidth(const ReportGrid::Model& grid) {
    const std::optional<qsizetype> names = ReportGrid::namesColumn(grid);
    return names ? grid.lines.constFirst().values.at(*names).width : 0;
}

// Narrows the names of the grids in a sideways strip as far as the strip's width asks.
class ReportNamesFit : public QObject {
public:
    ReportNamesFit(BCSidewaysStrip* strip, QList<QPointer<ReportGridView>> grids,
                   QList<std::pair<ReportGrid::Model, double>> grown)
        : QObject(strip), m_strip(strip), m_grids(std::move(grids)), m_grown(std::move(grown)) {
        strip->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == m_strip->viewport())
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit() {
        const int room = m_strip->viewport()->width();
        if (room <= 0)
            return;
        // What the tables take whole, side by side as they stand (16 apart).
        double whole = -16;
        for (const auto& grown : std::as_const(m_grown))
            whole += std::ceil(ReportGrid::contentWidth(grown.first)) + 16;
        const double over = whole - room;
        for (qsizetype i = 0; i < m_grids.size() && i < m_grown.size(); ++i) {
            if (!m_grids.at(i))
                continue;
            const auto& [model, normal] = m_grown.at(i);
            const double names = reportNamesWidth(model);
            double most = names;
            if (const std::optional<qsizetype> at = ReportGrid::namesColumn(model); over > 0 && at) {
                // The columns before the names (the shirt number) and the first figure after them.
                const QList<ReportGrid::Value>& values = model.lines.constFirst().values;
                const double before = ReportGrid::widthBefore(model, *at);
                const double figure = *at + 1 < values.size() ? values.at(*at + 1).width : 0;
                // Narrowed as far as every table then fits; else until the first figure shows
                // beside them and they take no more than half the pane, where they stay kept.
                const double besideFigure = std::min(room - before - figure, room / 2.0 - before);
                most = std::max(names - over, besideFigure);
            }
            // Never narrower than the normal size gives them, nor than a third of a narrow pane.
            const double least = std::min(normal, room / 3.0);
            m_grids.at(i)->setModel(ReportGrid::withNamesAtMost(model, most, least));
        }
    }

    BCSidewaysStrip* m_strip;
    QList<QPointer<ReportGridView>> m_grids;
    QList<std::pair<ReportGrid::Model, double>> m_grown;
};

// A notice row on the warning surface.
class NoticeRow : public QWidget {
public:
    explicit NoticeRow(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(shape, BCKit::color(this, BC::Colors::warningSurface));
    }
};

// A panel on the surface with a rounded line around it.
class ReportCard : public QWidget {
public:
    explicit ReportCard(QWidget* parent) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(14, 14, 14, 14);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        ReportGrid::strokeCard(painter, this, ReportGrid::fillCard(painter, this, BC::Colors::surface));
    }
};

BCTextLabel* plainLabel(const QString& text, BCTextLabel::FontFunction font, BCColor color, QWidget* parent) {
    auto* label = new BCTextLabel(text, std::move(font), color, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QWidget* progressView(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    auto* busy = new QProgressBar(page);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedWidth(160);
    busy->setAccessibleName(QString::fromUtf8("Loading…"));
    layout->addStretch(1);
    layout->addWidget(busy, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

} // namespace

QString DesktopReportDetail::nameTitle(Sentence::Group group) {
    switch (group) {
    case Sentence::Group::player: return QStringLiteral("Player");
    case Sentence::Group::match: return QStringLiteral("Match");
    case Sentence::Group::set: return QStringLiteral("Set");
    case Sentence::Group::startZone:
    case Sentence::Group::endZone: return QStringLiteral("Zone");
    case Sentence::Group::rotation: return QStringLiteral("Rotation");
    }
    return QStringLiteral("Player");
}

QString DesktopReportDetail::failureTitle(Kind kind) {
    return QStringLiteral("The ") + title(kind).toLower() + QString::fromUtf8(" report couldn’t load");
}

DesktopReportDetail::Model DesktopReportDetail::compute(const ReportStore& reports) {
    Model model;
    const Kind kind = reports.kind();
    const std::optional<Frame> frame = reports.frame();
    if (!frame) {
        if (const auto error = reports.error()) {
            model.state = State::failure;
            model.failureTitle = failureTitle(kind);
            model.failureText = *error;
        }
        return model;
    }
    model.state = State::frame;
    model.dimmed = reports.loading();
    model.title = DesktopReportHeader::title(kind, *frame, reports.selectedMatch());
    model.subtitle = DesktopReportHeader::subtitle(*frame);
    model.sets = DesktopReportHeader::setChoices(*frame);
    model.shownSet = reports.setNumber().value_or(0);
    model.notices = DesktopReportHeader::notices(*frame);

    const Sentence sentence = reports.sentence();
    const bool skillKind = kind == Kind::serve || kind == Kind::reception || kind == Kind::attack;
    if (kind == Kind::boxScore) {
        if (const auto box = reports.boxScore(); box && !box->players.isEmpty()) {
            model.table = Table::boxScore;
            model.grids = {DesktopBoxScore::grid(*box)};
        }
    } else if (kind == Kind::pointDifferential) {
        if (const auto points = reports.pointDifferential(); points && !points->columns.isEmpty()) {
            model.table = Table::pointDifferential;
            model.grids = {DesktopPointDifferential::sources(*points), DesktopPointDifferential::players(*points)};
        }
    } else if (kind == Kind::sideOut) {
        if (const auto sideOut = reports.sideOut(); sideOut && sideOut->total.received + sideOut->total.served > 0) {
            model.table = Table::sideOut;
            model.grids = {DesktopSideOutGrid::grid(*sideOut)};
        }
    } else if (kind == Kind::defense) {
        if (const auto defense = reports.defense(); defense && defense->total.attacks > 0) {
            model.table = Table::defense;
            model.defense = defense;
        }
    } else if (skillKind && !sentence.isPlain()) {
        if (const auto report = reports.sentenceReport(); report && !report->rows.isEmpty()) {
            model.table = Table::sentence;
            ReportGrid::Model grid =
                DesktopSkillGrid::grid(kind, report->rows, report->total, nameTitle(sentence.groupBy));
            grid.identifier = QStringLiteral("sentenceReport");
            // The numbers of a sentence report open nothing.
            for (auto& line : grid.lines)
                for (auto& value : line.values)
                    value.cell.reset();
            model.grids = {grid};
            model.zoneMap = reports.showsZoneMap();
            if (sentence.groupBy == Sentence::Group::player)
                for (const auto& row : report->rows)
                    model.zonePlayers.append(Cell::Person(row));
        }
    } else if (skillKind) {
        if (const auto report = reports.skillReport(); report && !report->players.isEmpty()) {
            model.table = Table::skill;
            model.grids = {DesktopSkillGrid::grid(report->skill, report->players, report->total, QStringLiteral("Player"))};
            model.zoneMap = reports.showsZoneMap();
            for (const auto& player : report->players)
                model.zonePlayers.append(Cell::Person(player));
        }
    }
    if (model.table == Table::empty) {
        model.emptyTitle = DesktopReportHeader::emptyTitle(*frame);
        model.emptyText = DesktopReportHeader::explanation(*frame);
        model.emptySymbol = systemImage(kind);
    }
    return model;
}

DesktopReportDetail::DesktopReportDetail(std::shared_ptr<ReportStore> reports, std::shared_ptr<MyReportsStore> mine,
                                         std::optional<MyReport> saved, std::optional<MyReport> fromCoach,
                                         std::function<void(const MyReport&)> onSaved, AppStore* store,
                                         QWidget* parent)
    : QWidget(parent), m_reports(std::move(reports)), m_mine(std::move(mine)), m_saved(std::move(saved)),
      m_fromCoach(std::move(fromCoach)), m_onSaved(std::move(onSaved)),
      m_render(this, [this] { return compute(*m_reports); }, [this](const Model& model) { apply(model); }),
      m_choosingSheet(this, QBindable<std::optional<Match>>(&m_choosing),
                      [this](const Match& match) { return new CountedMatchScoutSheet(m_reports, match); }),
      m_seasonSheet(this, QBindable<bool>(&m_editingSeason), [this] { return new ReportSeasonSheet(m_reports); }),
      m_touchesSheet(this, QBindable<std::optional<Cell>>(&m_openCell), [this](const Cell& cell) {
          QPointer<DesktopReportDetail> self(this);
          return new ReportTouchesSheet(m_reports, cell, [self](const VideoReview& review) {
              if (self)
                  emit self->destinationRequested(QStringLiteral("videoReview"), review.id);
          });
      }) {
    setObjectName(QStringLiteral("reportDetail"));
    // The notices are built again once a scout is chosen, every button named alike: the keyboard
    // goes back to the same match's button while it is there, else to the first control here,
    // never to another match's button.
    m_choosingSheet.setFocusStandIn([this]() -> QWidget* {
        QWidget* first = nullptr;
        for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
            if (!isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) ||
                w->focusProxy())
                continue;
            if (w->objectName() == QLatin1String("reportNoticeChoose") &&
                w->property("reportNoticeEvent").toString() == m_choseForEvent)
                return w;
            if (!first)
                first = w;
        }
        return first;
    });
    // The tables are drawn at the text size they were built for: a change builds the body again.
    BCKit::onTypeSizeChanged(this, [this] {
        if (!m_shownBody)
            return;
        Model again = *m_shownBody;
        again.dimmed = m_body && m_body->property("dimmed").toBool();
        m_shownBody.reset();
        apply(again);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    if (m_fromCoach) {
        auto* note = new QHBoxLayout;
        note->setContentsMargins(20, 12, 20, 0);
        note->addWidget(CoachNote::make(*m_fromCoach, this));
        layout->addLayout(note);
    }
    m_bar = new ReportSentenceBar(m_reports, [this] { editSeason(); }, this);
    if (store) {
        m_saveMenu = new SaveMyReportMenu(*store, m_reports, m_mine, m_saved, m_onSaved, this);
        m_saveMenu->setContentsMargins(0, 10, 0, 0);
    }
    auto* top = new BCBesideOrUnder(m_bar, m_saveMenu, 12);
    top->setContentsMargins(20, 8, 20, 8);
    layout->addLayout(top);
    layout->addWidget(new BCDivider(this));

    m_states = new QStackedWidget(this);
    m_progress = progressView(m_states);
    m_progress->setObjectName(QStringLiteral("reportProgress"));
    m_failurePage = new QWidget(m_states);
    new QVBoxLayout(m_failurePage);
    m_scroll = new QScrollArea(m_states);
    m_scroll->setObjectName(QStringLiteral("reportBody"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_states->addWidget(m_progress);
    m_states->addWidget(m_failurePage);
    m_states->addWidget(m_scroll);
    layout->addWidget(m_states, 1);
}

DesktopReportDetail::~DesktopReportDetail() = default;

void DesktopReportDetail::apply(const Model& model) {
    switch (model.state) {
    case State::progress:
        m_states->setCurrentWidget(m_progress);
        return;
    case State::failure: {
        if (!m_failure || m_failure->property("text").toString() != model.failureText) {
            delete m_failure;
            auto* retry = new BCButton(QStringLiteral("Try Again"), QString(), BCButton::Variant::secondary,
                                       BCButton::Size::medium, false, false, [this] { this->retry(); });
            retry->setObjectName(QStringLiteral("reportRetry"));
            m_failure = new BCEmptyState(model.failureTitle, model.failureText, QStringLiteral("wifi.exclamationmark"),
                                         retry, m_failurePage);
            m_failure->setObjectName(QStringLiteral("reportFailure"));
            m_failure->setProperty("text", model.failureText);
            m_failurePage->layout()->addWidget(m_failure);
        }
        m_states->setCurrentWidget(m_failurePage);
        return;
    }
    case State::frame:
        break;
    }
    Model body = model;
    body.dimmed = false;
    if (!m_shownBody || *m_shownBody != body) {
        rebuildBody(model);
        m_shownBody = body;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_body->graphicsEffect());
    if (model.dimmed) {
        if (!effect) {
            effect = new QGraphicsOpacityEffect(m_body);
            effect->setOpacity(0.6);
            m_body->setGraphicsEffect(effect);
        }
    } else if (effect) {
        m_body->setGraphicsEffect(nullptr);
    }
    m_body->setProperty("dimmed", model.dimmed);
    m_states->setCurrentWidget(m_scroll);
}

void DesktopReportDetail::rebuildBody(const Model& model) {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("reportBodyContent"));
    auto* column = new QVBoxLayout(body);
    // Narrower margins at the accessibility sizes, where the pane holds a word or two a line
    // and the title's last word keeps its " ·" beside it.
    const int margin = BCEnvironment::instance().isAccessibilitySize() ? 16 : 20;
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(14);

    // Header: title over subtitle, then the set picker.
    auto* header = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = plainLabel(
        BCSeparator::kept(model.title), [] { return BC::Typography::title2(); }, BC::Desktop::Colors::text,
        body);
    title->setObjectName(QStringLiteral("reportTitle"));
    title->setFontAdjustment([](QFont& font) { font.setWeight(QFont::Bold); });
    auto* subtitle = plainLabel(model.subtitle, [] { return BC::Typography::callout(); },
                                BC::Desktop::Colors::textSecondary, body);
    subtitle->setObjectName(QStringLiteral("reportSubtitle"));
    texts->addWidget(title);
    texts->addWidget(subtitle);
    header->addLayout(texts);
    header->addStretch(1);
    if (!model.sets.isEmpty()) {
        QList<qint64> values;
        for (const auto& choice : model.sets)
            values.append(choice.value);
        const QList<DesktopReportHeader::SetChoice> sets = model.sets;
        auto* picker = BCSegmentedControl::create<qint64>(
            QStringLiteral("Set"), values, model.shownSet,
            [sets](const qint64& value) {
                for (const auto& choice : sets)
                    if (choice.value == value)
                        return choice.title;
                return QString::number(value);
            },
            body);
        picker->setObjectName(QStringLiteral("reportSet"));
        picker->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(picker, &BCSegmentedControl::selectionChanged, this,
                [this](const QVariant& value) { chooseSet(value.value<qint64>()); });
        header->addWidget(picker, 0, Qt::AlignTop);
    }
    column->addLayout(header);

    // Notices.
    for (const Notice& notice : model.notices) {
        auto* row = new NoticeRow(body);
        row->setObjectName(QStringLiteral("reportNotice"));
        auto* says = new QWidget(row);
        auto* line = new QHBoxLayout(says);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        line->addWidget(new BCSymbolLabel(notice.symbol, [] { return BC::Typography::callout(); }, BC::Colors::warning, says));
        auto* text = plainLabel(notice.text, [] { return BC::Typography::callout(); }, BC::Desktop::Colors::text, says);
        text->setWordWrap(true);
        line->addWidget(text, 1);
        BCButton* button = nullptr;
        if (notice.button) {
            const Match match = notice.match;
            button = new BCButton(*notice.button, QString(), BCButton::Variant::secondary, BCButton::Size::small,
                                  false, false, [this, match] { choose(match); }, row);
            button->setObjectName(QStringLiteral("reportNoticeChoose"));
            button->setAccessibleName(QStringLiteral("Choose this match"));
            button->setProperty("reportNoticeEvent", match.eventId);
        }
        // The button goes under the text where the text would keep less than a short line.
        auto* arranged = new BCBesideOrUnder(says, button, 10, [] { return BC::Typography::callout().pixelSize() * 22; }, true);
        arranged->setContentsMargins(14, 8, 14, 8);
        row->setLayout(arranged);
        column->addWidget(row);
    }

    // The table of the kind, or the empty state.
    if (model.table == Table::empty) {
        auto* empty = new BCEmptyState(model.emptyTitle, model.emptyText, model.emptySymbol, nullptr, body);
        empty->setObjectName(QStringLiteral("reportEmpty"));
        column->addSpacing(40 - 14);
        column->addWidget(empty);
    } else if (model.table == Table::defense && model.defense) {
        auto* card = new ReportCard(body);
        card->setMaximumWidth(820);
        card->layout()->addWidget(new DefenseZonesView(*model.defense, true, [this](const Cell& cell) { open(cell); }, card));
        column->addWidget(card, 0, Qt::AlignLeft);
    } else if (!model.grids.isEmpty()) {
        auto* tablesHost = new QWidget;
        auto* tables = new QHBoxLayout(tablesHost);
        tables->setContentsMargins(0, 0, 0, 0);
        tables->setSpacing(16);
        const bool opens = model.table != Table::sentence;
        // The tables in the order they stand, from the leading edge.
        QList<QPointer<ReportGridView>> grids;
        QList<std::pair<ReportGrid::Model, double>> grown; // each at the text size, with its names' normal width
        for (const ReportGrid::Model& grid : model.grids) {
            grown.append({ReportGrid::scaledToText(grid, BC::scaled(1)), reportNamesWidth(grid)});
            auto* view = new ReportGridView(grown.last().first, opens ? ReportGridView::OpenCell([this](const Cell& cell) { open(cell); })
                                                        : ReportGridView::OpenCell(),
                                            tablesHost);
            tables->addWidget(view, 0, Qt::AlignTop);
            grids.append(view);
        }
        tables->addStretch(1);
        // Tables wider than the pane scroll sideways within it, so the header and the notices
        // above them keep the pane's width and stay whole.
        auto* strip = new BCSidewaysStrip(tablesHost, body);
        strip->setObjectName(QStringLiteral("reportTables"));
        // The grids draw their columns from the left in either direction (names first, then the
        // figures): the band of tables reads from the left too, so that it opens on the names and
        // keeps them at the edge they start from as the figures scroll.
        strip->setLayoutDirection(Qt::LeftToRight);
        // Where the tables are wider than the pane, their names give up room (elided, down to
        // their width at the normal text size, and no further than half the pane) so that
        // figures stand beside them and the names stay kept as the figures scroll.
        new ReportNamesFit(strip, grids, std::move(grown));
        // Each table keeps its names (up to its first leading-aligned column: the shirt number
        // and the name) in place as its numbers scroll; of tables side by side (the point
        // differential's sources and players) the one at the leading edge keeps its own, the
        // next pushing them out as it arrives, so no table's rows stand beside another's names.
        BCKeptColumn::keepEach(strip, [grids]() {
            QList<BCKeptColumn::Part> parts;
            for (const QPointer<ReportGridView>& grid : grids) {
                if (!grid || grid->model().lines.isEmpty())
                    continue;
                const int name = int(ReportGrid::namesColumn(grid->model()).value_or(0));
                // The first table's from the content's start, as the pane shows it unscrolled.
                const int start = parts.isEmpty() ? 0 : grid->x();
                parts.append({start, grid->x() + int(std::ceil(grid->valueRect(0, name).right())) - start});
            }
            return parts;
        });
        column->addWidget(strip);
        if (model.table == Table::sideOut) {
            auto* footnote = plainLabel(QString::fromUtf8(DesktopSideOutGrid::footnote),
                                        [] { return BC::Typography::caption(); }, BC::Desktop::Colors::textSecondary, body);
            footnote->setObjectName(QStringLiteral("sideOutFootnote"));
            footnote->setWordWrap(true);
            footnote->setMaximumWidth(560);
            column->addWidget(footnote);
        }
        if (model.zoneMap) {
            auto* card = new ReportCard(body);
            card->setMaximumWidth(720);
            card->layout()->addWidget(new ZoneHeatMaps(m_reports, model.zonePlayers, true,
                                                       [this](const Cell& cell) { open(cell); }, card));
            column->addWidget(card, 0, Qt::AlignLeft);
        }
    }
    column->addStretch(1);

    QWidget* old = m_scroll->takeWidget();
    m_scroll->setWidget(body);
    m_body = body;
    if (old)
        old->deleteLater();
}

void DesktopReportDetail::open(const Cell& cell) {
    m_openCell = cell;
}

void DesktopReportDetail::choose(const Match& match) {
    m_choseForEvent = match.eventId;
    m_choosing = match;
}

void DesktopReportDetail::chooseSet(qint64 number) {
    if (m_reports->scope().isSeason())
        return;
    m_reports->setSetNumber(number == 0 ? std::nullopt : std::optional<qint64>(number));
    reloadReport(m_reports);
}

void DesktopReportDetail::editSeason() {
    m_editingSeason = true;
}

void DesktopReportDetail::retry() {
    reloadReport(m_reports);
}
