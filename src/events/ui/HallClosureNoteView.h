/*
 * Declares a note that passes the viewer's choice to two callbacks, and a sheet that loads the
 * free times and makes the move itself. The sheet's optionals hold its state, and the accessors
 * return copies of them.
 */
#pragma once
// A training in a closed hall: the closure note with the two ways out, and the sheet
// that moves the training to a free hall time on its own day.
#include "design/BCSheet.h"
#include "events/HallMove.h"
#include "base/async/Cancellation.h"

#include <QCoroTask>
#include <QPointer>
#include <functional>
#include <optional>

class AppStore;
class BCBanner;
class BCTextLabel;
class BCViewTasks;
class QVBoxLayout;

class HallClosureNoteView : public QWidget {
    Q_OBJECT
public:
    HallClosureNoteView(HallClosureNote note, bool canDecide, std::function<void()> move, std::function<void()> cancel,
                        QWidget* parent = nullptr);
    static QString title(const HallClosureNote& note);
    static QString message(const HallClosureNote& note, bool canDecide);
    BCBanner* banner() const { return m_banner; }

private:
    BCBanner* m_banner;
};

class HallMoveSheet : public BCSheet {
    Q_OBJECT
public:
    HallMoveSheet(AppStore& store, QString eventID, std::function<void()> otherTimeOrPlace, QWidget* parent = nullptr);

    std::optional<HallMoveOptions> options() const { return m_options; }
    std::optional<QString> error() const { return m_error; }
    std::optional<QString> moving() const { return m_moving; }
    // Hides QWidget::move, so placing the sheet on screen needs the qualified name.
    void move(const HallMoveOption& option);
    void otherTimeOrPlace();

private:
    void refresh();
    QCoro::Task<void> load(CancellationToken token);
    static QCoro::Task<void> reloadOptions(QPointer<HallMoveSheet> self, AppStore* store, QString eventID,
                                           bool keepError);
    static QCoro::Task<void> runMove(QPointer<HallMoveSheet> self, AppStore* store, QString eventID,
                                     HallMoveOption option);

    // The store must outlive the sheet and also a detached move, which keeps a pointer to it.
    AppStore& m_store;
    QString m_eventID;
    std::function<void()> m_otherTimeOrPlace;
    // Unset until a load succeeds, then kept when a later reload fails.
    std::optional<HallMoveOptions> m_options;
    // The message for the user; after a failed move it can be set together with m_options.
    std::optional<QString> m_error;
    // The ID of the option being moved to. While set, it also blocks a second move.
    std::optional<QString> m_moving;

    BCTextLabel* m_errorLabel = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_section = nullptr;
    QVBoxLayout* m_sectionLayout = nullptr;
    BCViewTasks* m_tasks = nullptr;
};
