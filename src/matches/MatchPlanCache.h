#pragma once
#include "base/coding/Coding.h"
#include "matches/MatchPlan.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The last copy of each shared match plan the signed-in account loaded or saved, one
// file per account and event, for showing a plan while the server can't be reached.
// Nothing here reports an error: a copy that can't be read is no copy.
struct MatchPlanCache {
    struct Entry {
        MatchPlan plan;
        QDateTime fetchedAt; // the device clock when the copy was written
        bool operator==(const Entry&) const = default;
        static constexpr auto coding = coding::fields(coding::field("plan", &Entry::plan),
                                                      coding::field("fetchedAt", &Entry::fetchedAt));
    };

    QString root;

    // base / "MatchPlans" / lower-hex SHA-256 of the origin's absolute string as configured.
    static QString directory(const QString& base, const QString& origin);

    // root / N(account) / N(event) + ".json"; creates nothing.
    QString fileURL(const QString& eventID, const QString& accountID) const;

    // Writes the plan when it is shared; an absent or unshared plan removes the copy. A
    // failed write removes the file too, so no older copy outlives a failed update.
    void store(const std::optional<MatchPlan>& plan, const QString& eventID, const QString& accountID,
               const QDateTime& fetchedAt) const;

    std::optional<Entry> entry(const QString& eventID, const QString& accountID) const;

    // Deletes the whole root; errors ignored.
    void removeAll() const;

    // Creates the folder with its parents; throws FileError when it can't.
    static void prepareDirectory(const QString& folder);
};
