#pragma once
// Tells the system that a long piece of work (making a review copy, uploading it) is
// running. Nothing on this desktop suspends the application, so the only form here
// keeps nothing alive.
#include <QString>
#include <memory>

class ProcessingKeepAliveSession {
public:
    virtual ~ProcessingKeepAliveSession() = default;
    virtual void update(double progress) = 0;
    virtual void end() = 0;
};

class ProcessingKeepAlive {
public:
    virtual ~ProcessingKeepAlive() = default;
    virtual std::shared_ptr<ProcessingKeepAliveSession> begin(const QString& title) = 0;
};

class NoProcessingKeepAlive : public ProcessingKeepAlive {
public:
    std::shared_ptr<ProcessingKeepAliveSession> begin(const QString&) override {
        struct Session : ProcessingKeepAliveSession {
            void update(double) override {}
            void end() override {}
        };
        return std::make_shared<Session>();
    }
};
