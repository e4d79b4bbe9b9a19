/*
 * Provides two checks, a round trip and a table of expected failures; expectErrors gets each
 * exception from decodeError, and SCOPED_TRACE adds the JSON to failure messages.
 */
#pragma once
#include "base/coding/Coding.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this through argument-dependent lookup, so failures show readable text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

inline QJsonValue parsed(const char* json) {
    return coding::parseJson(QByteArrayView(json));
}

// Decodes `json`, compares with `expected`, encodes again and compares the
// JSON values (key order ignored).
template <class T>
void expectRoundTrip(const char* json, coding::Context context, const T& expected,
                     const char* written = nullptr) {
    SCOPED_TRACE(json);
    const T value = coding::decode<T>(QByteArrayView(json), context);
    EXPECT_TRUE(value == expected);
    EXPECT_EQ(parsed(coding::encode(value, context).constData()), parsed(written ? written : json));
}

template <class T>
coding::DecodeError decodeError(const char* json, coding::Context context = coding::wire()) {
    try {
        (void)coding::decode<T>(QByteArrayView(json), context);
    } catch (const coding::DecodeError& error) {
        return error;
    }
    ADD_FAILURE() << "decoded without error: " << json;
    return coding::DecodeError(coding::DecodeError::Kind::DataCorrupted, {QStringLiteral("<none>")}, {}, {});
}

// An empty path means the root.
struct ErrorRow {
    const char* json;
    coding::DecodeError::Kind kind;
    const char* path;
};

template <class T>
void expectErrors(std::initializer_list<ErrorRow> rows, coding::Context context = coding::wire()) {
    for (const ErrorRow& row : rows) {
        SCOPED_TRACE(row.json);
        const coding::DecodeError error = decodeError<T>(row.json, context);
        EXPECT_EQ(int(error.kind), int(row.kind)) << error.what();
        EXPECT_EQ(error.pathText(), QString::fromUtf8(row.path)) << error.what();
    }
}
