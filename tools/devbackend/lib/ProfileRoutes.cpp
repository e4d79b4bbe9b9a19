// The signed-in person's own referee licences and duties, read by the profile and the
// notification settings. The demo coach holds one licence and one duty; everyone else
// has none.
#include "Routes.h"

#include "club/RefereeModels.h"

namespace devbackend {

namespace {

// Answers two read-only requests with lists built afresh each time from the caller's account and
// the backend's clock; nothing is stored between calls. Both handlers start with an empty list and
// add a single fixed entry if the account passes the coach test, so other callers get a normal
// reply with an empty list, not an error.
struct ProfileOwnLicences {
    QList<OwnRefereeLicence> licences;
    static constexpr auto coding = coding::fields(coding::field("licences", &ProfileOwnLicences::licences));
};
struct ProfileOwnDuties {
    QList<OwnRefereeDuty> duties;
    static constexpr auto coding = coding::fields(coding::field("duties", &ProfileOwnDuties::duties));
};

// An account id without a person counts as not the coach. The email comparison is case-sensitive.
bool profileIsCoach(const DevBackend& backend, const QString& accountID) {
    const DemoPerson* person = backend.world().person(accountID);
    return person && person->email == QString::fromLatin1(DemoWorld::coachEmail);
}

class ProfileArea : public Area {
public:
    QString name() const override { return QStringLiteral("profile"); }

    void addRoutes(DevBackend& backend) override {
        // The handlers run after this method has returned, so they copy this pointer; the backend
        // has to outlive them.
        DevBackend* b = &backend;
        backend.on("GET", "me/referee-licences", [b](Call& call) {
            ProfileOwnLicences own;
            if (profileIsCoach(*b, call.accountID)) {
                OwnRefereeLicence licence;
                licence.id = QStringLiteral("licence-coach");
                licence.level = RefereeLicenceLevel::c;
                licence.number = QStringLiteral("C-2231");
                // Counted from the backend's clock so that the date stays ahead and fits the fixed
                // valid state below. From 2024-02-29 it gives 2025-02-28, since addYears falls
                // back to the month's last day.
                licence.validUntil = b->now().date().addYears(1).toString(Qt::ISODate);
                licence.state = RefereeLicenceState::valid;
                own.licences.append(licence);
            }
            return DevBackend::reply(own);
        });
        backend.on("GET", "me/referee-duties", [b](Call& call) {
            ProfileOwnDuties own;
            if (profileIsCoach(*b, call.accountID)) {
                OwnRefereeDuty duty;
                duty.id = QStringLiteral("duty-coach");
                duty.role = RefereeDutyRole::firstReferee;
                // Moves with the clock, so the duty is always nine days ahead: on 2025-01-25 it
                // reads 2025-02-03.
                duty.date = b->now().date().addDays(9).toString(Qt::ISODate);
                duty.time = QStringLiteral("15:00");
                duty.title = QStringLiteral("Harbour VC – Northside");
                duty.hall = QStringLiteral("Main hall");
                own.duties.append(duty);
            }
            return DevBackend::reply(own);
        });
    }
};

} // namespace

std::unique_ptr<Area> makeProfileArea() {
    return std::make_unique<ProfileArea>();
}

} // namespace devbackend
