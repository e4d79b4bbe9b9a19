#pragma once
// A labelled distance in metres for the diagram inspector: it shows the value it is
// given, takes a typed number without touching the diagram, and hands the number over
// once, clamped into its range, on Return or when the row goes away.
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

class MetresField : public QWidget {
    Q_OBJECT
public:
    MetresField(const QString& title, const QString& help, double value, double minimum, double maximum,
                std::function<void(double)> commit, QWidget* parent = nullptr);
    ~MetresField() override;

    double value() const { return m_value; }
    // A new value drops a pending draft without committing it.
    void setValue(double value);
    std::optional<double> draft() const { return m_draft; }
    QLineEdit* field() const { return m_field; }
    // Commits a pending draft, clamped; nothing without one.
    void commitDraft();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void showNumber(double number);

    double m_value;
    double m_minimum;
    double m_maximum;
    std::function<void(double)> m_commit;
    std::optional<double> m_draft;
    QLineEdit* m_field = nullptr;
};
