#pragma once
// The rallies behind one report number: the sheet loads them from the server, lists one
// rally per row in the server's order, plays the selected rally's video from shortly
// before its touch, and can turn the number into a Video Review that opens at once.
// The video player is reached through `TouchesVideo`, so the sheet runs without one.
#include "base/async/Cancellation.h"
#include "design/BCPresentation.h"
#include "design/BCRender.h"
#include "design/BCSheet.h"
#include "reports/ReportStore.h"

#include <QProperty>
#include <functional>
#include <memory>

class QListWidget;
class QStackedWidget;
class BCTextLabel;

// The player of the selected rally.
class TouchesVideo {
public:
    virtual ~TouchesVideo() = default;
    // The area shown above the list; made once, owned by `parent`.
    virtual QWidget* surface(QWidget* parent) = 0;
    // Plays `result` from 3 s before its focus touch; a newer call abandons an older one.
    virtual QCoro::Task<void> show(ReviewResult result) = 0;
    // Ends playback and closes the stream.
    virtual void stop() = 0;
    // The row of a rally in the list, owned by `parent`; none: the list shows its text row.
    virtual QWidget* row(const ReviewResult& /*result*/, bool /*showsMatch*/, QWidget* /*parent*/) { return nullptr; }

    using Factory = std::function<std::unique_ptr<TouchesVideo>()>;
    // What the application plays rallies with; by default a panel naming the rally and
    // where its video starts.
    static void setFactory(Factory factory);
    static std::unique_ptr<TouchesVideo> make();
};

class ReportTouchesSheet : public BCSheet {
    Q_OBJECT
public:
    // `onCreated` runs after a created review closed the sheet (it opens the review).
    ReportTouchesSheet(std::shared_ptr<ReportStore> reports, Report::Cell cell,
                       std::function<void(const VideoReview&)> onCreated, QWidget* parent = nullptr);
    ~ReportTouchesSheet() override;

    // "12 Touches. Each plays from 3 seconds before." ("Rally"/"Rallies" without a skill).
    static QString summary(const Report::Cell& cell, qsizetype count);
    // The row of a rally: the match (on a season's list), set, rally, score and outcome.
    static QString rowText(const Report::TouchList::Result& result, bool withMatch);

    struct Model {
        enum class State { loading, failed, loaded } state = State::loading;
        std::optional<QString> error;
        QString summary;
        QStringList rows;
        QStringList keys;
        std::optional<QString> selection;
        bool canCreate = false;
        QString createHelp;
        bool creating = false;
        std::optional<QString> createError;
        bool operator==(const Model&) const = default;
    };

    std::optional<QString> selection() const { return m_selection.value(); }
    void select(const QString& key);
    void load();
    void createReview();
    QListWidget* list() const { return m_list; }
    QDialog* createErrorAlert() const { return m_alert.current(); }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void apply(const Model& model);
    QCoro::Task<void> runLoad();
    QCoro::Task<void> showSelected(CancellationToken token);

    std::shared_ptr<ReportStore> m_reports;
    Report::Cell m_cell;
    std::function<void(const VideoReview&)> m_onCreated;
    std::unique_ptr<TouchesVideo> m_video;
    QProperty<std::optional<Report::TouchList>> m_list_;
    QProperty<std::optional<QString>> m_error;
    QProperty<std::optional<QString>> m_selection;
    QProperty<bool> m_creating{false};
    QProperty<std::optional<QString>> m_createError;

    QStackedWidget* m_states = nullptr;
    QWidget* m_progress = nullptr;
    QWidget* m_failedPage = nullptr;
    QWidget* m_failed = nullptr;
    QWidget* m_loaded = nullptr;
    BCTextLabel* m_summary = nullptr;
    QListWidget* m_list = nullptr;
    QWidget* m_nothing = nullptr;
    class BCViewTasks* m_tasks = nullptr;
    BCRender<Model> m_render;
    BCPresentation<QString> m_alert;
};
