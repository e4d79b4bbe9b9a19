#pragma once
#include "video/LocalVideoAccess.h"

#include <QString>
#include <chrono>

// The access state as one secret-store item (service = application id + "." + storage
// origin, account "local-video-access"). Nothing is cached: every load reads the item
// and every save writes it. A missing item loads as the empty state; any other store
// failure, or a store that does not answer within `timeout`, fails with
// APIError::storage; an item that no longer decodes fails with the decoding error and
// is left as it is.
class KeychainLocalVideoAccess final : public LocalVideoAccess {
public:
    static constexpr const char* account = "local-video-access";

    explicit KeychainLocalVideoAccess(QString service,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(20));

    const QString& service() const { return service_; }

    QCoro::Task<LocalVideoAccessState> load() override;
    QCoro::Task<void> save(LocalVideoAccessState state) override;

private:
    QString service_;
    std::chrono::milliseconds timeout_;
};
