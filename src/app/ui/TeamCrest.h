#pragma once
// A team's crest drawn from its name alone: a rounded square in the action colour with a
// one- or two-letter monogram, or the volleyball mark when the name has no words.
#include <QWidget>

class TeamCrest : public QWidget {
    Q_OBJECT
public:
    TeamCrest(QString name, double size, QWidget* parent = nullptr);

    void setName(const QString& name);
    QString name() const { return m_name; }
    double crestSize() const { return m_size; }
    QString monogram() const { return monogram(m_name); }

    static QString monogram(const QString& name);
    static double cornerRadius(double size) { return 0.28 * size; }
    static double fontSize(double size) { return 0.38 * size; }
    static double markLineWidth(double size) { return std::max(2.0, 0.05 * size); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    double m_size;
};
