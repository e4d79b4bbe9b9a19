#pragma once
// A labelled distance in metres for the diagram inspector: it shows the value it is
// given, takes a typed number without touching the diagram, and hands the number over
// once on Return or when the row goes away. A text that is no distance in its range stays
// as typed, says why under the field and hands nothing over.
#include <QWidget>
#include <functional>
#include <optional>

class BCFieldMessage;
class QLineEdit;

class MetresField : public QWidget {
    Q_OBJECT
public:
    MetresField(const QString& title, const QString& help, double value, double minimum, double maximum,
                std::function<void(double)> commit, QWidget* parent = nullptr);
    ~MetresField() override;

    double value() const { return m_value; }
    // The model's value: shown, dropping what was typed, unless the person is typing here.
    void setValue(double value);
    // The distance typed and not yet handed over; none for a refused text.
    std::optional<double> draft() const;
    // Why the text typed is no distance of this field, or nothing.
    std::optional<QString> refusal() const;
    // What it will keep of a distance typed past the millimetre, said before it is handed over.
    std::optional<QString> kept() const;
    QLineEdit* field() const { return m_field; }
    BCFieldMessage* reason() const { return m_reason; }
    // Hands over a pending draft; nothing for none or a refused text.
    void commitDraft();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void showNumber(double number);

    double m_value;
    double m_minimum;
    double m_maximum;
    std::function<void(double)> m_commit;
    // The text shows what the person typed, not the value.
    bool m_typed = false;
    QLineEdit* m_field = nullptr;
    BCFieldMessage* m_reason = nullptr;
};
