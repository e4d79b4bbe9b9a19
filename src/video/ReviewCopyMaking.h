#pragma once
// Measures the picked camera files and joins them into one review copy. The store
// calls `inspect` while it checks an import and `makeCopy` in the job's task.
#include "base/async/Cancellation.h"
#include "video/ReviewCopyQuality.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <functional>

class ReviewCopyMaking {
public:
    struct Estimate {
        qint64 bytes = 0;
        double seconds = 0;
        bool operator==(const Estimate&) const = default;
    };
    struct Copy {
        qint64 sizeBytes = 0;
        double durationSec = 0;
        QString resolution;
        bool operator==(const Copy&) const = default;
    };
    // Fractions 0…1; may be called on any thread.
    using Progress = std::function<void(double)>;

    virtual ~ReviewCopyMaking() = default;

    // A new name to write a copy for `destination` under: beside it, on its volume, so that
    // the rename that finishes it is atomic; each run its own, so a run that is still
    // ending never meets the next one's file.
    static QString partialPath(const QString& destination);
    // Removes what earlier runs left under such names: never a copy, only its beginning.
    static void removePartials(const QString& destination);

    // Files are absolute local paths in playback order.
    virtual QCoro::Task<Estimate> inspect(QList<QString> files, ReviewCopyQuality quality,
                                          CancellationToken cancel) = 0;
    // The copy is written under `partialPath(destination)` and takes the destination's
    // name only once it is complete, so a file at `destination` is always a whole copy.
    // After a failure or a cancellation nothing is left at either name; a run that was
    // killed may leave the partial file, which is never a copy.
    virtual QCoro::Task<Copy> makeCopy(QList<QString> files, ReviewCopyQuality quality, QString destination,
                                       Progress progress, CancellationToken cancel) = 0;
};
