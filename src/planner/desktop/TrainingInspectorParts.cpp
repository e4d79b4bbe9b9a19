/*
 * Builds the pieces the inspector pages are composed of: position and busy helpers, a failure
 * notice, the answer segments and a scrolling page frame. The widgets change no data themselves: a
 * click leaves through the std::function given to the constructor. Which segment is chosen is
 * fixed at construction, so a new answer needs a new ResponseSegments. Segment colours are
 * resolved during painting from the scheme BCEnvironment reports for the widget.
 */
#include "planner/desktop/TrainingInspectorParts.h"

#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "planner/desktop/PlannerTasks.h"
#include "store/AppStore.h"

#include <QScrollArea>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace traininginspector {

// Keyed by the training, not the person: a response being saved for one member makes the training
// busy for every other member too.
bool eventBusy(const AppStore& app, const QString& eventID) {
    return app.saving().contains(eventID) || app.eventWrites().contains(eventID);
}

// The order is also a row mapping: the response editor shows code i in row i + 1 of its list, so
// SETTER at index 2 is row 3.
const QStringList& positionCodes() {
    static const QStringList codes{"OUTSIDE", "OPPOSITE", "SETTER", "MIDDLE", "LIBERO", "UNIVERSAL"};
    return codes;
}

// The lookup is case-sensitive: "OUTSIDE" gives "Outside hitter", while "outside" misses the table
// and comes out as "Outside". Empty words from doubled underscores are kept, so "A__B" becomes "A
// B" with two spaces.
QString spokenPositionName(const QString& code) {
    static const QHash<QString, QString> names{{"OUTSIDE", "Outside hitter"}, {"OPPOSITE", "Opposite"},
                                               {"SETTER", "Setter"},          {"MIDDLE", "Middle blocker"},
                                               {"LIBERO", "Libero"},          {"UNIVERSAL", "Universal"}};
    if (const auto it = names.constFind(code); it != names.cend())
        return *it;
    QStringList words = QString(code).replace('_', ' ').split(' ');
    for (QString& word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(' ');
}

} // namespace traininginspector

TrainingAttendanceNotice::TrainingAttendanceNotice(const QString& title, const QString& message, Retry retry,
                                                   QWidget* parent)
    : QWidget(parent), m_title(title), m_message(message) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* headline = new BCTextLabel(QString::fromUtf8("⚠ ") + title, [] {
        return BC::font(BC::TextStyle::callout, QFont::Medium);
    }, BC::Colors::ink, this);
    headline->setObjectName(QStringLiteral("trainingNoticeTitle"));
    // Plain text keeps markup characters in a title or error message from being rendered as rich
    // text.
    headline->setTextFormat(Qt::PlainText);
    headline->setWordWrap(true);
    layout->addWidget(headline);
    auto* text = new BCTextLabel(message, [] { return BC::Typography::caption(); }, BC::Colors::muted, this);
    text->setObjectName(QStringLiteral("trainingNoticeMessage"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);
    m_retry = new BCButton(QStringLiteral("Try again"), QString(), BCButton::Variant::secondary, BCButton::Size::medium, false, false, {}, this);
    m_retry->setObjectName(QStringLiteral("trainingNoticeRetry"));
    layout->addWidget(m_retry, 0, Qt::AlignLeft);
    connect(m_retry, &BCButton::clicked, this, [retry = std::move(retry)] {
        // The retry outlives the notice: the caller usually removes it when the retry starts.
        if (retry)
            plannerTasks().keep(retry());
    });
}

namespace {

// The action is a by-value parameter, so the coroutine frame owns its copy and does not depend on
// the closure that started it. An empty action finishes at once.
QCoro::Task<void> attendanceNoticeRunPlain(std::function<void()> action) {
    if (action)
        action();
    co_return;
}

struct ResponseSegmentLook {
    ResponseStatus status;
    const char* selected;
    const char* outline;
    BCColor colour;
    BCColor fill;
};

// Indexed by the enum's numeric value, so the rows must stay in the order of ResponseStatus; the
// `status` field in each row is not consulted.
const ResponseSegmentLook& responseSegmentLook(ResponseStatus status) {
    static const ResponseSegmentLook looks[]{
        {ResponseStatus::going, "\u2714", "\u2713", BC::Colors::success, BC::Colors::successSurface},
        {ResponseStatus::maybe, "?", "?", BC::Colors::warning, BC::Colors::warningSurface},
        {ResponseStatus::notGoing, "\u2212", "\u2212", BC::Colors::danger, BC::Colors::dangerSurface}};
    return looks[int(status)];
}

// One answer of the segments, its glyph and fill painted in the scheme it is shown in: a
// style sheet fixed them in the appearance the row was built in.
class ResponseSegmentButton : public QToolButton {
public:
    ResponseSegmentButton(BCColor ink, BCColor fill, QWidget* parent) : QToolButton(parent), m_ink(ink), m_fill(fill) {}

protected:
    // Replaces the tool button's own drawing entirely. The checked state set on the button is
    // therefore not drawn here; the chosen look comes from the ink, fill and glyph it was given.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(shape, m_fill.resolve(scheme));
        painter.setFont(font());
        painter.setPen(m_ink.resolve(scheme));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    BCColor m_ink;
    BCColor m_fill;
};

} // namespace

TrainingAttendanceNotice::Retry TrainingAttendanceNotice::plainRetry(std::function<void()> action) {
    return [action = std::move(action)] { return attendanceNoticeRunPlain(action); };
}

ResponseSegments::ResponseSegments(const QString& memberID, std::optional<ResponseStatus> status,
                                   std::function<void(ResponseStatus)> select, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    for (ResponseStatus option : ResponseStatuses::allCases) {
        const ResponseSegmentLook& look = responseSegmentLook(option);
        // With no answer yet, `status` is empty and equals no option, so all segments get the
        // outline look.
        const bool chosen = status == option;
        auto* button = new ResponseSegmentButton(chosen ? look.colour : BC::Colors::subtle,
                                                 chosen ? look.fill : BCColor::fixed(0x000000, 0), this);
        button->setObjectName("training-attendance-" + memberID + "-" + ResponseStatuses::rawValue(option));
        button->setText(QString::fromUtf8(chosen ? look.selected : look.outline));
        button->setToolTip(ResponseStatuses::label(option));
        button->setAccessibleName(ResponseStatuses::label(option));
        button->setCheckable(true);
        button->setChecked(chosen);
        button->setAutoRaise(true);
        button->setFixedSize(28, 22);
        button->setFont(BC::Typography::labelSm());
        // A checkable button has already toggled itself when clicked arrives. Setting it back
        // keeps the segments on the stored answer until the owner accepts the new one.
        connect(button, &QToolButton::clicked, this, [button, chosen, select, option] {
            button->setChecked(chosen); // the owner redraws with the new answer
            if (select)
                select(option);
        });
        row->addWidget(button);
    }
}

// Relies on the constructor adding the buttons in enum order as direct children. An index past the
// end gives a null pointer.
QToolButton* ResponseSegments::segment(ResponseStatus status) const {
    const auto buttons = findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    return buttons.value(int(status));
}

void ResponseSegments::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(path, BC::Colors::inset.resolve(BCEnvironment::instance().colorScheme(this)));
}

// `host` must not have a layout yet, since the outer one is installed on it. The resizable setting
// lets the page follow the width of the viewport; callers add their rows to the returned inner
// layout.
QVBoxLayout* traininginspector::inspectorScrollPage(QWidget* host) {
    auto* outer = new QVBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(host);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* page = new QWidget(scroll);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    scroll->setWidget(page);
    outer->addWidget(scroll);
    return layout;
}
