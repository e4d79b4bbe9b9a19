#pragma once
// Typed prices to whole cents and back, and amounts as money in the user's locale.
#include "club/FineBoard.h"

#include <QLocale>
#include <QString>
#include <optional>

// A typed price in cents by the one rule for typed numbers (ASCII digits with at most one "."), at most two
// decimals that are not zero, from 1 cent to 1,000,000 cents. Anything else gives none.
std::optional<qint64> amountCents(const QString& text);
// The text an amount field starts with: "12" for 1200, "12.50" for 1250.
QString amountText(qint64 cents);
// Why a typed price is no price yet (nothing typed, or not one `amountCents` reads), or nothing.
std::optional<QString> amountRefusal(const QString& text);
// The amount in the currency's style of the locale ("€12.50", "12,50 €").
QString currencyText(qint64 cents, const QString& currency, const QLocale& locale = QLocale());
// "3 × €1.50 / serve" for a fine priced per unit; none for a flat fine.
std::optional<QString> unitBreakdown(const FineBoard::Fine& fine, const QLocale& locale = QLocale());
