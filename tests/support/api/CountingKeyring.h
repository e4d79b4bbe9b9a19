#pragma once
// A keyring layer for storage tests: counts the jobs that reach the store by kind and passes
// them on to the real store, or answers writes and removals with a failure of its own.
#include "api/KeyringThread.h"

#include <map>
#include <memory>

namespace testsupport {

class CountingKeyring {
public:
    struct Counts {
        int reads = 0;
        int writes = 0; // writes and removals
        std::map<QString, int> writesOf; // by item (the account under the service)
        std::optional<QKeychain::Error> failWrites;
    };

    keyring::Runner runner() const {
        return [counts = m_counts](keyring::Request request, std::optional<std::chrono::milliseconds> timeout) {
            if (request.operation == keyring::Operation::read)
                ++counts->reads;
            else {
                ++counts->writes;
                ++counts->writesOf[request.key];
            }
            if (request.operation != keyring::Operation::read && counts->failWrites)
                return failed(*counts->failWrites);
            return keyring::run(std::move(request), timeout);
        };
    }
    Counts& counts() const { return *m_counts; }

private:
    static QCoro::Task<std::optional<keyring::Outcome>> failed(QKeychain::Error error) {
        keyring::Outcome outcome;
        outcome.error = error;
        co_return outcome;
    }
    std::shared_ptr<Counts> m_counts = std::make_shared<Counts>();
};

} // namespace testsupport
