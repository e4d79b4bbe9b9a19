/*
 * Turns skills and qualities into display text, and builds the labels, buttons, segmented choices
 * and form sections that scouting views are assembled from. Labels and buttons take their font as
 * a function, and a label's colour is a token resolved again when the colour scheme changes, by a
 * helper object that lives as the label's child. The entry button measures and paints itself, so
 * its size hint and its painting must agree on margins and gaps. The watcher gathers signals from
 * the workspace, its sessions and its library into one queued refresh, and rewires itself as
 * sessions change.
 */
#include "scouting/ui/ScoutingUiKit.h"

#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCFormLayout.h"
#include "design/BCIcon.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QPainterPath>
#include <cmath>

QString scoutSkillName(ScoutSkill skill) {
    switch (skill) {
    case ScoutSkill::serve: return QStringLiteral("Serve");
    case ScoutSkill::reception: return QStringLiteral("Reception");
    case ScoutSkill::set: return QStringLiteral("Set");
    case ScoutSkill::attack: return QStringLiteral("Attack");
    case ScoutSkill::block: return QStringLiteral("Block");
    case ScoutSkill::dig: return QStringLiteral("Dig");
    case ScoutSkill::freeball: return QStringLiteral("Free ball");
    }
    // A value outside the listed skills gives an empty string.
    return {};
}

QString scoutSkillCode(ScoutSkill skill) {
    return coding::raw(skill);
}

QString scoutQualitySymbol(ScoutQuality quality) {
    return coding::raw(quality);
}

QString scoutQualityWord(ScoutQuality quality, ScoutSkill skill) {
    return label(quality, skill);
}

QLabel* makeScoutLabel(const QString& text, ScoutFont font, BCColor color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    BCKit::followTextSize(label, std::move(font));
    setScoutLabelColor(label, color);
    return label;
}

namespace {
// Keeps a label's text on its colour token when the appearance changes while it is shown.
class ScoutLabelTint : public QObject {
public:
    // Stores the colour and follows scheme changes, but paints nothing yet: the first colour
    // reaches the label through setColor. As the label's child it goes with the label, so m_label
    // stays valid and the connection ends then.
    ScoutLabelTint(QLabel* label, BCColor color) : QObject(label), m_label(label), m_color(color) {
        setObjectName(QStringLiteral("scoutLabelTint"));
        connect(&BCEnvironment::instance(), &BCEnvironment::colorSchemeChanged, this, [this] { apply(); });
    }
    void setColor(BCColor color) {
        m_color = color;
        apply();
    }

private:
    void apply() {
        QPalette palette = m_label->palette();
        palette.setColor(QPalette::WindowText, m_color.resolve(BCEnvironment::instance().colorScheme(m_label)));
        m_label->setPalette(palette);
    }
    QLabel* m_label;
    BCColor m_color;
};
} // namespace

// Finds the label's tint by object name, so a repeated call recolours the existing one instead of
// stacking a second that would answer scheme changes with an old colour. The cast relies on the
// name: no other direct child of the label may be called scoutLabelTint.
void setScoutLabelColor(QLabel* label, BCColor color) {
    auto* tint = static_cast<ScoutLabelTint*>(
        label->findChild<QObject*>(QStringLiteral("scoutLabelTint"), Qt::FindDirectChildrenOnly));
    if (!tint)
        tint = new ScoutLabelTint(label, color);
    tint->setColor(color);
}

// ---- ScoutEntryButton ----------------------------------------------------------------

ScoutEntryButton::ScoutEntryButton(const QString& title, ScoutFont font, QWidget* parent) : QAbstractButton(parent) {
    // The widget's font is the one it paints its title in, so that what measures the widget
    // (layouts, accessibility, checks) measures what shows; a change of font (the text size)
    // asks the layout again.
    BCKit::followTextSize(this, std::move(font));
    setText(title);
    // A scouting key presses it (the Scout menu lists each), not Tab: the pad's buttons are no
    // stops of their own.
    setFocusPolicy(Qt::NoFocus);
    setProperty("bc.typedKey", true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ScoutEntryButton::setTitle(const QString& title) {
    if (text() != title) {
        setText(title);
        updateGeometry();
    }
}

void ScoutEntryButton::setSubtitle(const QString& subtitle, ScoutFont font) {
    m_subFont = std::move(font);
    if (m_subtitle == subtitle)
        return;
    m_subtitle = subtitle;
    updateGeometry();
    update();
}

// Asked as it is used, so that it is always the current text size's.
QFont ScoutEntryButton::subtitleFont() const {
    return m_subFont ? m_subFont() : font();
}

void ScoutEntryButton::setSymbol(const QString& sfName) {
    m_symbol = sfName;
    updateGeometry();
}

void ScoutEntryButton::setChosen(bool chosen) {
    if (m_chosen != chosen) {
        m_chosen = chosen;
        update();
    }
}

void ScoutEntryButton::setOutlined(bool outlined) {
    if (m_outlined != outlined) {
        m_outlined = outlined;
        update();
    }
}

// Width is the wider of the title (with its symbol) and the subtitle, plus 8 on each side, and the
// maximum, when set, caps that whole sum. A title 41.3 wide gives 42 + 16 = 58, or 50 under a
// maximum of 50. Height is the line heights plus 8, but at least 44: one line of 17 asks 25 and
// gets 44, two of 20 and 18 get 46.
QSize ScoutEntryButton::sizeHint() const {
    const QFontMetrics fm(font());
    // The text's exact advance, rounded up: a rounded-down one leaves the painted text a
    // fraction too narrow, and it is elided ("Falco…" for "Falcons").
    int width = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())));
    // The symbol is a square of the font's pixel size with a gap of 4. A font set in points
    // reports no pixel size, so 14 is used; paintEvent uses the same figures.
    if (!m_symbol.isEmpty())
        width += int(font().pixelSize() > 0 ? font().pixelSize() : 14) + 4;
    int height = fm.height();
    if (!m_subtitle.isEmpty()) {
        const QFontMetrics sub(subtitleFont());
        width = std::max(width, sub.horizontalAdvance(m_subtitle));
        height += sub.height();
    }
    width += 16;
    if (m_maxWidth > 0)
        width = std::min(width, m_maxWidth);
    return {width, std::max(44, height + 8)};
}

// As high as its texts ask, like its size hint: a row short of height shrinks it no lower.
QSize ScoutEntryButton::minimumSizeHint() const {
    const QSize hint = sizeHint();
    if (m_minTextWidth <= 0)
        return {24, hint.height()};
    // The text width gets the same 16 of padding as the hint. With a minimum of 40, a button that
    // asks 90 can shrink to 56, one that asks 50 stays at 50, and none goes below 24.
    return {std::max(24, std::min(hint.width(), m_minTextWidth + 16)), hint.height()};
}

void ScoutEntryButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool active = m_chosen;
    const BCColor fill = active ? BC::Assets::cardBlue : BC::Assets::controlSurface;
    const QColor textColor = active ? QColor(Qt::white)
                                    : (isEnabled() ? BC::Assets::primaryText.resolve()
                                                   : BC::Assets::secondaryText.resolve());
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(shape, fill.resolve());
    if (isDown())
        p.fillPath(shape, QColor(0, 0, 0, 30));
    if (m_outlined && !active) {
        QPen pen(BC::Assets::rallyBlue.resolve(), 2);
        p.setPen(pen);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
    p.setPen(textColor);
    QRect area = rect().adjusted(8, 4, -8, -4);
    if (!m_subtitle.isEmpty()) {
        const QFontMetrics fm(font());
        const QFontMetrics sub(subtitleFont());
        const int total = fm.height() + sub.height();
        // Title and subtitle are centred as one block. With line heights 20 and 16 the total is
        // 36, so the title starts 18 above the centre and the subtitle follows directly under it.
        QRect top(area.left(), area.center().y() - total / 2, area.width(), fm.height());
        p.setFont(font());
        p.drawText(top, Qt::AlignCenter, text());
        p.setFont(subtitleFont());
        p.drawText(QRect(area.left(), top.bottom() + 1, area.width(), sub.height()), Qt::AlignCenter,
                   sub.elidedText(m_subtitle, Qt::ElideRight, area.width()));
        return;
    }
    p.setFont(font());
    const QFontMetrics fm(font());
    const double size = font().pixelSize() > 0 ? font().pixelSize() : 14;
    // Short of room the title gives way to an ellipsis, and leaves the symbol its place.
    const int textRoom = m_symbol.isEmpty() ? area.width() : std::max(0, area.width() - int(std::ceil(size)) - 4);
    const QString shown = fm.elidedText(text(), Qt::ElideRight, textRoom);
    if (m_symbol.isEmpty()) {
        p.drawText(area, Qt::AlignCenter, shown);
        return;
    }
    const int textWidth = fm.horizontalAdvance(shown);
    // Symbol, gap and text are centred as one run: with size 14 and a text of 40 the run is 58, so
    // around a centre of 60 it starts at 31 and the text at 49. The text's rectangle is 2 wider
    // than measured, which leaves room for rounding.
    const double left = area.center().x() - (size + 4 + textWidth) / 2.0;
    BCIcon::paint(p, QRectF(left, area.center().y() - size / 2, size, size), m_symbol, textColor, size);
    p.drawText(QRectF(left + size + 4, area.top(), textWidth + 2, area.height()), Qt::AlignVCenter | Qt::AlignLeft,
               shown);
}

// ---- ScoutWorkspaceWatcher -----------------------------------------------------------

ScoutWorkspaceWatcher::ScoutWorkspaceWatcher(ScoutingWorkspace& workspace, QObject* owner,
                                             std::function<void()> refresh)
    : QObject(owner), m_workspace(workspace), m_refresh(std::move(refresh)) {
    const auto later = [this] { schedule(); };
    // A replaced session brings new objects to listen to, so the connections are made again before
    // the refresh is asked for.
    connect(&workspace, &ScoutingWorkspace::sessionChanged, this, [this] {
        watchSession();
        schedule();
    });
    // Opening or closing an insert can change which session entries go to, so the sessions are
    // wired again here; the refresh for this signal comes from the loop below.
    connect(&workspace, &ScoutingWorkspace::rallyInsertChanged, this, [this] { watchSession(); });
    for (auto signal : {&ScoutingWorkspace::draftChanged, &ScoutingWorkspace::failureChanged,
                        &ScoutingWorkspace::selectedTouchIDChanged, &ScoutingWorkspace::touchEditChanged,
                        &ScoutingWorkspace::rallyInsertChanged, &ScoutingWorkspace::winnerQuestionChanged,
                        &ScoutingWorkspace::keptSetEndsChanged, &ScoutingWorkspace::openRallyCallChanged,
                        &ScoutingWorkspace::rallyAgreementsChanged})
        connect(&workspace, signal, this, later);
    connect(&workspace.library(), &MatchScoutLibrary::stateChanged, this, later);
    watchSession();
}

void ScoutWorkspaceWatcher::watchSession() {
    // Connections to the earlier sessions go first. Without this, each call would add another set,
    // and a session no longer shown would still cause refreshes.
    for (const auto& c : std::as_const(m_sessionConnections))
        disconnect(c);
    m_sessionConnections.clear();
    const auto later = [this] { schedule(); };
    // The scout's session, and a rally insert's own session while one is open.
    QList<ScoutingSession*> sessions{&m_workspace.session()};
    if (&m_workspace.entrySession() != sessions.first())
        sessions.append(&m_workspace.entrySession());
    for (ScoutingSession* session : sessions) {
        m_sessionConnections.append(connect(session, &ScoutingSession::stateChanged, this, later));
        m_sessionConnections.append(connect(session, &ScoutingSession::actionsChanged, this, later));
        m_sessionConnections.append(connect(session, &ScoutingSession::pendingChanged, this, later));
        m_sessionConnections.append(connect(session, &ScoutingSession::jerseyDigitsChanged, this, later));
    }
}

void ScoutWorkspaceWatcher::schedule() {
    // A refresh is already on its way and will read the latest state, so three signals in one turn
    // of the event loop lead to one refresh.
    if (m_queued)
        return;
    m_queued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the refresh runs, so a change made by the refresh itself queues
            // another pass instead of being lost. The call is posted to this object and is dropped
            // if the object is destroyed first.
            m_queued = false;
            m_refresh();
        },
        Qt::QueuedConnection);
}

void ScoutWorkspaceWatcher::refreshNow() {
    m_refresh();
}

// ---- ScoutSegmented ------------------------------------------------------------------

namespace {

QVariantList scoutSegmentValues(const QList<ScoutSegmented::Option>& options) {
    QVariantList values;
    for (const auto& option : options)
        values.append(option.second);
    return values;
}

} // namespace

ScoutSegmented::ScoutSegmented(const QString& title, const QList<Option>& options, QWidget* parent)
    : BCSegmentedControl(
          title, scoutSegmentValues(options), options.isEmpty() ? QVariant() : QVariant(options.first().second),
          [options](const QVariant& value) {
              for (const auto& option : options)
                  if (option.second == value.toInt())
                      return option.first;
              return QString();
          },
          parent),
      m_value(options.isEmpty() ? -1 : options.first().second) {
    connect(this, &BCSegmentedControl::selectionChanged, this, [this](const QVariant& chosen) {
        if (chosen.toInt() == m_value)
            return;
        m_value = chosen.toInt();
        emit valueChanged(m_value);
    });
}

void ScoutSegmented::setValue(int value) {
    if (!options().contains(QVariant(value)))
        return;
    setSelection(value);
    // If setSelection emits selectionChanged, the constructor's handler has already stored and
    // reported the value and this is skipped; if it stays silent, the report is made here. Either
    // way a change is reported once.
    if (m_value != value) {
        m_value = value;
        emit valueChanged(value);
    }
}

// ---- ScoutFormSection ----------------------------------------------------------------

ScoutFormSection::ScoutFormSection(const QString& header, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_header = makeScoutLabel(header, [] { return BC::font(BC::TextStyle::footnote, QFont::DemiBold); }, BC::Assets::secondaryText,
                              this);
    m_header->setVisible(!header.isEmpty());
    column->addWidget(m_header);
    // Made without a parent because the section already has a layout; addLayout hands it over to
    // the column.
    m_form = new BCFormLayout;
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    column->addLayout(m_form);
}

void ScoutFormSection::setHeader(const QString& header) {
    m_header->setText(header);
    m_header->setVisible(!header.isEmpty());
}

QString ScoutFormSection::header() const {
    return m_header->text();
}

void ScoutFormSection::setFooter(const QString& footer) {
    // The label is made on the first call and added after the form, which keeps it below rows
    // added later, since those go into the form.
    if (!m_footer) {
        m_footer = makeScoutLabel({}, [] { return BC::font(BC::TextStyle::footnote, QFont::Normal); }, BC::Assets::secondaryText,
                                  this);
        m_footer->setWordWrap(true);
        layout()->addWidget(m_footer);
    }
    m_footer->setText(footer);
}

void ScoutFormSection::addRow(QWidget* row) {
    m_form->addRow(row);
}

void ScoutFormSection::addRow(const QString& label, QWidget* field) {
    m_form->addRow(label, field);
}

QLabel* makeScoutFailureRow(QWidget* parent) {
    QLabel* row = makeScoutLabel({}, [] { return BC::font(BC::TextStyle::footnote, QFont::Normal); }, BC::Assets::notGoing, parent);
    row->setWordWrap(true);
    row->setVisible(false);
    return row;
}

void showScoutFailure(QLabel* row, const std::optional<QString>& failure) {
    row->setText(failure.value_or(QString()));
    // Visibility follows whether there is a failure, not its text: an empty string still shows the
    // row, and nullopt clears and hides it.
    row->setVisible(failure.has_value());
}
