#pragma once
// The rule of every one-line text a person types or a store keeps: a line break, paragraph
// break or tab (pasted or typed) becomes one space, so what is stored shows as it was seen.
#include <QString>

// A Windows line end ("\r\n") becomes one space, as does each other break or tab.
QString oneLineText(const QString& text);
// True when `text` holds nothing `oneLineText` would change.
bool isOneLineText(const QString& text);
