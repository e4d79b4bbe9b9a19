#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <memory>

// First come, first served turns for asynchronous read-modify-write work on the main
// thread. A turn ends when its Turn is destroyed, on every path.
class SerialGate : public QObject {
    Q_OBJECT
public:
    class Turn {
    public:
        Turn() = default;
        explicit Turn(std::shared_ptr<SerialGate> gate) : gate_(std::move(gate)) {}
        Turn(Turn&& other) noexcept = default;
        Turn& operator=(Turn&& other) noexcept;
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn();

    private:
        std::shared_ptr<SerialGate> gate_;
    };

    static QCoro::Task<Turn> enter(std::shared_ptr<SerialGate> gate);

signals:
    void advanced();

private:
    void leave();

    quint64 nextTicket_ = 0;
    quint64 serving_ = 0;
};
