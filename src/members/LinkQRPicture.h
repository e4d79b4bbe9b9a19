#pragma once
// The picture of a sign-in link's QR code: level M, every module 8 by 8 pixels, on a
// white quiet zone of four modules. None when no code can be made.
#include <QImage>
#include <QString>
#include <optional>

std::optional<QImage> linkQRPicture(const QString& link);
