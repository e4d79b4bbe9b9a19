#pragma once
#include "api/KeyringThread.h"
#include "video/LocalVideoAccess.h"

#include <QString>
#include <chrono>

// The access state as one secret-store item (service = application id + "." + storage
// origin, account "local-video-access"). The item is read once and written only when
// it changes: what this object last read or wrote is kept in memory. A missing item loads as the empty state; any other store
// failure, or a store that does not answer within `timeout`, fails with
// APIError::storage; an item that no longer decodes fails with the decoding error and
// is left as it is.
class KeychainLocalVideoAccess final : public LocalVideoAccess {
public:
    static constexpr const char* account = "local-video-access";

    explicit KeychainLocalVideoAccess(QString service,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(20),
                                      keyring::Runner runner = keyring::run);

    const QString& service() const { return service_; }

    QCoro::Task<LocalVideoAccessState> load() override;
    QCoro::Task<void> save(LocalVideoAccessState state) override;

private:
    QString service_;
    keyring::RememberedItem item_;
};
