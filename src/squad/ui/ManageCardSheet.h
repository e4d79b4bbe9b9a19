#pragma once
// The sheet in which the player plays one card of the hand on the next training, or learns
// why none can be played there. A Chemistry Link card first asks for a teammate (the
// picker, inside the same sheet). Everything shown comes from the central store.
#include "design/BCPresentation.h"
#include "design/BCSheet.h"
#include "squad/SquadHome.h"

#include <QDateTime>
#include <QProperty>
#include <functional>
#include <vector>

class AppStore;
class BCTextLabel;
class BCViewTasks;
class QStackedWidget;
class ResponseSheetPresenter;
class QVBoxLayout;

namespace ManageCardRules {
struct Row {
    bool settersChoice = false;
    bool activeHere = false;
    std::optional<SquadHome::ChemistryLink> chosenBy;
    bool blocked = false;
    QString hint;
    bool enabled = false;
    bool operator==(const Row&) const = default;
};
Row row(const SquadHome& squad, const SquadHome::Card& card, const std::optional<QString>& viewerID, const QDateTime& now);
enum class Body { noTraining, locked, hand, needsGoing };
Body body(const std::optional<SquadHome>& squad, const QDateTime& now);
// "Your team will see this card for …. You'll be paired with …. … goes back to your collection."
QString confirmationMessage(const std::optional<SquadHome>& squad, const SquadHome::Card& card,
                            const std::optional<QString>& teammateID, const QList<Attendee>& attendees);
} // namespace ManageCardRules

class ManageCardSheet : public BCSheet {
    Q_OBJECT
public:
    explicit ManageCardSheet(AppStore& store, QWidget* parent = nullptr);
    ~ManageCardSheet() override;

    // Overridable in tests.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

    void tap(const SquadHome::Card& card);
    // The picker's "Next": on to the confirmation.
    void teammateChosen();
    void activate(const SquadHome::Card& card);
    std::optional<QString> teammateID() const { return m_teammateID.value(); }
    void setTeammate(std::optional<QString> id) { m_teammateID = std::move(id); }
    std::optional<QString> error() const { return m_error.value(); }
    bool picking() const { return m_pending.value().has_value(); }
    std::optional<SquadHome::Card> confirming() const { return m_confirmed.value(); }
    void rebuild();

private:
    QWidget* listPage();
    QWidget* pickerPage(const SquadHome::NextTraining& training);
    QDialog* confirmation(const SquadHome::Card& card);

    AppStore& m_store;
    QProperty<std::optional<SquadHome::Card>> m_pending;
    QProperty<std::optional<QString>> m_teammateID;
    QProperty<std::optional<QString>> m_error;
    QProperty<std::optional<SquadHome::Card>> m_confirmed;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_list = nullptr;
    QWidget* m_picker = nullptr;
    QWidget* m_saving = nullptr;
    std::vector<QPropertyNotifier> m_notifiers;
    QMetaObject::Connection m_squadWatch;
    bool m_responseSeen = false;
    std::optional<ResponseStatus> m_lastResponse;
    BCPresentation<SquadHome::Card> m_confirm;
    // The answer's sheets, kept by the sheet: the answer controls are made anew on every
    // rebuild, and a sheet they opened stays up through it and closes onto the new ones.
    ResponseSheetPresenter* m_responseSheets = nullptr;
};
