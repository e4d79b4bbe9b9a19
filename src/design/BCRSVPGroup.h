#pragma once
// The three-option control with which a member answers an event. It holds no state: the
// caller passes the saved answer and the save state, and performs the save in `onSelect`.
#include "records/ResponseStatus.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QBoxLayout;
class QVBoxLayout;

// What the caller's save is doing.
class BCRSVPState {
public:
    enum class Kind { idle, saving, failed, locked };

    static BCRSVPState idle() { return {}; }
    static BCRSVPState saving(ResponseStatus status) { return BCRSVPState(Kind::saving, status, {}); }
    static BCRSVPState failed(const QString& message) { return BCRSVPState(Kind::failed, {}, message); }
    static BCRSVPState locked(const QString& reason) { return BCRSVPState(Kind::locked, {}, reason); }

    Kind kind() const { return m_kind; }
    // The answer being saved, only while `saving`.
    std::optional<ResponseStatus> savingStatus() const { return m_status; }
    // The failure message or the lock reason.
    QString message() const { return m_text; }

    bool operator==(const BCRSVPState&) const = default;

private:
    BCRSVPState() = default;
    BCRSVPState(Kind kind, std::optional<ResponseStatus> status, QString text)
        : m_kind(kind), m_status(status), m_text(std::move(text)) {}

    Kind m_kind = Kind::idle;
    std::optional<ResponseStatus> m_status;
    QString m_text;
};

class BCRSVPGroup : public QWidget {
    Q_OBJECT
public:
    using SelectHandler = std::function<void(ResponseStatus)>;
    using RetryHandler = std::function<void()>;

    enum class Arrangement { inlineRow, stackedRow, column };

    BCRSVPGroup(std::optional<ResponseStatus> saved, BCRSVPState state, bool showsNoResponseHint,
                SelectHandler onSelect, RetryHandler onRetry = {}, QWidget* parent = nullptr);

    std::optional<ResponseStatus> saved() const { return m_saved; }
    BCRSVPState state() const { return m_state; }
    // Redraws from a new saved answer and state (what a screen does after each change).
    void setValues(std::optional<ResponseStatus> saved, BCRSVPState state);
    void setSaved(std::optional<ResponseStatus> saved) { setValues(saved, m_state); }
    void setState(BCRSVPState state) { setValues(m_saved, std::move(state)); }
    void setShowsNoResponseHint(bool on);
    void setOnSelect(SelectHandler handler) { m_onSelect = std::move(handler); }
    void setOnRetry(RetryHandler handler);

    // Parts, for screens and tests.
    QAbstractButton* option(ResponseStatus status) const;
    QWidget* optionsBlock() const { return m_options; }
    QWidget* lockedRow() const { return m_locked; }
    QWidget* statusLine() const { return m_status; }
    // The status line's text ("" when it shows nothing).
    QString statusText() const;
    QAbstractButton* retryButton() const;
    Arrangement arrangement() const { return m_arrangement; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void activate(ResponseStatus status);
    void refresh();
    void rebuildStatusLine();
    void rebuildLockedRow();
    void chooseArrangement(int width);
    int inlineWidth() const;

    std::optional<ResponseStatus> m_saved;
    BCRSVPState m_state;
    bool m_showsNoResponseHint;
    SelectHandler m_onSelect;
    RetryHandler m_onRetry;

    QVBoxLayout* m_column = nullptr;
    QWidget* m_options = nullptr;
    QBoxLayout* m_optionsLayout = nullptr;
    QWidget* m_locked = nullptr;
    QWidget* m_status = nullptr;
    Arrangement m_arrangement = Arrangement::inlineRow;
    class BCOneStop* m_keys = nullptr;
};
