#pragma once
// The desktop editor of one match's plan: its four states (loading, failed, no plan, plan),
// the window title and subtitle, the scout evidence inspector beside a coach's plan, the
// start and match number sheets, the confirmations of deleting a card or the plan and of
// unsharing it, and the one error line every plan action shares. It tells its host whether
// an opponent card is being edited, so the host can give the editor the whole width.
#include "design/BCRender.h"
#include "matches/MatchPlan.h"
#include "matches/MatchPlanContracts.h"
#include "matches/ui/MatchPlanCardSheet.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <functional>
#include <optional>
#include <variant>

class AppStore;
class BCButton;
class BCEmptyState;
class BCProgressBar;
class BCTextLabel;
class BCViewTasks;
class BCSideArea;
class DesktopMatchPlanSectionEditor;
class DesktopScoutEvidence;
class MatchPlanCardEditor;
class QFrame;
class QScrollArea;
class QToolButton;
class QBoxLayout;
class QVBoxLayout;
class QMessageBox;
class QSplitter;
class QStackedLayout;

class DesktopMatchPlanView : public QWidget {
    Q_OBJECT
public:
    using Operation = std::function<QCoro::Task<void>()>;
    // The outline's selection: a section or a card.
    using Item = std::variant<MatchPlan::SectionKey, QString>;
    enum class State { loading, failed, noPlan, loaded };
    // How the outline, the detail and the inspector stand: side by side; the outline beside the
    // detail with the inspector under both; or one under another, where the pane is too narrow.
    enum class Arrangement { beside, inspectorBelow, stacked };

    struct Model {
        State state = State::loading;
        bool canManage = false;
        QString title;
        QString subtitle;
        std::optional<QString> loadError;
        bool showsInspector = false;
        QList<qint64> focus;
        std::optional<QString> actionError;
        bool operator==(const Model&) const = default;
    };

    DesktopMatchPlanView(AppStore& store, QString eventID, std::function<void(bool)> onCardEditingChange,
                         QWidget* parent = nullptr);
    ~DesktopMatchPlanView() override;

    static Model compute(const AppStore& store, const QString& eventID, const Item& item, bool inspector,
                         const std::optional<MatchPlanCardEditing>& editing);
    Model model() const { return m_render.model(); }
    // "Thu 17 Dec, 19:00 · Match 12 · Draft, only coaches see it".
    static QString subtitleText(const MatchPlan& plan, bool canManage, const QLocale& locale = QLocale());
    // The jersey numbers the inspector puts first.
    static QList<qint64> focusOf(const std::optional<MatchPlan>& plan, const Item& item,
                                 const std::optional<MatchPlanCardEditing>& editing);

    const QString& eventID() const { return m_eventID; }
    Item item() const { return m_item.value(); }
    void setItem(const Item& item) { m_item = item; }
    bool inspectorShown() const { return m_inspector.value(); }
    void setInspectorShown(bool shown) { m_inspector = shown; }
    std::optional<MatchPlanCardEditing> editingCard() const { return m_editingCard.value(); }
    void setEditingCard(const std::optional<MatchPlanCardEditing>& editing) { m_editingCard = editing; }
    std::optional<QString> actionError() const { return m_actionError.value(); }

    // The shared action runner: clears the last error, runs the store operation on its own
    // task (it outlives the editor) and shows any failure but a cancellation.
    void runAction(Operation operation);
    void startPlan();
    void editNumber();
    void confirmDeleteCard(const MatchPlan::Card& card);
    void confirmDeletePlan();
    void confirmUnshare();
    void retryLoad();
    // The outline's choice: with unsaved section text it asks first ("Discard your changes?").
    void chooseItem(const Item& item);
    void shareWithTeam();

    DesktopMatchPlanSectionEditor* sectionEditor() const;
    MatchPlanCardEditor* cardEditor() const;
    QWidget* outline() const;
    QToolButton* planMenuButton() const { return m_planMenu; }
    BCButton* shareButton() const { return m_share; }
    // "From the scout": its symbol alone where the toolbar has no room for its words.
    BCButton* fromScoutButton() const { return m_fromScout; }
    const QHash<QString, MatchPlan::Person>& cardNotices() const { return m_cardNotices; }
    // Rebuilds the outline and the detail from the store now (store changes do it on the next turn).
    void refreshContent();

    Arrangement arrangement() const { return m_arrangement; }
    // The least width the editor lays out in: its parts one under another, the body's bar beside.
    int leastWidth() const;

    QMessageBox* confirmation() const;
    QDialog* presentedSheet() const;
    DesktopScoutEvidence* inspector() const;

signals:
    // Title and subtitle changed: the host shows them in its navigation bar.
    void titlesChanged(const QString& title, const QString& subtitle);
    // Its parts were placed again: its least width may be another.
    void arranged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(const Model& model);
    void sizeInspector();
    void arrange();
    int outlineLeast() const;
    void placeInspectorBeside();
    void scheduleContent();
    void refreshToolbar(const MatchPlanContracts::Read* read);
    void fitToolbar();
    void showDetail(const MatchPlanContracts::Read& read, const MatchPlan& plan);
    void clearDetail(bool keepSectionEditor);
    void sectionSaved(MatchPlan::SectionKey key, std::optional<MatchPlan::Person> person);
    void cardSaved(const MatchPlanCardEditing& editing, std::optional<MatchPlan::Person> person);
    void reportEditing();
    static QCoro::Task<void> runOperation(QPointer<DesktopMatchPlanView> self, Operation operation);

    AppStore& m_store;
    QString m_eventID;
    std::function<void(bool)> m_onCardEditingChange;
    QProperty<Item> m_item{Item(MatchPlan::SectionKey::general)};
    QProperty<bool> m_inspector{true};
    QProperty<std::optional<MatchPlanCardEditing>> m_editingCard;
    QProperty<std::optional<QString>> m_actionError;
    QString m_reportedEditing;
    QPropertyNotifier m_editingNotifier;

    QStackedLayout* m_states = nullptr;
    BCProgressBar* m_loading = nullptr;
    BCEmptyState* m_failed = nullptr;
    BCEmptyState* m_noPlan = nullptr;
    BCButton* m_startButton = nullptr;
    QWidget* m_loaded = nullptr;
    QVBoxLayout* m_loadedColumn = nullptr;
    QScrollArea* m_body = nullptr; // under the toolbar
    QVBoxLayout* m_bodyColumn = nullptr;
    QBoxLayout* m_columns = nullptr;
    QWidget* m_detailColumn = nullptr;
    Arrangement m_arrangement = Arrangement::beside;
    bool m_arranging = false;
    QSplitter* m_split = nullptr;
    BCTextLabel* m_errorLine = nullptr;
    QWidget* m_toolbar = nullptr;
    QToolButton* m_planMenu = nullptr;
    BCButton* m_share = nullptr;
    BCButton* m_fromScout = nullptr;
    QWidget* m_offline = nullptr;
    BCTextLabel* m_offlineText = nullptr;
    BCSideArea* m_outlineScroll = nullptr;
    QFrame* m_outlineDivider = nullptr;
    bool m_inspectorUnsized = false;
    QWidget* m_detailHost = nullptr;
    QVBoxLayout* m_detailLayout = nullptr;
    QPointer<DesktopMatchPlanSectionEditor> m_sectionEditor;
    QString m_sectionIdentity;
    QPointer<MatchPlanCardEditor> m_cardEditor;
    QString m_cardEditorIdentity;
    QHash<int, MatchPlan::Person> m_sectionNotices;
    QHash<QString, MatchPlan::Person> m_cardNotices;
    QPropertyNotifier m_itemNotifier;
    bool m_contentScheduled = false;
    QPointer<DesktopScoutEvidence> m_evidence;
    QPointer<QMessageBox> m_confirmation;
    QPointer<QDialog> m_sheet;
    BCViewTasks* m_tasks = nullptr;
    BCRender<Model> m_render;
};
