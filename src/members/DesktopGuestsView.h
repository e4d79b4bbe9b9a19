#pragma once
// The desktop window's guest pool: a coach's guests of the active team in a table (name,
// position menu, attendance, app), with a guest's sign-in link, making a guest a team
// member and removing a guest. The pool lives in the screen and is loaded per team.
#include "design/BCRender.h"
#include "events/GuestPool.h"
#include "records/PlayerQR.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <optional>

class AppStore;
class BCButton;
class BCDesktopTable;
class QKeyEvent;
class BCEmptyState;
class BCSegmentedControl;
class BCTextLabel;
class BCViewTasks;
class QLabel;
class QMessageBox;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QVBoxLayout;

namespace desktopguests {

// "1 guest" / "N guests"; empty without a pool.
QString subtitle(const std::optional<GuestPool>& pool);
// The position codes the menu offers, in order, and the label of any code.
const QStringList& positionCodes();
QString positionLabel(const std::optional<QString>& code);
// "Not invited yet" when nobody invited the guest, else the attendance text.
QString attendance(const GuestPoolMember& guest);

} // namespace desktopguests

// A guest's personal sign-in link, as a QR code to scan now or as a link to send. Every
// opening and every change of mode issues a new link.
class DesktopGuestLinkSheet : public QDialog {
    Q_OBJECT
public:
    DesktopGuestLinkSheet(AppStore& store, GuestPoolMember guest, QWidget* parent = nullptr);
    ~DesktopGuestLinkSheet() override;

    bool shared() const { return m_shared; }
    void setShared(bool shared);
    std::optional<PlayerQRInvitation> link() const { return m_link; }
    std::optional<QString> error() const { return m_error; }
    bool working() const { return m_working; }
    // The shown QR picture, when one is shown.
    QLabel* qrLabel() const { return m_qr; }
    void copyLink();

private:
    void issue();
    static QCoro::Task<void> runIssue(QPointer<DesktopGuestLinkSheet> self, AppStore* store, QString guestID,
                                      bool shared, quint64 generation);
    void refresh();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    AppStore& m_store;
    GuestPoolMember m_guest;
    bool m_shared = false;
    std::optional<PlayerQRInvitation> m_link;
    std::optional<QString> m_error;
    bool m_working = false;
    quint64 m_generation = 0;
    QVBoxLayout* m_area = nullptr;
    QLabel* m_qr = nullptr;
    BCTextLabel* m_errorLine = nullptr;
    BCSegmentedControl* m_mode = nullptr;
    BCButton* m_done = nullptr;
};

class BCButton;
class QBoxLayout;

class DesktopGuestsView : public QWidget {
    Q_OBJECT
public:
    enum class Content { coachOnly, failed, loaded, empty, loading };
    struct Model {
        Content content = Content::loading;
        QString subtitle;
        QString error;
        std::optional<QString> actionError;
        QList<GuestPoolMember> guests;
        bool loading = false;
        bool operator==(const Model&) const = default;
    };
    struct State {
        std::optional<GuestPool> pool;
        std::optional<QString> poolTeam;
        std::optional<QString> error;
        bool loading = false;
        std::optional<QString> actionError;
    };
    static Model compute(const AppStore& store, const State& state);

    explicit DesktopGuestsView(AppStore& store, QWidget* parent = nullptr);
    ~DesktopGuestsView() override;

    Model model() const { return m_render.model(); }
    void refresh();
    void openLink(const GuestPoolMember& guest);
    void confirmRemoval(const GuestPoolMember& guest);
    void confirmConversion(const GuestPoolMember& guest);
    void changePosition(const GuestPoolMember& guest, std::optional<QString> position);

    QTableWidget* table() const { return m_table; }
    QPointer<QWidget> presented() const { return m_presented; }

private:
    void apply(const Model& model);
    std::optional<QString> activeTeamID() const;
    static QCoro::Task<void> load(QPointer<DesktopGuestsView> self, AppStore* store);
    static QCoro::Task<void> runRemoval(QPointer<DesktopGuestsView> self, AppStore* store, QString team, QString guestID);
    static QCoro::Task<void> runConversion(QPointer<DesktopGuestsView> self, AppStore* store, QString team,
                                           GuestPoolMember guest);
    static QCoro::Task<void> runPosition(QPointer<DesktopGuestsView> self, AppStore* store, QString team,
                                         GuestPoolMember guest, std::optional<QString> position);
    void present(QWidget* dialog);
    QWidget* rowActions(const GuestPoolMember& guest);
    // The row buttons: in their own column, or (a narrow table) as symbols under the name.
    void placeRowActions(bool narrow);

    AppStore& m_store;
    QProperty<std::optional<GuestPool>> m_pool;
    QProperty<std::optional<QString>> m_poolTeam;
    QProperty<std::optional<QString>> m_error;
    QProperty<int> m_loads{0};
    QProperty<std::optional<QString>> m_actionError;
    BCViewTasks* m_tasks = nullptr;
    BCButton* m_refresh = nullptr;
    QStackedWidget* m_content = nullptr;
    BCEmptyState* m_failed = nullptr;
    BCTextLabel* m_actionErrorLine = nullptr;
    QTableWidget* m_table = nullptr;
    BCDesktopTable* m_tableKit = nullptr;
    // Each row's buttons, the column cell that holds them wide and the name's lines that take
    // them narrow.
    struct RowActions {
        QPointer<QWidget> buttons;
        QPointer<QWidget> holder;
        QPointer<QBoxLayout> nameLines;
    };
    QList<RowActions> m_rowActions;
    QPointer<QWidget> m_presented;
    BCRender<Model> m_render;
};
