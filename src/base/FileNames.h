#pragma once
#include <QString>
#include <QStringView>

enum class FileNameBase64 {
    UrlSafe,   // "/"→"_", "+"→"-", "=" kept: abc→YWJj, ab→YWI=, ~~~→fn5-, ???→Pz8_
    SlashOnly, // only "/"→"_"
};

// Base64 of the UTF-8 text, made safe for a single file or folder name.
QString fileNameBase64(QStringView text, FileNameBase64 style);
