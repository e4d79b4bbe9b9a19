/*
 * Builds a coach's setup page for player cards and turns its gestures into store calls. The
 * render's first function gathers a Model from the stores and the page's own properties, and the
 * second hands it to apply, which fills the table, the add menu, the settings form and the
 * inspector. Edits don't write to the controls: they run as coroutines against the card store, and
 * the controls go back to the stored value until the store's answer brings a new Model. Two keyed
 * tasks load the Targets and the previewed card into stores of their own. Row ids live in the
 * table's column 1.
 */
#include "playercards/desktop/DesktopPlayerCardSetup.h"

#include "design/BCMenuButton.h"
#include "design/BCCheckBox.h"
#include "base/async/WaitUntil.h"
#include "design/BCClashQuestion.h"
#include "design/BCRowMenuBinder.h"
#include "design/BCAlert.h"
#include "design/BCComponentKit.h"
#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "design/BCFormLayout.h"
#include "design/BCIcon.h"
#include "design/BCSegmentedControl.h"
#include "design/BCSideArea.h"
#include "design/BCStacking.h"
#include "design/BCSymbolLabel.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/BenchmarkViewText.h"
#include "playercards/desktop/DesktopBenchmarkSheets.h"
#include "playercards/desktop/DesktopBenchmarkTargetsView.h"
#include "playercards/desktop/DesktopCardsSupport.h"
#include "playercards/desktop/DesktopTestDaySheet.h"
#include "playercards/services/PlayerCardStore.h"
#include "playercards/services/PlayerCardTargetStore.h"
#include "design/BCWordFlow.h"
#include "store/AppStore.h"
#include "design/BCComboBox.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

using namespace PlayerCards;

namespace cardsetup {

// The height at the normal text size, with 26 px rows and an 18 px header. Five rows give 130 + 18
// + 16 = 164; no rows give 34, raised to 140; twenty rows give 554, cut to 440.
int tableHeight(qsizetype count) {
    return tableHeight(int(26 * count), 26, 18);
}

// Adds 16 px to the rows and the header, then holds the sum between 140 and 440 px. Both bounds
// grow with the row height, measured against 26 px: rows of 39 px give a factor of 1.5 and so
// bounds of 210 and 660. Past the upper bound the table scrolls within itself.
int tableHeight(int rowsHeight, int rowHeight, int headerHeight) {
    const double grown = double(rowHeight) / 26.0;
    return std::clamp(rowsHeight + headerHeight + 16, int(140 * grown), int(440 * grown));
}

// One inherited Benchmark is enough to choose the club text, even among many of the team's own.
// The empty list is tested first, because any_of answers false for it and it would otherwise get
// the double-click hint.
QString footerHint(const QList<Benchmark>& benchmarks) {
    if (benchmarks.isEmpty())
        return QStringLiteral("Add Benchmarks from the catalog or create your own.");
    if (std::any_of(benchmarks.begin(), benchmarks.end(), [](const Benchmark& b) { return b.isInherited(); }))
        return QStringLiteral("Club Benchmarks come from your club group; double-click one to set your team’s values, "
                              "or hide it from its menu.");
    return QStringLiteral("Double-click a Benchmark to edit it. Move or archive it from its menu.");
}

// Members of another role or status are left out. The sort goes by the displayed name in the
// locale's order, and being stable it keeps two players of the same name in roster order, so the
// list and its first entry don't shift between renders.
QList<TeamMember> previewPlayers(const QList<TeamMember>& roster) {
    QList<TeamMember> players;
    for (const TeamMember& m : roster)
        if (m.role == u"PLAYER" && m.status == u"ACTIVE")
            players.append(m);
    QCollator collator;
    std::stable_sort(players.begin(), players.end(), [&](const TeamMember& a, const TeamMember& b) {
        return collator.compare(testdaysheet::displayName(a), testdaysheet::displayName(b)) < 0;
    });
    return players;
}

// Resolves the choice afresh against the current players, so an id that has left the list falls
// back to the first player instead of leaving the preview without a member. The result is empty
// only when there are no players.
std::optional<TeamMember> previewMember(const QList<TeamMember>& players, const std::optional<QString>& chosen) {
    if (players.isEmpty())
        return std::nullopt;
    if (chosen)
        for (const TeamMember& m : players)
            if (m.userId == *chosen)
                return m;
    return players.first();
}

// Works on a copy, so the held settings stay as they are. Where none are held yet, the change is
// made to the defaults: the first colourway, scores shown and no third value. A change that
// touches one field carries the others along unaltered.
Settings settingsWith(const std::optional<Settings>& held, const std::function<void(Settings&)>& change) {
    Settings settings = held.value_or(Settings{PlayerCardColourway::all().first().id, true, std::nullopt});
    change(settings);
    return settings;
}

// One gives "1 more Target", three give "3 more Targets". Zero would read "0 more Targets", but
// fillTable asks for the text from a count of one up.
QString overrideCountText(qsizetype count) {
    return count == 1 ? QStringLiteral("1 more Target") : QString::number(count) + QStringLiteral(" more Targets");
}

} // namespace cardsetup

namespace {

// A colourway's swatch: its gradient, a foil half-ring, and a ring while chosen.
class ColourwaySwatch : public QPushButton {
public:
    // Being checkable, the button flips its own state on a click before the page hears of it;
    // chooseColourway puts the stored state back afterwards. Tab focus alone means a click doesn't
    // take the keyboard focus from another control.
    explicit ColourwaySwatch(PlayerCardColourway colourway) : m_colourway(std::move(colourway)) {
        setFixedSize(34, 34);
        setFlat(true);
        setCheckable(true);
        setToolTip(m_colourway.name);
        setAccessibleName(m_colourway.name);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 26 px circle sits in the middle of the 34 px button, with its centre at (17, 17) and
        // 4 px left free on each side.
        const QRectF face(4, 4, 26, 26);
        QLinearGradient fill(face.topLeft(), face.bottomLeft());
        fill.setColorAt(0, m_colourway.lift);
        fill.setColorAt(1, m_colourway.ground);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(face);
        p.save();
        p.translate(face.center());
        p.rotate(-45);
        p.setPen(QPen(m_colourway.foil, 2));
        p.setBrush(Qt::NoBrush);
        const QRectF inner(-5, -5, 10, 10);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
        // Starting at 180 and sweeping 180 more draws the lower half of the ring, and the turn of
        // -45 degrees moves that half to the lower right. The rectangle is centred on zero because
        // the painter was moved to the middle of the face first; turned before that move, the arc
        // would land elsewhere.
        p.drawArc(inner, 180 * 16, 180 * 16);
        p.restore();
        if (isChecked()) {
            p.setPen(QPen(BC::Colors::accent.resolve(BCColorScheme::light), 2));
            p.drawEllipse(QRectF(1, 1, 32, 32));
        }
    }

private:
    PlayerCardColourway m_colourway;
};

// The text can be as short as "+2", so the tooltip explains it on hover and the spoken text stands
// in for it with a screen reader. Wrapping is off because the capsule shares a table cell with
// other content and must stay on one line. The callers put the label into a cell's layout, which
// gives it its parent.
QWidget* setupCapsule(const QString& text, const QString& tooltip, const QString& spoken) {
    auto* label = desktopcards::plainLabel(text, [] {
        QFont f = BC::Typography::caption();
        f.setWeight(QFont::DemiBold);
        return f;
    }, BC::Desktop::Colors::textSecondary);
    label->setWordWrap(false);
    label->setContentsMargins(4, 0, 4, 0);
    label->setToolTip(tooltip);
    label->setAccessibleName(spoken);
    label->setStyleSheet(QStringLiteral("border-radius: 7px; background: rgba(0,0,0,18);"));
    return label;
}

// The inspector: 380 wide where it has the room, wider only where its contents ask more.
class InspectorPage : public QWidget {
public:
    // The hint is the larger of 380 and the least width of the contents: a minimum of 300 gives
    // 380, a minimum of 420 gives 420. fitColumns measures with the minimum, not with this hint,
    // so the page can stay side by side below 380.
    QSize sizeHint() const override {
        QSize hint = QWidget::sizeHint();
        hint.setWidth(std::max(380, minimumSizeHint().width()));
        return hint;
    }
};

// The fallback covers both cases without a name: layers that haven't loaded and layers that have
// no club group. Callers pass a wording that fits their own sentence.
QString groupNameOr(const std::optional<TeamClubBenchmarks>& layers, const QString& fallback) {
    if (layers && layers->clubGroup)
        return layers->clubGroup->name;
    return fallback;
}

} // namespace

DesktopPlayerCardSetup::DesktopPlayerCardSetup(AppStore& store, PlayerCardStore* cards, DesktopCardArtFactory art,
                                               DesktopPlayerCardCrestRow::Chooser chooser, QWidget* parent)
    : QWidget(parent), m_store(store), m_cards(cards), m_art(std::move(art)), m_tasks(new BCViewTasks(this)),
      m_render(this,
               [this] {
                   // The number read next is thrown away; the read itself ties the Model to it.
                   // The Target store and the preview store are swapped by the two tasks, which
                   // raise the number after each swap so that the Model is gathered again with the
                   // new store.
                   Model model;
                   (void)m_generation.value();
                   // Without a card store the page shows a default Model: no Benchmarks, no
                   // settings and so a disabled settings form.
                   if (!m_cards)
                       return model;
                   model.benchmarks = m_cards->benchmarks();
                   model.catalog = m_cards->catalog();
                   model.clubLayers = m_cards->clubLayers();
                   model.error = m_cards->error();
                   model.settings = m_cards->settings();
                   model.coach = m_store.isCoach();
                   model.targets = m_targets;
                   if (m_targets)
                       model.overrides = m_targets->overrides();
                   model.selection = m_selection.value();
                   model.inspector = m_inspector.value();
                   model.players = cardsetup::previewPlayers(m_store.teamMembers());
                   // Taken from the filtered players, not from the whole roster, so the previewed
                   // member is one that the preview picker lists.
                   model.previewed = cardsetup::previewMember(model.players, m_previewPlayerID.value());
                   // A card carries its member's user id; the preview loads and matches by it.
                   if (m_previewCards && model.previewed)
                       model.previewCard = m_previewCards->cardFor(model.previewed->userId);
                   const auto team = m_store.activeTeam();
                   model.teamName = team ? team->name : QStringLiteral("Team");
                   return model;
               },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("player-card-setup"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Left column: the Benchmarks, then the card settings.
    m_outer = outer;
    m_leftScroll = new QScrollArea;
    m_leftScroll->setWidgetResizable(true);
    m_leftScroll->setFrameShape(QFrame::NoFrame);
    auto* column = new QWidget;
    auto* left = new QVBoxLayout(column);
    // The settings' sides are their blocks' own: the inspector under them (a narrow pane)
    // brings its own.
    left->setContentsMargins(0, 24, 0, 24);
    left->setSpacing(20);
    m_left = left;
    m_leftScroll->setWidget(column);
    // The settings take the spare width through the stretch of 1; the inspector is added without a
    // stretch and stays near its hint.
    outer->addWidget(m_leftScroll, 1);

    auto* benchmarks = new QVBoxLayout;
    benchmarks->setSpacing(10);
    benchmarks->setContentsMargins(24, 0, 24, 0);
    m_benchmarksBlock = benchmarks;
    // The button goes under the title at the accessibility sizes.
    auto* header = new QHBoxLayout;
    BCKit::stackAtAccessibilitySizes(header, this, 6, 8);
    header->addWidget(desktopcards::plainLabel(QStringLiteral("Benchmarks"), [] {
        QFont f = BC::Typography::title3();
        f.setWeight(QFont::DemiBold);
        return f;
    }, BC::Desktop::Colors::text), 1);
    // The button keeps this one QMenu for its whole life. fillAddMenu replaces the entries and not
    // the menu, so a pointer from addBenchmarkMenu stays good across renders.
    m_add = new BCMenuButton(QStringLiteral("Add Benchmark"));
    m_add->setObjectName(QStringLiteral("player-card-add-benchmark"));
    m_add->setMenu(new QMenu(m_add));
    header->addWidget(m_add, 0, Qt::AlignLeft);
    benchmarks->addLayout(header);
    benchmarks->addWidget(desktopcards::plainLabel(
        QStringLiteral("What your players are tested on. Targets fill a bar on the card; Home Challenges count once you "
                       "confirm them."),
        [] { return BC::Typography::callout(); }, BC::Desktop::Colors::textSecondary));
    m_storeError = desktopcards::plainLabel(QString(), [] { return BC::Typography::body(); },
                                            BC::Desktop::Colors::textSecondary);
    m_storeError->setObjectName(QStringLiteral("player-card-benchmarks-error"));
    benchmarks->addWidget(m_storeError);
    m_table = new QTableWidget(0, 6);
    m_table->setObjectName(QStringLiteral("player-card-benchmarks"));
    m_table->setAccessibleName(QStringLiteral("Benchmarks"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("On card"), QStringLiteral("Benchmark"), QStringLiteral("Section"),
                                        QStringLiteral("Better"), QStringLiteral("Target"), QStringLiteral("Recorded")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(26);
    const int widths[] = {52, 200, 90, 56, 86, 140};
    for (int c = 0; c < 6; ++c)
        m_table->horizontalHeader()->resizeSection(c, widths[c]);
    // The normal size's widths and 26 px rows, grown to what the header, the texts and the
    // cells' widgets need at larger text sizes.
    BCDesktopTable::Options tableOptions;
    tableOptions.rowPadding = 8;
    tableOptions.minimumRowHeight = 26;
    tableOptions.fitRowsToContents = true;
    for (int c = 0; c < 6; ++c)
        tableOptions.contentColumns.append({c, widths[c]});
    // Column 1's item also carries the Benchmark's id under Qt::UserRole. Selection, activation,
    // the row menu and the reselection in fillTable read it from there, so moving the name to
    // another column means changing all of them.
    tableOptions.idColumn = 1;
    // Where the columns outgrow the pane, they scroll sideways beside the switch and the name.
    tableOptions.keptColumns = 2;
    // Narrow, a benchmark's section, direction, target and source stand under its name.
    tableOptions.narrowFolds = {{2, 1}, {3, 1}, {4, 1}, {5, 1}};
    BCDesktopTable::install(m_table, tableOptions);
    // The rows refit to a new text size once the cells' widgets have their new fonts.
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, [this] {
        QMetaObject::invokeMethod(this, [this] { fitTableHeight(); }, Qt::QueuedConnection);
    });
    // fillTable clears and selects rows itself, and those changes arrive here too. Without the
    // m_filling check its clearSelection would be taken for the coach deselecting the row, which
    // would drop the selection and send the inspector back to the preview.
    connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] {
        if (m_filling)
            return;
        const auto rows = m_table->selectionModel()->selectedRows();
        QTableWidgetItem* item = rows.isEmpty() ? nullptr : m_table->item(rows.first().row(), 1);
        select(item ? std::optional<QString>(item->data(Qt::UserRole).toString()) : std::nullopt);
    });
    // A double-click and Return on the current row give one answer (the view's activation).
    connect(m_table, &QTableWidget::activated, this, [this](const QModelIndex& index) {
        if (QTableWidgetItem* item = m_table->item(index.row(), 1))
            activate(item->data(Qt::UserRole).toString());
    });
    // A row without an item in column 1 gives an empty list, for which contextMenuFor returns a
    // menu without entries.
    BCRowMenuBinder::install(m_table, [this](const QModelIndex& index, QWidget*) {
        QList<QString> ids;
        if (QTableWidgetItem* item = m_table->item(index.row(), 1))
            ids << item->data(Qt::UserRole).toString();
        return contextMenuFor(ids, this);
    });
    benchmarks->addWidget(m_table);
    m_footer = desktopcards::plainLabel(QString(), [] { return BC::Typography::caption(); },
                                        BC::Desktop::Colors::textSecondary);
    m_footer->setObjectName(QStringLiteral("player-card-benchmarks-footer"));
    benchmarks->addWidget(m_footer);
    left->addLayout(benchmarks);

    // The card settings.
    auto* card = new QVBoxLayout;
    card->setSpacing(10);
    card->setContentsMargins(24, 0, 24, 0);
    m_cardBlock = card;
    card->addWidget(desktopcards::plainLabel(QStringLiteral("Card"), [] {
        QFont f = BC::Typography::title3();
        f.setWeight(QFont::DemiBold);
        return f;
    }, BC::Desktop::Colors::text));
    m_settingsForm = new QWidget;
    m_settingsForm->setObjectName(QStringLiteral("player-card-settings"));
    auto* form = new BCFormLayout(m_settingsForm);
    // The swatches and the colourway's name flow onto a further line where the field is narrow.
    auto* swatchHost = new QWidget;
    auto* swatchRow = new BCWordFlow(10, swatchHost);
    // The swatches are appended in the order of PlayerCardColourway::all(). apply and
    // chooseColourway find a swatch's colourway by its position in that list, so the two orders
    // must stay the same; leaving out or sorting a swatch here would mark the wrong one.
    for (const PlayerCardColourway& colourway : PlayerCardColourway::all()) {
        auto* swatch = new ColourwaySwatch(colourway);
        const QString id = colourway.id;
        connect(swatch, &QPushButton::clicked, this, [this, id] { chooseColourway(id); });
        swatchRow->addWidget(swatch);
        m_swatches.append(swatch);
    }
    m_colourwayName = desktopcards::plainLabel(QString(), [] { return BC::Typography::body(); },
                                               BC::Desktop::Colors::textSecondary);
    m_colourwayName->setWordWrap(false);
    swatchRow->addWidget(m_colourwayName);
    form->addRow(QStringLiteral("Colourway"), swatchHost);
    // A guarded pointer, because the crest row's callback and both tasks below can run after the
    // page has been deleted. Each of them tests it before touching a member.
    QPointer<DesktopPlayerCardSetup> self(this);
    const auto team = m_store.activeTeam();
    m_crest = new DesktopPlayerCardCrestRow(m_store, m_cards, team ? team->name : QStringLiteral("Team"),
                                            [self](const QString& message) {
                                                if (self)
                                                    self->showError(message);
                                            },
                                            std::move(chooser));
    form->addRow(QStringLiteral("Crest"), m_crest);
    // The box and its title beside it, which wraps where the form is narrower than the line
    // (a check box's own title never wraps); a click on the title toggles the box.
    const QString scoresTitle = QStringLiteral("Show Overall (OVR) and section scores");
    m_scores = new BCCheckBox;
    m_scores->setObjectName(QStringLiteral("player-card-show-scores"));
    m_scores->setAccessibleName(scoresTitle);
    // The clicked signal comes from the user or from click(), but not from setChecked. apply can
    // therefore set the box to the stored value without starting a save, which a connection to
    // toggled would do.
    connect(m_scores, &QCheckBox::clicked, this, [this](bool on) { setShowScores(on); });
    auto* scoresRow = new QWidget;
    auto* scoresLine = new QHBoxLayout(scoresRow);
    scoresLine->setContentsMargins(0, 0, 0, 0);
    scoresLine->setSpacing(6);
    scoresLine->addWidget(m_scores, 0, Qt::AlignTop);
    m_scoresTitle = desktopcards::plainLabel(scoresTitle, [] { return BC::Typography::body(); }, BC::Desktop::Colors::text);
    m_scoresTitle->setObjectName(QStringLiteral("player-card-show-scores-title"));
    // A label has no click of its own, so the page watches the title's mouse events and passes a
    // click on to the box in eventFilter.
    m_scoresTitle->installEventFilter(this);
    scoresLine->addWidget(m_scoresTitle, 1);
    form->addRow(scoresRow);
    // Collects the four labels of the two fact rows as they are made, so that arrangeForm can turn
    // their alignment when the text size changes.
    QList<BCTextLabel*> facts;
    const auto twoLines = [&facts](const QString& first, const QString& second) {
        auto* box = new QWidget;
        auto* lines = new QVBoxLayout(box);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        auto* a = desktopcards::plainLabel(first, [] { return BC::Typography::body(); }, BC::Desktop::Colors::text);
        auto* b = desktopcards::plainLabel(second, [] { return BC::Typography::body(); }, BC::Desktop::Colors::textSecondary);
        a->setAlignment(Qt::AlignRight);
        b->setAlignment(Qt::AlignRight);
        facts << a << b;
        lines->addWidget(a);
        lines->addWidget(b);
        return box;
    };
    form->addRow(QStringLiteral("Tiers"), twoLines(QStringLiteral("Gold from 6, Silver from 3 Benchmarks up since the last "
                                                                  "Test Day"),
                                                   QStringLiteral("Every player starts on Bronze.")));
    form->addRow(QStringLiteral("Who sees a card"),
                 twoLines(QStringLiteral("The player and the Team’s Coaches"),
                          QStringLiteral("Players choose to share it and to show on team boards.")));
    // At the accessibility sizes every field goes under its label, the facts read from the
    // leading edge there; at the others a field goes under its label only where the two do not
    // fit side by side.
    const QPointer<QFormLayout> guardedForm(form);
    const auto arrangeForm = [guardedForm, facts] {
        if (!guardedForm)
            return;
        const bool large = BCEnvironment::instance().isAccessibilitySize();
        guardedForm->setRowWrapPolicy(large ? QFormLayout::WrapAllRows : QFormLayout::WrapLongRows);
        for (BCTextLabel* fact : facts)
            fact->setAlignment(large ? Qt::AlignLeading : Qt::AlignRight);
    };
    // Run once by hand for the current text size, since the signal connected next reports later
    // changes only.
    arrangeForm();
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, arrangeForm);
    card->addWidget(m_settingsForm);
    left->addLayout(card);
    left->addStretch(1);

    // Inspector column.
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    outer->addWidget(divider);
    m_divider = divider;
    // Beside the settings it scrolls down on its own; under them it is as tall as its page.
    m_inspectorColumn = new BCSideArea;
    m_inspectorColumn->setObjectName(QStringLiteral("player-card-inspector-column"));
    auto* inspector = new InspectorPage;
    auto* inspectorLayout = new QVBoxLayout(inspector);
    inspectorLayout->setContentsMargins(0, 12, 0, 0);
    inspectorLayout->setSpacing(0);
    // The segments carry the Inspector values as ints. The signal's handler and fillInspector cast
    // between the two, so the picker and m_inspector share one numbering.
    m_inspectorPicker = BCSegmentedControl::create<int>(
        QStringLiteral("Inspector"), {int(Inspector::preview), int(Inspector::targets)}, int(Inspector::preview),
        [](const int& inspector) {
            return Inspector(inspector) == Inspector::preview ? QStringLiteral("Preview") : QStringLiteral("Targets");
        });
    m_inspectorPicker->setObjectName(QStringLiteral("player-card-inspector"));
    // Sized to its content, centred over the column.
    m_inspectorPicker->setSizePolicy(QSizePolicy::Preferred, m_inspectorPicker->sizePolicy().verticalPolicy());
    connect(m_inspectorPicker, &BCSegmentedControl::selectionChanged, this,
            [this](const QVariant& inspector) { setInspector(Inspector(inspector.toInt())); });
    inspectorLayout->addWidget(m_inspectorPicker, 0, Qt::AlignHCenter);
    m_inspectorStack = new QStackedWidget;
    // The preview scrolls with the rest of the inspector.
    auto* previewBody = new QWidget;
    m_preview = previewBody;
    auto* previewLayout = new QVBoxLayout(previewBody);
    previewLayout->setContentsMargins(20, 20, 20, 20);
    previewLayout->setSpacing(14);
    // The picker goes under the title at the accessibility sizes.
    auto* previewHeader = new QHBoxLayout;
    BCKit::stackAtAccessibilitySizes(previewHeader, this, 6, 8);
    previewHeader->addWidget(desktopcards::plainLabel(QStringLiteral("Preview"), [] { return BC::Typography::headline(); },
                                                      BC::Desktop::Colors::text),
                             1);
    m_previewPicker = new BCComboBox;
    m_previewPicker->setObjectName(QStringLiteral("player-card-preview-as"));
    m_previewPicker->setAccessibleName(QStringLiteral("Preview as"));
    // The activated signal is sent when the user picks an entry, not when code sets the index.
    // Refilling the list therefore doesn't overwrite the chosen player with whoever comes first.
    connect(m_previewPicker, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { setPreviewPlayer(m_previewPicker->itemData(i).toString()); });
    previewHeader->addWidget(m_previewPicker, 0, Qt::AlignLeft);
    previewLayout->addLayout(previewHeader);
    m_previewCardHolder = new QVBoxLayout;
    previewLayout->addLayout(m_previewCardHolder);
    m_previewCaption = desktopcards::plainLabel(QString(), [] { return BC::Typography::caption(); },
                                                BC::Desktop::Colors::textSecondary);
    m_previewCaption->setObjectName(QStringLiteral("player-card-preview-caption"));
    previewLayout->addWidget(m_previewCaption);
    previewLayout->addStretch(1);
    // The stack starts with the preview alone. The Targets view is added by fillInspector when it
    // is needed and taken out again after, while the preview stays for good.
    m_inspectorStack->addWidget(m_preview);
    inspectorLayout->addWidget(m_inspectorStack, 1);
    m_inspectorColumn->setPage(inspector);
    outer->addWidget(m_inspectorColumn);

    // The targets task: a coach's target store and club layers for this team.
    m_tasks->task(
        QStringLiteral("targets"),
        [self](CancellationToken) -> QCoro::Task<void> {
            // Members who aren't coaches get no Target store. Their Model then has neither Targets
            // nor overrides, and the inspector never offers its Targets side.
            if (!self || !self->m_cards || !self->m_store.isCoach())
                co_return;
            // Deleted later, not at once, because the Targets view on screen may still point to
            // the old store. The raised generation leads to a render in which fillInspector sees
            // that the stores differ and retires that view.
            if (self->m_targets)
                self->m_targets->deleteLater();
            self->m_targets = new PlayerCardTargetStore(&self->m_store.api(), self->m_cards->teamID(),
                                                        desktopcards::sessionExpiryHandler(self->m_store), self);
            self->m_generation = self->m_generation.value() + 1;
            // The page may be deleted while the load is awaited. From here on the coroutine uses
            // these guarded local pointers and doesn't reach through self again.
            QPointer<PlayerCardTargetStore> targets = self->m_targets;
            QPointer<PlayerCardStore> cards = self->m_cards;
            co_await targets->loadOverrides();
            // Checked again because the store can go away during the await above.
            if (!cards)
                co_return;
            try {
                co_await cards->loadClubLayers();
            } catch (...) {
                // The club layers stay as they were.
            }
        },
        m_cards ? m_cards->teamID() : QString());
    // The preview task: the previewed player's card, again whenever what it shows changes.
    m_tasks->task(
        QStringLiteral("preview"),
        [self](CancellationToken) -> QCoro::Task<void> {
            if (!self || !self->m_cards || !self->m_store.isCoach())
                co_return;
            // A copy of the Model as it stands now. The member stays fixed for this run even if
            // the coach picks another during the load; the new choice changes the key instead.
            const Model now = self->model();
            if (!now.previewed)
                co_return;
            // The preview has a card store of its own, so loading a player's card doesn't go
            // through the one the page edits with. It is reused from player to player and replaced
            // only when the team differs; the raised generation then makes the Model read from the
            // new one.
            if (!self->m_previewCards || self->m_previewCards->teamID() != self->m_cards->teamID()) {
                if (self->m_previewCards)
                    self->m_previewCards->deleteLater();
                self->m_previewCards = new PlayerCardStore(&self->m_store.api(), self->m_cards->teamID(),
                                                           desktopcards::sessionExpiryHandler(self->m_store), self);
                self->m_generation = self->m_generation.value() + 1;
            }
            QPointer<PlayerCardStore> preview = self->m_previewCards;
            // The card isn't returned here: it lands in the preview store, where the Model looks
            // it up with cardFor under the same user id.
            co_await preview->loadCard(now.previewed->userId);
        },
        previewKey());
    // The first fill comes after the widgets and both tasks exist, because apply writes to the
    // widgets and sets the key of the "preview" task.
    m_render.flush();
    // The table's items hold colours and icons of the appearance they were made in.
    connect(&BCEnvironment::instance(), &BCEnvironment::colorSchemeChanged, this, [this] {
        // With the remembered list gone, fillTable rebuilds the rows. Otherwise it would find the
        // same Benchmarks as before and keep the cells with their old colours.
        m_tableBenchmarks.reset();
        fillTable(m_render.model());
    });
    // The columns' least widths change with the text size.
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, [this] {
        QMetaObject::invokeMethod(this, [this] { fitColumns(); }, Qt::QueuedConnection);
    });
}

bool DesktopPlayerCardSetup::isStacked() const {
    return m_stacked;
}

// Chooses between the inspector beside the settings and under them. It runs on each resize, after
// the table's rows are rebuilt, at the end of fillInspector and after a change of text size, since
// each of these can change the width available or the width needed.
void DesktopPlayerCardSetup::fitColumns() {
    if (!m_inspectorColumn)
        return;
    const QWidget* inspector = m_inspectorColumn->widget();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_leftScroll);
    // The Benchmarks table counts with its figures in view: where beside the inspector it would
    // scroll them away sideways, the inspector goes under it and leaves it the page's width.
    const int settings = std::max({m_benchmarksBlock->minimumSize().width(), m_cardBlock->minimumSize().width(),
                                   BCDesktopTable::of(m_table)->figuresWidth()});
    // Side by side while the settings, the divider and the inspector fit, each with the scroll
    // bar beside it; narrower, the inspector goes under the settings and the two scroll as one.
    const int beside = settings + bar + m_divider->sizeHint().width() +
                       std::max(inspector->minimumSizeHint().width(), inspector->minimumWidth()) + bar;
    const bool stacked = width() < beside;
    // Most calls change nothing and end here. Going on regardless would move the column, and hide
    // it for a moment, on each resize step.
    if (stacked == m_stacked)
        return;
    m_stacked = stacked;
    // Moved, the column is hidden a moment: a control in it keeps the focus.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    const bool focusInside = focused && m_inspectorColumn->isAncestorOf(focused);
    m_inspectorColumn->setBelow(stacked);
    // The last item of the left layout is its stretch, so inserting at count - 1 puts the column
    // after the card settings and before the stretch. With the two blocks and the stretch the
    // count is 3 and the index 2. Back beside the settings it goes to the end of the outer row,
    // after the divider.
    if (stacked)
        m_left->insertWidget(m_left->count() - 1, m_inspectorColumn);
    else
        m_outer->addWidget(m_inspectorColumn);
    // Qt hides a widget when it gets a new parent, so the column has to be shown again before the
    // focus can return to a control inside it.
    m_inspectorColumn->show();
    if (focusInside && focused)
        focused->setFocus(Qt::OtherFocusReason);
    m_divider->setVisible(!stacked);
}

void DesktopPlayerCardSetup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitColumns();
}

// A press that slides off the title before the release doesn't count, as with a real button, and
// neither does one while the box is disabled. The box's click() toggles it and sends clicked, so
// the title and the box reach setShowScores by the same path. Returning true ends the event here.
bool DesktopPlayerCardSetup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scoresTitle && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_scores->isEnabled() &&
        m_scoresTitle->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        m_scores->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

DesktopPlayerCardSetup::~DesktopPlayerCardSetup() = default;

// A text that changes when something the preview depends on changes; the preview task is keyed by
// it. The member comes first, then each Benchmark encoded whole, then each override as id, scope
// and value, so a new order of the Benchmarks changes the key too. Without a previewed member the
// first part is empty.
QString DesktopPlayerCardSetup::previewKey() const {
    const Model m = model();
    // The member, every field of every Benchmark and every Target override.
    QStringList parts{m.previewed ? m.previewed->userId : QString()};
    for (const Benchmark& b : m.benchmarks)
        parts << QString::fromUtf8(coding::encode(b, coding::wire()));
    for (const TargetOverride& o : m.overrides)
        parts << o.benchmarkId + QLatin1Char('/') + o.scope.title() + QLatin1Char('=') + QString::number(o.value);
    return parts.join(QLatin1Char('|'));
}

QString DesktopPlayerCardSetup::footerText() const {
    return m_footer->text();
}

QString DesktopPlayerCardSetup::colourwayName() const {
    return m_colourwayName->text();
}

QString DesktopPlayerCardSetup::previewCaption() const {
    return m_previewCaption->text();
}

// Picking a Benchmark opens its Targets; dropping the selection returns to the preview. A repeated
// call with the same id does nothing, so a coach who went back to the preview with a row still
// selected isn't pushed to the Targets again.
void DesktopPlayerCardSetup::select(const std::optional<QString>& benchmarkID) {
    if (m_selection.value() == benchmarkID)
        return;
    m_selection = benchmarkID;
    m_inspector = benchmarkID ? Inspector::targets : Inspector::preview;
}

// Leaves the selection alone. The Targets value is only a wish: fillInspector shows the preview as
// long as no listed Benchmark is selected or no Target store exists.
void DesktopPlayerCardSetup::setInspector(Inspector inspector) {
    m_inspector = inspector;
}

// The id isn't checked here. previewMember matches it to the players on the next render and falls
// back to the first one if it isn't among them.
void DesktopPlayerCardSetup::setPreviewPlayer(const QString& memberID) {
    m_previewPlayerID = memberID;
}

// Runs the task again although its key is the same, for a change that the key can't show.
void DesktopPlayerCardSetup::reloadPreview() {
    m_tasks->restart(QStringLiteral("preview"));
}

// Brings the widgets in line with a Model. It must not start saves: the controls it sets report to
// the page through signals that setChecked doesn't send, or through handlers that m_filling or a
// signal blocker holds off.
void DesktopPlayerCardSetup::apply(const Model& model) {
    m_tasks->setKey(QStringLiteral("preview"), previewKey());
    m_storeError->setText(model.error.value_or(QString()));
    // An error takes the place of missing rows. While Benchmarks are listed it stays hidden, and
    // the rows already loaded remain in view.
    m_storeError->setVisible(model.error && model.benchmarks.isEmpty());
    m_footer->setText(cardsetup::footerHint(model.benchmarks));
    fillTable(model);
    fillAddMenu(model);

    // Until settings are held the form is disabled and shows the same defaults that settingsWith
    // starts from: the first colourway and the scores on.
    m_settingsForm->setEnabled(model.settings.has_value());
    const QString chosen = model.settings ? model.settings->colourway : PlayerCardColourway::all().first().id;
    for (int i = 0; i < m_swatches.size(); ++i) {
        m_swatches.at(i)->setChecked(PlayerCardColourway::all().at(i).id == chosen);
        m_swatches.at(i)->update();
    }
    m_colourwayName->setText(PlayerCardColourway::resolve(chosen).name);
    m_scores->setChecked(model.settings ? model.settings->showScores : true);
    fillInspector(model);
}

// Works in two steps. The rows are rebuilt only when the Benchmarks, the overrides or the club
// layers differ from those last drawn; the selection is set again on each call, so a selection
// changed from code also reaches the table.
void DesktopPlayerCardSetup::fillTable(const Model& model) {
    const auto extras = std::make_pair(model.overrides, model.clubLayers);
    if (!m_tableBenchmarks || *m_tableBenchmarks != model.benchmarks || !m_tableExtras || *m_tableExtras != extras) {
        m_tableBenchmarks = model.benchmarks;
        m_tableExtras = extras;
        // Set for the whole rebuild, because removing the rows changes the selection and that must
        // not be taken for a choice by the coach.
        m_filling = true;
        // The old cells leave at once: the table would keep them shown until they are deleted.
        desktopcards::clearCells(m_table);
        m_table->clearContents();
        m_table->setRowCount(int(model.benchmarks.size()));
        const QString group = groupNameOr(model.clubLayers, QStringLiteral("your club group"));
        for (int r = 0; r < model.benchmarks.size(); ++r) {
            const Benchmark& b = model.benchmarks.at(r);
            auto* onCardBox = new QWidget;
            auto* onCardLayout = new QHBoxLayout(onCardBox);
            onCardLayout->setContentsMargins(0, 0, 0, 0);
            auto* onCard = new BCCheckBox;
            onCard->setObjectName(QStringLiteral("player-card-on-card-") + b.id);
            onCard->setChecked(b.onCard);
            onCard->setEnabled(!b.isInherited());
            onCard->setToolTip(b.isInherited() ? QStringLiteral("The club group decides whether it’s on the card.")
                                               : QString());
            onCard->setAccessibleName(b.name + QStringLiteral(" on card"));
            // The handler keeps its own copy of the Benchmark, as the loop's reference is gone by
            // the time of a click. It passes on the wish and not the box's state, which is put
            // back first. setOnCard comes last because it can rebuild the table and take this very
            // box away.
            connect(onCard, &QCheckBox::clicked, this, [this, b, onCard](bool on) {
                // The box shows the stored value until the answer arrives.
                onCard->setChecked(b.onCard);
                setOnCard(b, on);
            });
            onCardLayout->addWidget(onCard, 0, Qt::AlignCenter);
            m_table->setCellWidget(r, 0, onCardBox);

            auto* name = new QTableWidgetItem(BCIcon::icon(symbol(b.catalogKey, b.section), 13, BC::Desktop::Colors::text),
                                              b.name);
            name->setData(Qt::UserRole, b.id);
            m_table->setItem(r, 1, name);
            // Two layers share the cell: the item paints the icon and the name, and a widget over
            // it holds the "Club" capsule. The item must already be in place here, because the
            // margin is measured from its size hint.
            if (b.isInherited()) {
                auto* cell = new QWidget;
                auto* row = new QHBoxLayout(cell);
                // The capsule sits after the name the cell paints under it.
                const int nameWidth = m_table->sizeHintForIndex(m_table->model()->index(r, 1)).width();
                // A name cell 120 px wide gives a left margin of 128, so the capsule starts clear
                // of the name. The floor of 24 applies to hints of 16 or less.
                row->setContentsMargins(std::max(24, nameWidth + 8), 0, 4, 0);
                row->addStretch(1);
                row->addWidget(setupCapsule(QStringLiteral("Club"),
                                            QStringLiteral("From ") + group +
                                                QStringLiteral("; double-click to set your team’s values"),
                                            QStringLiteral("from the club")));
                m_table->setCellWidget(r, 1, cell);
            }
            auto* section = new QTableWidgetItem(title(b.section));
            section->setForeground(BCKit::color(m_table, BC::Desktop::Colors::textSecondary));
            m_table->setItem(r, 2, section);
            m_table->setItem(r, 3, new QTableWidgetItem(title(b.direction)));

            auto* target = new QWidget;
            target->setObjectName(QStringLiteral("player-card-target-") + b.id);
            auto* targetRow = new QHBoxLayout(target);
            targetRow->setContentsMargins(4, 0, 4, 0);
            targetRow->setSpacing(4);
            auto* value = desktopcards::plainLabel(formatValue(b.teamTarget, b.unit), [] { return BC::Typography::body(); },
                                                   BC::Desktop::Colors::text);
            value->setWordWrap(false);
            targetRow->addWidget(value);
            // Marks a Benchmark with a floor or a target set by the team. The tooltip reads
            // clubBenchmark without a test, so one with a team value must carry its club
            // counterpart too.
            if (b.hasTeamFloor() || b.hasTeamTarget()) {
                auto* dot = new BCSymbolLabel(QStringLiteral("circle.fill"), [] {
                    QFont f = BC::Typography::caption();
                    f.setPixelSize(6);
                    return f;
                }, BC::Colors::warning);
                dot->setObjectName(QStringLiteral("player-card-own-value-") + b.id);
                dot->setToolTip(QStringLiteral("Your team’s value; the club’s is ") +
                                formatValue(b.clubBenchmark->target, b.unit));
                dot->setAccessibleName(QStringLiteral("overrides the club’s value"));
                targetRow->addWidget(dot);
            }
            const qsizetype count =
                std::count_if(model.overrides.begin(), model.overrides.end(),
                               [&](const TargetOverride& o) { return o.benchmarkId == b.id; });
            // The overrides come from the Target store, so without it there is nothing to count. A
            // Benchmark with two overrides shows "+2" after its team target, and one with none
            // shows no capsule.
            if (model.targets && count >= 1) {
                auto* more = setupCapsule(QStringLiteral("+") + QString::number(count),
                                          QStringLiteral("Position or age-group Targets"),
                                          cardsetup::overrideCountText(count));
                more->setObjectName(QStringLiteral("player-card-more-targets-") + b.id);
                targetRow->addWidget(more);
            }
            targetRow->addStretch(1);
            // What the widget shows, for a table that draws it where the widget does not stand.
            auto* targetItem = new QTableWidgetItem;
            targetItem->setData(Qt::AccessibleTextRole, value->text());
            m_table->setItem(r, 4, targetItem);
            m_table->setCellWidget(r, 4, target);
            // A source other than a Test Day or a Home Challenge gets the video symbol, so a
            // source added later would show it too unless it is given a case here.
            const QString recordedSymbol = b.source == Source::testDay         ? QStringLiteral("stopwatch")
                                           : b.source == Source::homeChallenge ? QStringLiteral("house")
                                                                               : QStringLiteral("video.badge.waveform");
            m_table->setItem(r, 5, new QTableWidgetItem(BCIcon::icon(recordedSymbol, 13, BC::Desktop::Colors::text),
                                                        title(b.source)));
        }
        // Fitted once all cells are in, since the row heights depend on their contents, and before
        // fitColumns compares the widths.
        fitTableHeight();
        // The columns just fitted their texts: the inspector may now need to go under the table.
        fitColumns();
        m_filling = false;
    }
    m_filling = true;
    // Starts from nothing, so the mark of an earlier selection can't stay behind. When the
    // selected Benchmark is no longer listed, no row is marked, though m_selection keeps its id;
    // fillInspector finds no match either and shows the preview.
    m_table->clearSelection();
    if (model.selection)
        for (int r = 0; r < m_table->rowCount(); ++r)
            if (m_table->item(r, 1) && m_table->item(r, 1)->data(Qt::UserRole).toString() == *model.selection)
                m_table->selectRow(r);
    m_filling = false;
}

// Refits the rows first, then adds up their heights, because rows may wrap to different heights.
// Rows of 26, 52 and 26 px under a 24 px header give 104 + 24 + 16 = 144 px at the normal row
// height. The height is fixed so that the surrounding page does the scrolling up to the bound in
// tableHeight.
void DesktopPlayerCardSetup::fitTableHeight() {
    BCDesktopTable* fitted = BCDesktopTable::of(m_table);
    fitted->fitRows();
    int rowsHeight = 0;
    for (int r = 0; r < m_table->rowCount(); ++r)
        rowsHeight += m_table->rowHeight(r);
    m_table->setFixedHeight(
        cardsetup::tableHeight(rowsHeight, fitted->rowHeight(), m_table->horizontalHeader()->sizeHint().height()));
}

// Empties and refills the menu on each render: the catalog by section, then the custom entry, then
// the club's hidden Benchmarks if there are any.
void DesktopPlayerCardSetup::fillAddMenu(const Model& model) {
    QMenu* menu = m_add->menu();
    menu->clear();
    for (Section s : allSections) {
        QList<CatalogItem> items;
        for (const CatalogItem& item : model.catalog)
            if (item.section == s)
                items.append(item);
        // A section without catalog items gets no heading of its own.
        if (items.isEmpty())
            continue;
        menu->addSection(title(s));
        for (const CatalogItem& item : items) {
            const QString key = item.key;
            QAction* action = menu->addAction(BCIcon::icon(symbol(item.key, item.section), 13, BC::Desktop::Colors::text),
                                              item.name, this, [this, key] { addFromCatalog(key); });
            // Items already added stay in the list but can't be chosen, so the catalog keeps its
            // order and the coach sees what is in use.
            action->setEnabled(!item.added);
        }
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("Custom Benchmark…"), this, [this] { openEditor(std::nullopt); });
    if (model.clubLayers) {
        QList<TeamClubBenchmarks::Layer> hidden;
        for (const auto& layer : model.clubLayers->benchmarks)
            if (layer.hidden)
                hidden.append(layer);
        if (!hidden.isEmpty()) {
            menu->addSeparator();
            menu->addSection(QStringLiteral("Hidden from ") + groupNameOr(model.clubLayers, QStringLiteral("the club")));
            // Each action holds a copy of its layer, because the list it comes from ends with this
            // function and the click comes later.
            for (const auto& layer : hidden)
                menu->addAction(QStringLiteral("Show ") + layer.name + QStringLiteral(" Again"), this,
                                [this, layer] { showAgain(layer); });
        }
    }
}

QMenu* DesktopPlayerCardSetup::addBenchmarkMenu() const {
    return m_add->menu();
}

// The selection is looked up among the listed Benchmarks, so an id that no longer exists counts as
// no selection. After the choice between Targets and preview, the preview is filled in either
// case, so it is up to date when the coach switches back to it.
void DesktopPlayerCardSetup::fillInspector(const Model& model) {
    std::optional<Benchmark> selected;
    if (model.selection)
        for (const Benchmark& b : model.benchmarks)
            if (b.id == *model.selection) {
                selected = b;
                break;
            }
    const bool offersTargets = model.targets && selected;
    m_inspectorPicker->setVisible(offersTargets);
    // A choice made on the picker is drawn there already, its thumb still gliding.
    if (m_inspectorPicker->selection().toInt() != int(model.inspector))
        m_inspectorPicker->setSelection(int(model.inspector));
    // A new Target store leaves the view pointing to the old one. It is taken down here, before
    // the part below that would otherwise reuse it and only change its Benchmark.
    if (m_targetsView && m_targetsView->targetStore() != model.targets) {
        // Made for a Target store since replaced: it would show and change nothing more.
        m_inspectorStack->removeWidget(m_targetsView);
        desktopcards::retire(m_targetsView);
        m_targetsView = nullptr;
    }
    if (offersTargets && model.inspector == Inspector::targets) {
        if (!m_targetsView) {
            m_targetsView = new DesktopBenchmarkTargetsView(*selected, m_cards, m_targets);
            m_inspectorStack->addWidget(m_targetsView);
        } else {
            // The view is kept when another Benchmark is selected or the same one has changed; it
            // is handed the new value instead of being built again.
            m_targetsView->setBenchmark(*selected);
        }
        m_inspectorStack->setCurrentWidget(m_targetsView);
    } else {
        if (m_targetsView) {
            m_inspectorStack->removeWidget(m_targetsView);
            desktopcards::retire(m_targetsView);
            m_targetsView = nullptr;
        }
        m_inspectorStack->setCurrentWidget(m_preview);
    }

    {
        // Clearing and refilling the list moves its current index several times. The blocker keeps
        // these steps from being reported, and the index is then set by user id, or to -1 when
        // nobody can be previewed.
        const QSignalBlocker quiet(m_previewPicker);
        m_previewPicker->clear();
        for (const TeamMember& m : model.players)
            m_previewPicker->addItem(testdaysheet::displayName(m), m.userId);
        m_previewPicker->setCurrentIndex(model.previewed ? m_previewPicker->findData(model.previewed->userId) : -1);
    }
    m_previewPicker->setVisible(!model.players.isEmpty());

    DesktopCardArtInputs inputs;
    // While the player's card hasn't loaded, an empty card is drawn under the player's name, so
    // the preview keeps its place instead of vanishing.
    inputs.card = model.previewCard ? model.previewCard->card : Card::empty();
    inputs.benchmarks = model.benchmarks;
    inputs.playerName = model.previewed ? testdaysheet::displayName(*model.previewed) : QStringLiteral("Player name");
    if (model.previewed) {
        inputs.jerseyNumber = model.previewed->jerseyNumber;
        inputs.position = model.previewed->position;
    }
    inputs.teamName = model.teamName;
    inputs.subtitle = QStringLiteral("Player card");
    inputs.colourwayID = PlayerCardColourway::resolve(model.settings ? model.settings->colourway : QString()).id;
    inputs.showsScores = model.settings ? model.settings->showScores : true;
    if (model.previewCard)
        inputs.footnote = PlayerCardArt::testDayFootnote(model.previewCard->lastTestDay, model.previewCard->card.improvedCount);
    inputs.compact = true;
    inputs.crestURL = m_store.api().resolvedTeamURL(model.settings ? model.settings->crestImage : std::nullopt);
    if (model.previewCard)
        inputs.coverURL = m_store.api().resolvedTeamURL(model.previewCard->coverImage);
    // The drawn card is replaced only when an input differs. Selecting a row or refilling the menu
    // also passes through here and would otherwise throw away an identical card and build a new
    // one.
    if (!m_previewInputs || *m_previewInputs != inputs) {
        m_previewInputs = inputs;
        desktopcards::clearLayout(m_previewCardHolder);
        QWidget* art = m_art(inputs);
        art->setObjectName(QStringLiteral("player-card-preview"));
        m_previewCardHolder->addWidget(art);
    }
    // The longer text covers both a card that hasn't loaded and a loaded one without a Test Day.
    m_previewCaption->setText(model.previewCard && model.previewCard->lastTestDay
                                  ? QStringLiteral("Players see their own card in Ranks.")
                                  : QStringLiteral("Cards fill in after the first Test Day. Players see their own card "
                                                   "in Ranks."));
    // The inspector's least width changes with what it shows (the Targets, the preview).
    fitColumns();
}

// The common way for the Benchmark actions to run a store call: a failure comes back as a message
// and opens an alert if the page still exists. The settings take another way, through
// saveSettings.
void DesktopPlayerCardSetup::perform(std::function<QCoro::Task<void>()> operation) {
    QPointer<DesktopPlayerCardSetup> self(this);
    desktopcards::runAction(this, std::move(operation), [self](const QString& message) {
        if (self)
            self->showError(message);
    });
}

// Closes the alert before it, so several failures in a row leave one box on screen, the latest.
// open() returns at once, and the box deletes itself when closed.
void DesktopPlayerCardSetup::showError(const QString& message) {
    if (m_alert)
        m_alert->close();
    QMessageBox* box = BCAlert::make(this, QStringLiteral("Couldn’t save"), message,
                                     {{QStringLiteral("OK"), BCAlert::Role::cancel, {}}});
    box->setObjectName(QStringLiteral("player-card-setup-error"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_alert = box;
    box->open();
}

// Starts from the Benchmark's full definition and changes the one field. The store gets the
// Benchmark as the row showed it beside the new definition, with a way to ask the coach when the
// two clash with newer values.
void DesktopPlayerCardSetup::setOnCard(const Benchmark& benchmark, bool onCard) {
    QPointer<PlayerCardStore> cards = m_cards;
    Definition definition = benchmarksheets::startDefinition(benchmark);
    definition.onCard = onCard;
    QPointer<DesktopPlayerCardSetup> self(this);
    perform([cards, benchmark, definition, self]() -> QCoro::Task<void> {
        fieldmerge::Asker ask = BCClashQuestion::asker(self, QStringLiteral("Benchmark"));
        if (cards)
            co_await cards->saveBenchmarkEdit(benchmark, definition, std::move(ask));
    });
    // The box shows the store's value until the answer arrives.
    m_tableBenchmarks.reset();
    m_render.flush();
}

// An offset of -1 moves the Benchmark up and 1 moves it down. The ends aren't checked here: the
// row menu disables the move that would leave the list. The store is tested inside the coroutine,
// since it may be gone by the time that runs.
void DesktopPlayerCardSetup::move(const Benchmark& benchmark, int offset) {
    QPointer<PlayerCardStore> cards = m_cards;
    perform([cards, benchmark, offset]() -> QCoro::Task<void> {
        if (cards)
            co_await cards->moveBenchmark(benchmark, offset);
    });
}

// Clears the floor and the target together, so no team value is left. The override sheet uses the
// same store call but passes the two changes as the coach made them.
void DesktopPlayerCardSetup::resetToClub(const Benchmark& benchmark) {
    QPointer<PlayerCardStore> cards = m_cards;
    perform([cards, benchmark]() -> QCoro::Task<void> {
        if (cards)
            co_await cards->overrideBenchmark(benchmark, coding::Patch<double>::clear(), coding::Patch<double>::clear());
    });
}

// Hiding a club Benchmark and archiving the team's own end in the same deleteBenchmark call; only
// the wording differs. Nothing is sent before the destructive button is pressed, and by then the
// page or the store may be gone, so both are tested.
void DesktopPlayerCardSetup::confirmArchive(const Benchmark& benchmark) {
    const bool club = benchmark.isInherited();
    QPointer<PlayerCardStore> cards = m_cards;
    QPointer<DesktopPlayerCardSetup> self(this);
    QMessageBox* box = BCAlert::make(
        this,
        club ? QStringLiteral("Hide this Benchmark for your team?") : QStringLiteral("Archive this Benchmark?"),
        club ? benchmark.name + QStringLiteral(" leaves your team’s card. The club keeps it, its results stay, and you can "
                                               "show it again from Add Benchmark.")
             : benchmark.name + QStringLiteral(" leaves the card. Its results stay, and you can add it again later."),
        {{club ? QStringLiteral("Hide") : QStringLiteral("Archive"), BCAlert::Role::destructive,
          [self, cards, benchmark] {
              if (self)
                  self->perform([cards, benchmark]() -> QCoro::Task<void> {
                      if (cards)
                          co_await cards->deleteBenchmark(benchmark);
                  });
          }},
         {QStringLiteral("Cancel"), BCAlert::Role::cancel, {}}});
    box->setObjectName(QStringLiteral("player-card-archive"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_confirmation = box;
    box->open();
}

void DesktopPlayerCardSetup::addFromCatalog(const QString& key) {
    QPointer<PlayerCardStore> cards = m_cards;
    perform([cards, key]() -> QCoro::Task<void> {
        if (cards)
            co_await cards->addFromCatalog(key);
    });
}

void DesktopPlayerCardSetup::showAgain(const TeamClubBenchmarks::Layer& layer) {
    QPointer<PlayerCardStore> cards = m_cards;
    perform([cards, layer]() -> QCoro::Task<void> {
        if (cards)
            co_await cards->showClubBenchmark(layer);
    });
}

// Without a Benchmark the editor makes a new one, with one it edits that. m_sheet is shared with
// the override sheet, so a second double-click or menu choice does nothing while either is open.
void DesktopPlayerCardSetup::openEditor(const std::optional<Benchmark>& benchmark) {
    if (m_sheet)
        return;
    QPointer<PlayerCardStore> cards = m_cards;
    QPointer<DesktopPlayerCardSetup> self(this);
    DesktopBenchmarkEditor::Save save;
    if (benchmark) {
        // Kept as it was when the editor opened. The store receives it beside the new definition,
        // so it can tell what the coach changed from what changed elsewhere in the meantime.
        const Benchmark existing = *benchmark;
        // The editor asks about a clash over itself.
        save = [cards, existing, self](Definition definition) -> QCoro::Task<void> {
            QWidget* editor = self ? self->m_sheet.data() : nullptr;
            fieldmerge::Asker ask = BCClashQuestion::asker(editor, QStringLiteral("Benchmark"));
            if (cards)
                co_await cards->saveBenchmarkEdit(existing, definition, std::move(ask));
        };
    } else {
        save = [cards, self](Definition definition) -> QCoro::Task<void> {
            if (!cards)
                co_return;
            const Benchmark created = co_await cards->createBenchmark(definition);
            // Reached only after the Benchmark has been created, because the id comes with the
            // answer; a failure leaves the selection as it was. The page may have closed during
            // the await, hence the test. Selecting it also turns the inspector to its Targets.
            if (self)
                self->select(created.id);
        };
    }
    auto* editor = new DesktopBenchmarkEditor(benchmark ? QStringLiteral("Edit Benchmark") : QStringLiteral("New Benchmark"),
                                              benchmarksheets::startDefinition(benchmark), save, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet = editor;
    editor->open();
}

// For a Benchmark from the club, where the team can set its own floor and target but doesn't edit
// the definition. The sheet gets no group name when the layers haven't loaded or have no group.
void DesktopPlayerCardSetup::openOverride(const Benchmark& benchmark) {
    if (m_sheet)
        return;
    QPointer<PlayerCardStore> cards = m_cards;
    const auto layers = m_cards ? m_cards->clubLayers() : std::nullopt;
    std::optional<QString> group;
    if (layers && layers->clubGroup)
        group = layers->clubGroup->name;
    auto* sheet = new DesktopBenchmarkOverrideSheet(benchmark, group,
                                                    [cards, benchmark](OverrideChange change) -> QCoro::Task<void> {
                                                        if (cards)
                                                            co_await cards->overrideBenchmark(benchmark, change.floor,
                                                                                              change.teamTarget);
                                                    },
                                                    this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet = sheet;
    sheet->open();
}

// Reads the Benchmark from the store and not from the table row, so the sheet opens with the
// current values. An inherited one opens the override sheet, the team's own opens the editor, and
// an id that has gone does nothing.
void DesktopPlayerCardSetup::activate(const QString& benchmarkID) {
    if (!m_cards)
        return;
    for (const Benchmark& b : m_cards->benchmarks())
        if (b.id == benchmarkID) {
            if (b.isInherited())
                openOverride(b);
            else
                openEditor(b);
            return;
        }
}

// Returns a menu in every case, a child of the given parent. It has no entries unless exactly one
// id is passed and the store still lists it.
QMenu* DesktopPlayerCardSetup::contextMenuFor(const QList<QString>& benchmarkIDs, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("player-card-benchmark-menu"));
    if (benchmarkIDs.size() != 1 || !m_cards)
        return menu;
    const QList<Benchmark> list = m_cards->benchmarks();
    const auto found = std::find_if(list.begin(), list.end(), [&](const Benchmark& b) { return b.id == benchmarkIDs.first(); });
    if (found == list.end())
        return menu;
    // Copied out of the local list, as the actions run after this function has returned. The
    // position is taken from the same list, so it matches the order the moves act on.
    const Benchmark b = *found;
    const qsizetype position = found - list.begin();
    if (b.isInherited()) {
        menu->addAction(QStringLiteral("Edit Team Values…"), this, [this, b] { openOverride(b); });
        QAction* reset = menu->addAction(QStringLiteral("Reset to Club Value"), this, [this, b] { resetToClub(b); });
        reset->setEnabled(b.hasTeamFloor() || b.hasTeamTarget());
    } else {
        menu->addAction(QStringLiteral("Edit…"), this, [this, b] { openEditor(b); });
    }
    menu->addSeparator();
    // With three Benchmarks the first, at position 0, can only move down; the last, at position 2,
    // can only move up, since 2 + 1 is not less than 3. A single Benchmark has both moves
    // disabled.
    menu->addAction(QStringLiteral("Move Up"), this, [this, b] { move(b, -1); })->setEnabled(position > 0);
    menu->addAction(QStringLiteral("Move Down"), this, [this, b] { move(b, 1); })->setEnabled(position + 1 < list.size());
    menu->addSeparator();
    menu->addAction(b.isInherited() ? QStringLiteral("Hide for This Team…") : QStringLiteral("Archive…"), this,
                    [this, b] { confirmArchive(b); });
    return menu;
}

// The swatches don't exclude each other, so after a click the new one and the stored one are both
// checked. The loop leaves just the stored one checked, and also checks it again when the coach
// clicked that very one.
void DesktopPlayerCardSetup::chooseColourway(const QString& id) {
    saveSettings([id](Settings& s) { s.colourway = id; });
    // The ring stays on the stored colourway until the answer arrives.
    const auto held = m_cards ? m_cards->settings() : std::nullopt;
    const QString stored = held ? held->colourway : PlayerCardColourway::all().first().id;
    for (int i = 0; i < m_swatches.size(); ++i)
        m_swatches.at(i)->setChecked(PlayerCardColourway::all().at(i).id == stored);
}

// The click has already flipped the box, so it is set back here. A successful save reaches it
// through the store and apply.
void DesktopPlayerCardSetup::setShowScores(bool on) {
    saveSettings([on](Settings& s) { s.showScores = on; });
    // The toggle shows the stored value until the answer arrives.
    const auto held = m_cards ? m_cards->settings() : std::nullopt;
    m_scores->setChecked(held ? held->showScores : true);
}

// Queues a change to the settings. It takes an edit and not finished settings, because the values
// it must build on are known only when its turn comes.
void DesktopPlayerCardSetup::saveSettings(std::function<void(Settings&)> change) {
    // Saves run one after another, each built from the answer of the one before, so an
    // earlier answer never undoes a later choice.
    const int ticket = ++m_settingsIssued;
    QPointer<DesktopPlayerCardSetup> self(this);
    QPointer<PlayerCardStore> cards = m_cards;
    // The lambda captures nothing and gets all it needs as parameters. A coroutine keeps copies of
    // its parameters in its own frame, while captures belong to the lambda object, which is gone
    // at the end of this statement, long before the save is done.
    desktopcards::tasks().keep([](QPointer<DesktopPlayerCardSetup> page, QPointer<PlayerCardStore> store, int turn,
                                  std::function<void(Settings&)> edit) -> QCoro::Task<void> {
        // When the page is gone nobody counts m_settingsDone up any more, so the waiting saves go
        // ahead instead of waiting forever.
        std::function<bool()> myTurn = [page, turn] { return !page || page->m_settingsDone.value() == turn - 1; };
        co_await waitUntil(std::move(myTurn));
        try {
            if (store) {
                // Both values are read after the wait and so contain the answers of earlier saves.
                // The first, with an edit that does nothing, is the state the change starts from;
                // the second is the same state with the edit made. If colours and scores are
                // changed in quick succession, the second save keeps the first one's colourway.
                const Settings opened = cardsetup::settingsWith(store->settings(), [](Settings&) {});
                const Settings settings = cardsetup::settingsWith(store->settings(), edit);
                fieldmerge::Asker ask = BCClashQuestion::asker(page, QStringLiteral("card"));
                co_await store->saveSettingsEdit(opened, settings, std::move(ask));
            }
        } catch (...) {
            // A failed save shows nothing; the controls keep showing the stored values.
        }
        // Marked done after a failure as well, since the catch above lets the coroutine come this
        // far. Skipping it would keep the later tickets waiting as long as the page is open.
        if (page)
            page->m_settingsDone = turn;
    }(self, cards, ticket, std::move(change)));
}
