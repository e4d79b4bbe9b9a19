/*
 * Loads the rallies behind one report cell, lists them and plays the selected one. runLoad() fills
 * m_list_ and selects the first rally; select() stores the key and re-keys the "show" task, whose
 * showSelected() hands that rally to the TouchesVideo. The QProperty members are the state: the
 * render gathers them into one Model and apply() draws it. Loads and review creation can outlast
 * the sheet, so their coroutines check a QPointer after the await before touching it.
 * createReview() closes the sheet first and then runs the callback that receives the new review.
 */
#include "reports/ui/ReportTouchesSheet.h"

#include "api/APIError.h"
#include "design/BCRefusal.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCFeedback.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "reports/ReportTasks.h"

#include <QHideEvent>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Report;

namespace {

// Used for the start time in RallyPanel and for the wording of summary(), so the two agree.
constexpr int kLeadInSeconds = 3;

// A function-local static is built on first use, so setFactory() can be called at any point of
// start-up. It begins as an empty std::function, which make() reads as "none set".
TouchesVideo::Factory& touchesVideoFactory() {
    static TouchesVideo::Factory factory;
    return factory;
}

// Without a player: the rally and where its video would start.
class RallyPanel : public TouchesVideo {
public:
    // The label belongs to `parent`, not to this object, so it is kept in a QPointer that turns
    // null if the widget goes first.
    QWidget* surface(QWidget* parent) override {
        m_label = new BCTextLabel(QStringLiteral("Choose a Rally to see where its video starts."),
                                  [] { return BC::Typography::callout(); }, BC::Colors::muted, parent);
        m_label->setObjectName(QStringLiteral("reportTouchesVideo"));
        m_label->setTextFormat(Qt::PlainText);
        m_label->setMinimumHeight(80);
        m_label->setAlignment(Qt::AlignCenter);
        return m_label;
    }
    QCoro::Task<void> show(ReviewResult result) override {
        if (!m_label)
            co_return;
        // The start is the video time of the focus touch. The index is checked against the list
        // before at(), which must not get one out of range; a negative or too large focus counts
        // as none.
        std::optional<qint64> start;
        if (result.focus && *result.focus >= 0 && *result.focus < result.touches.size())
            start = result.touches.at(*result.focus).videoTimeMs;
        // Without a time on the focus touch, the first touch in the list that has one is used;
        // once `start` is set, later touches change nothing.
        for (const ReviewTouch& touch : result.touches)
            if (!start && touch.videoTimeMs)
                start = touch.videoTimeMs;
        QString text = QStringLiteral("Set ") + QString::number(result.setNumber) + QStringLiteral(", Rally ") +
                       QString::number(result.rallyNumber);
        if (!start || !result.videoRecordingID) {
            text += QStringLiteral(": this Rally has no video time.");
        } else {
            // Milliseconds become whole seconds after the lead-in is taken off. A touch at 83500
            // gives 80500, then 80, shown as "1:20"; a touch at 2000 would give -1000 and is held
            // at 0, shown as "0:00".
            const qint64 from = std::max<qint64>(0, *start - kLeadInSeconds * 1000) / 1000;
            text += QStringLiteral(": its video starts at ") + QString::number(from / 60) + u':' +
                    QString::number(from % 60).rightJustified(2, u'0') + u'.';
        }
        m_label->setText(text);
        co_return;
    }
    void stop() override {}

private:
    QPointer<BCTextLabel> m_label;
};

} // namespace

// Affects the sheets made afterwards: a sheet calls make() once, in its constructor, and keeps
// that player.
void TouchesVideo::setFactory(Factory factory) {
    touchesVideoFactory() = std::move(factory);
}

std::unique_ptr<TouchesVideo> TouchesVideo::make() {
    if (const auto& factory = touchesVideoFactory())
        return factory();
    return std::make_unique<RallyPanel>();
}

// The cell decides the noun and the count its form: 1 gives "1 Touch" or "1 Rally", while 0 and 2
// take the plural.
QString ReportTouchesSheet::summary(const Cell& cell, qsizetype count) {
    const bool touches = cell.countsTouches();
    const QString noun = count == 1 ? (touches ? QStringLiteral("Touch") : QStringLiteral("Rally"))
                                    : (touches ? QStringLiteral("Touches") : QStringLiteral("Rallies"));
    return QString::number(count) + u' ' + noun + QStringLiteral(". Each plays from ") +
           QString::number(kLeadInSeconds) + QStringLiteral(" seconds before.");
}

// Gives for example "Set 2, Rally 14 · 11:9 · won", our points first. Score and outcome are
// optional; joining a list means a missing part leaves no stray separator.
QString ReportTouchesSheet::rowText(const TouchList::Result& result, bool withMatch) {
    QStringList parts;
    if (withMatch)
        parts << result.matchTitle;
    parts << QStringLiteral("Set ") + QString::number(result.setNumber) + QStringLiteral(", Rally ") +
                 QString::number(result.rallyNumber);
    if (result.score)
        parts << QString::number(result.score->us) + u':' + QString::number(result.score->them);
    if (result.won)
        parts << (*result.won ? QStringLiteral("won") : QStringLiteral("lost"));
    return parts.join(QStringLiteral(" \u00b7 "));
}

ReportTouchesSheet::ReportTouchesSheet(std::shared_ptr<ReportStore> reports, Cell cell,
                                       std::function<void(const VideoReview&)> onCreated, QWidget* parent)
    : BCSheet(cell.title, parent), m_reports(std::move(reports)), m_cell(std::move(cell)),
      m_onCreated(std::move(onCreated)), m_video(TouchesVideo::make()),
      m_render(this,
               [this] {
                   Model model;
                   // A loaded list wins over an error, and an error over loading. So the failure
                   // page appears only while there is no list, and neither value means the load is
                   // still running.
                   const auto list = m_list_.value();
                   model.error = m_error.value();
                   model.state = list ? Model::State::loaded
                                      : model.error ? Model::State::failed : Model::State::loading;
                   model.selection = m_selection.value();
                   model.creating = m_creating.value();
                   model.createError = m_createError.value();
                   if (list) {
                       model.summary = summary(m_cell, list->results.size());
                       // `rows` and `keys` are filled together and share their index: apply()
                       // finds the selected row through the position of its key.
                       for (const auto& result : list->results) {
                           model.rows << rowText(result, list->scope == Scope::season);
                           model.keys << result.key;
                       }
                       // Two conditions: the server allows a review for this list, and the cell
                       // carries a filter to make it from.
                       model.canCreate = list->canCreateReview && m_cell.filter.has_value();
                       model.createHelp = list->draftMatches < 1
                                              ? QStringLiteral("A Video Review with a filter for these Touches")
                                              : QStringLiteral("Matches still being scouted join once their Match "
                                                               "Scout is done.");
                   }
                   return model;
               },
               [this](const Model& model) { apply(model); }),
      m_alert(this, QBindable<std::optional<QString>>(&m_createError), [this](const QString& text) {
          auto* box = BCAlert::make(this, QString::fromUtf8("The Video Review couldn’t be made"), text,
                                    {{QStringLiteral("OK"), BCAlert::Role::confirm, {}}});
          box->setObjectName(QStringLiteral("reportTouchesCreateError"));
          return box;
      }) {
    setObjectName(QStringLiteral("reportTouchesSheet"));
    setMinimumSize(760, 620);
    resize(860, 720);
    cancelButton()->setText(QStringLiteral("Done"));

    auto* content = new QWidget(this);
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    m_states = new QStackedWidget(content);
    outer->addWidget(m_states);

    m_progress = new QWidget(m_states);
    auto* progress = new QVBoxLayout(m_progress);
    auto* busy = new QProgressBar(m_progress);
    // A range of 0 to 0 turns the QProgressBar into a busy indicator without a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedWidth(160);
    progress->addStretch(1);
    progress->addWidget(busy, 0, Qt::AlignHCenter);
    progress->addStretch(1);
    m_failedPage = new QWidget(m_states);
    new QVBoxLayout(m_failedPage);

    m_loaded = new QWidget(m_states);
    auto* column = new QVBoxLayout(m_loaded);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget* surface = m_video->surface(m_loaded);
    auto* videoBox = new QVBoxLayout;
    videoBox->setContentsMargins(16, 12, 16, 8);
    videoBox->addWidget(surface);
    column->addLayout(videoBox);
    m_summary = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::muted, m_loaded);
    m_summary->setObjectName(QStringLiteral("reportTouchesSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setContentsMargins(16, 0, 16, 4);
    column->addWidget(m_summary);
    m_list = new QListWidget(m_loaded);
    m_list->setObjectName(QStringLiteral("reportTouches"));
    m_list->setFrameShape(QFrame::NoFrame);
    BCKit::useSoftSelection(m_list); // the rows' own text colours read on it
    // The row is -1 when nothing is current, and item() would then return null. The key comes from
    // UserRole because the item's text is emptied when the player supplies its own row widget.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            select(m_list->item(row)->data(Qt::UserRole).toString());
    });
    column->addWidget(m_list, 1);
    m_nothing = new BCEmptyState(QStringLiteral("Nothing to show"),
                                 QStringLiteral("No Rallies or Touches count for this number."),
                                 QStringLiteral("list.bullet"), nullptr, m_loaded);
    m_nothing->setObjectName(QStringLiteral("reportTouchesNothing"));
    column->addWidget(m_nothing);
    m_states->addWidget(m_progress);
    m_states->addWidget(m_failedPage);
    m_states->addWidget(m_loaded);
    setContent(content);

    auto* create = setConfirm(QStringLiteral("Create Video Review"), [this] { createReview(); });
    create->setObjectName(QStringLiteral("reportTouchesCreateReview"));

    m_tasks = new BCViewTasks(this);
    m_tasks->task(QStringLiteral("load"), [this](CancellationToken) { return runLoad(); });
    // Starts with a null key; select() sets the real one. showSelected() does nothing while there
    // is no list or no selection.
    m_tasks->task(QStringLiteral("show"), [this](CancellationToken token) { return showSelected(std::move(token)); },
                  QVariant());
}

ReportTouchesSheet::~ReportTouchesSheet() {
    // Stops playback while the surface still exists: the child widgets are destroyed later, by the
    // QWidget base destructor.
    m_video->stop();
}

void ReportTouchesSheet::hideEvent(QHideEvent* event) {
    BCSheet::hideEvent(event);
    // A spontaneous hide comes from the window system, for instance when the window is minimised,
    // and leaves the video running. Closing the sheet is not spontaneous and stops it.
    if (!event->spontaneous())
        m_video->stop();
}

void ReportTouchesSheet::select(const QString& key) {
    // Choosing the selected rally again returns here, so its video is not asked for a second time.
    if (m_selection.value() == key)
        return;
    m_selection = key;
    m_tasks->setKey(QStringLiteral("show"), key);
}

void ReportTouchesSheet::load() {
    // With the error gone and no list yet, the model goes from failed back to loading, so the
    // failure page gives way to the progress page at once.
    m_error = std::nullopt;
    // The lambda captures nothing on purpose. A coroutine keeps its parameters in its own frame,
    // but captures live in the closure object, which is gone when this statement ends.
    reportTasks().keep([](QPointer<ReportTouchesSheet> sheet) -> QCoro::Task<void> {
        if (sheet)
            co_await sheet->runLoad();
    }(QPointer<ReportTouchesSheet>(this)));
}

QCoro::Task<void> ReportTouchesSheet::runLoad() {
    // Both are locals because the sheet can be destroyed during the await; after it, `self` is
    // tested before a member is used, and `reports` keeps the store alive.
    QPointer<ReportTouchesSheet> self(this);
    std::shared_ptr<ReportStore> reports = m_reports;
    m_error = std::nullopt;
    std::exception_ptr failure;
    std::optional<TouchList> answer;
    try {
        answer = co_await reports->touches(m_cell);
    } catch (...) {
        // The exception is kept and dealt with below, after the check that the sheet still exists.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // A cancelled load is no failure: it leaves no message and is not reported to the store's
        // error handler.
        if (isCancellation(failure))
            co_return;
        if (reports->onError())
            reports->onError()(failure);
        m_error = APIError::userMessage(failure);
        co_return;
    }
    // The list is stored before the selection, because showSelected() looks the selected key up in
    // it. A selection made earlier is kept, and an empty list selects nothing.
    m_list_ = answer;
    if (!m_selection.value() && !answer->results.isEmpty())
        select(answer->results.first().key);
}

QCoro::Task<void> ReportTouchesSheet::showSelected(CancellationToken token) {
    // Copies, not references: the properties may change while the player's show() is awaited.
    const auto list = m_list_.value();
    const auto key = m_selection.value();
    if (!list || !key)
        co_return;
    for (const auto& result : list->results)
        if (result.key == *key) {
            co_await m_video->show(result.reviewResult());
            co_return;
        }
    Q_UNUSED(token);
}

void ReportTouchesSheet::createReview() {
    const auto list = m_list_.value();
    // A second click while a review is being made ends here, so one request runs at a time.
    if (!list || m_creating.value())
        return;
    m_creating = true;
    // Cell, list and store travel as parameters, so the request can finish without the sheet. If
    // the sheet is gone by then, the callback does not run and a failure is not shown.
    reportTasks().keep([](QPointer<ReportTouchesSheet> sheet, std::shared_ptr<ReportStore> reports, Cell cell,
                          TouchList touches) -> QCoro::Task<void> {
        std::exception_ptr failure;
        std::optional<VideoReview> created;
        try {
            created = co_await reports->makeReview(cell, touches);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!sheet)
            co_return;
        if (failure) {
            if (reports->onError())
                reports->onError()(failure);
            // Frees the button for another try; the message in m_createError then opens the alert
            // bound to it.
            sheet->m_creating = false;
            sheet->m_createError = APIError::userMessage(failure);
            co_return;
        }
        // Copied out first, so nothing of the sheet is read once accept() has closed it.
        const auto opened = sheet->m_onCreated;
        sheet->m_creating = false;
        sheet->accept();
        if (opened)
            opened(*created);
    }(QPointer<ReportTouchesSheet>(this), m_reports, m_cell, *list));
}

void ReportTouchesSheet::apply(const Model& model) {
    switch (model.state) {
    case Model::State::loading:
        m_states->setCurrentWidget(m_progress);
        break;
    case Model::State::failed:
        // The failure page is rebuilt only for a different message. The text it shows is kept in
        // the dynamic property "text" for this comparison.
        if (!m_failed || m_failed->property("text").toString() != *model.error) {
            delete m_failed;
            auto* retry = new BCButton(QStringLiteral("Try Again"), QString(), BCButton::Variant::secondary,
                                       BCButton::Size::medium, false, false, [this] { load(); });
            retry->setObjectName(QStringLiteral("reportTouchesRetry"));
            m_failed = new BCEmptyState(QString::fromUtf8("The Touches couldn’t load"), *model.error,
                                        QStringLiteral("wifi.exclamationmark"), retry, m_failedPage);
            m_failed->setObjectName(QStringLiteral("reportTouchesFailure"));
            m_failed->setProperty("text", *model.error);
            m_failedPage->layout()->addWidget(m_failed);
        }
        m_states->setCurrentWidget(m_failedPage);
        break;
    case Model::State::loaded: {
        m_summary->setText(model.summary);
        if (m_list->count() != model.rows.size()) {
            // Clearing and refilling can move the current row; with signals blocked that does not
            // reach select() and change the selection.
            const QSignalBlocker blocker(m_list);
            m_list->clear();
            const auto list = m_list_.value();
            for (int i = 0; i < model.rows.size(); ++i) {
                auto* item = new QListWidgetItem(model.rows.at(i), m_list);
                item->setData(Qt::UserRole, model.keys.at(i));
                // A row widget needs the whole result, which the model does not carry, so it is
                // read from m_list_ under the same index; the check keeps that index in range.
                if (!list || i >= list->results.size())
                    continue;
                // Null means the player has no row of its own, and the item keeps its plain text.
                if (QWidget* row = m_video->row(list->results.at(i).reviewResult(), list->scope == Scope::season, m_list)) {
                    row->setContentsMargins(8, 0, 8, 0);
                    item->setSizeHint(row->sizeHint());
                    // The list would paint the item's text under the row: it is spoken only.
                    item->setData(Qt::AccessibleTextRole, model.rows.at(i));
                    item->setText(QString());
                    m_list->setItemWidget(item, row);
                }
            }
        }
        {
            const QSignalBlocker blocker(m_list);
            // The current row follows the model. A key that is not in the list gives -1, which
            // clears it; blocked signals keep this from returning through currentRowChanged.
            const int row = model.selection ? int(model.keys.indexOf(*model.selection)) : -1;
            m_list->setCurrentRow(row);
        }
        m_list->setVisible(!model.rows.isEmpty());
        m_nothing->setVisible(model.rows.isEmpty());
        m_states->setCurrentWidget(m_loaded);
        break;
    }
    }
    if (QWidget* create = confirmButton()) {
        create->setVisible(model.canCreate);
        create->setToolTip(model.createHelp);
    }
    // Shown only when a review can be made: it greys only while one is being made.
    if (model.canCreate)
        setConfirmRefusal(std::nullopt, model.creating);
    else
        setConfirmEnabled(false);
}
