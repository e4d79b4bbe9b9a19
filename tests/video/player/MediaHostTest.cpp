/*
 * Exercises the channel between the program and a separate media host process, from single message
 * bytes up to real playback. The first tests build messages by hand and check what decode, Framer
 * and SharedPictures accept, with no process involved. The next ones join two MediaChannel ends by
 * a socket pair, then hand one end to a real host started at descriptor 3. HostedMediaPlayerCore
 * and MediaPlayerEngine are then tested for when a host starts, ends, dies or waits for
 * MediaHostPreparation. Much of this is asynchronous, so the tests spin the event loop until a
 * state is reached and keep process ids to tell one host from the next.
 */
#include "video/player/HostedMediaPlayerCore.h"
#include "video/player/MediaChannel.h"
#include "video/player/MediaHostPreparation.h"
#include "video/player/MediaPlayerCore.h"
#include "video/player/MediaPlayerEngine.h"
#include "video/player/VideoPicture.h"

#include "support/Await.h"
#include "support/video/VideoFixtures.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace mediachannel;

namespace {

// A message's bytes (without its length), written field by field.
QByteArray payload(Kind kind, const std::function<void(QDataStream&)>& fields = {}) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream version is pinned so that the layout of the fields doesn't follow the Qt the test
    // is built with. QDataStream writes integers big-endian at the width of their C++ type, so the
    // casts in the callers decide how many bytes go out.
    out.setVersion(QDataStream::Qt_6_4);
    out << quint8(kind);
    // An empty std::function would throw when called; a payload without fields is the kind byte
    // alone.
    if (fields)
        fields(out);
    return bytes;
}

// encode puts a 32-bit length in front of the payload, and decode wants the payload without it, as
// the Framer hands it out.
QByteArray withoutLength(const QByteArray& framed) {
    return framed.mid(4);
}

TEST(MediaChannelMessages, EveryKindComesBackAsItWasSent) {
    Message source;
    source.kind = Kind::setSource;
    source.seq = 7;
    source.url = QUrl(QStringLiteral("https://example.test/v/match.m3u8?sig=a%20b"));
    Message state;
    state.kind = Kind::state;
    state.seq = 9;
    state.status = 4;
    state.duration = 120000;
    state.position = 6500;
    state.hasVideo = state.playing = true;
    state.size = QSize(1280, 720);
    Message frame;
    frame.kind = Kind::frame;
    frame.generation = 2;
    frame.slot = 1;
    frame.width = 320;
    frame.height = 180;
    frame.bytesPerLine = 1280;
    frame.format = quint32(QImage::Format_RGB32);
    frame.timeUs = 1500000;

    // A round trip through encode and decode. The direction is the way the message travels, not
    // the side that calls decode.
    const auto to = [](const Message& m, Direction d) { return decode(withoutLength(encode(m)), d); };
    const auto back = to(source, Direction::toHost);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->seq, 7u);
    EXPECT_EQ(back->url, source.url);
    const auto reported = to(state, Direction::toProgram);
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->position, 6500);
    EXPECT_EQ(reported->size, QSize(1280, 720));
    EXPECT_TRUE(reported->playing);
    const auto shown = to(frame, Direction::toProgram);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->bytesPerLine, 1280u);
    EXPECT_EQ(shown->timeUs, 1500000);
    // A side takes only the kinds that travel towards it.
    EXPECT_FALSE(to(source, Direction::toProgram));
    // Both messages were accepted above in their own direction, so the direction alone is the
    // reason for the refusal here.
    EXPECT_FALSE(to(state, Direction::toHost));
}

// Every row breaks one rule and keeps the other fields valid, so a row that is accepted points to
// the one check that no longer works. The accepted messages at the end sit on the limits, which
// catches a check that has become too strict.
TEST(MediaChannelMessages, WhatIsNotExactlyOneWellFormedMessageIsRefused) {
    struct Case {
        const char* what;
        Direction direction;
        QByteArray bytes;
    };
    // The fields must be written in wire order and at their exact widths: sequence number, status,
    // duration, position, two flags of one byte, width, height. A parameter of another integer
    // type would shift all that follows it, and the row would then be refused for the wrong
    // reason.
    const auto state = [](quint8 status, qint64 duration, qint64 position, qint32 width, qint32 height) {
        return payload(Kind::state, [=](QDataStream& out) {
            out << quint64(1) << status << duration << position << true << false << width << height;
        });
    };
    // At four bytes a pixel, a line of 320 pixels needs 1280 bytes. That makes 1276 one pixel
    // short, while 1282 is long enough but ends in the middle of a pixel.
    const auto frame = [](quint32 width, quint32 height, quint32 bytesPerLine) {
        return payload(Kind::frame, [=](QDataStream& out) {
            out << quint32(1) << quint32(0) << width << height << bytesPerLine
                << quint32(QImage::Format_RGB32) << qint64(0);
        });
    };
    // The largest slot allowed holds a square picture of kMaxPictureSide at four bytes a pixel;
    // the row that tests it asks for one byte more. The product is computed in 64 bits so that it
    // can't wrap.
    const auto pictures = [](quint32 count, quint64 slotBytes) {
        return payload(Kind::pictures, [=](QDataStream& out) { out << quint32(1) << count << slotBytes; });
    };
    // The rate must be above 0 and at most 16. NaN needs a row of its own because every ordered
    // comparison with it is false, so a check written as "refuse if below or above" would let it
    // through.
    const auto play = [](double rate) {
        return payload(Kind::play, [=](QDataStream& out) { out << quint64(1) << rate; });
    };
    const Case cases[] = {
        {"empty", Direction::toHost, QByteArray()},
        {"unknown kind", Direction::toHost, payload(Kind(40))},
        {"cut short", Direction::toHost, payload(Kind::seek, [](QDataStream& out) { out << quint32(1); })},
        {"bytes left over", Direction::toHost,
         payload(Kind::pause, [](QDataStream& out) { out << quint64(1) << quint8(0); })},
        {"negative seek", Direction::toHost,
         payload(Kind::seek, [](QDataStream& out) { out << quint64(1) << qint64(-5); })},
        {"rate not a number", Direction::toHost, play(std::nan(""))},
        {"rate none", Direction::toHost, play(0)},
        {"rate past sixteen", Direction::toHost, play(17)},
        {"URL too long", Direction::toHost,
         payload(Kind::setSource,
                 [](QDataStream& out) {
                     // The eight characters of the scheme come on top of kMaxURL letters, so the
                     // address is eight bytes over the limit. QDataStream writes a QByteArray as a
                     // 32-bit length and then its bytes.
                     out << quint64(1) << QByteArray("file:///") + QByteArray(kMaxURL, 'a');
                 })},
        {"status past invalid", Direction::toProgram, state(7, 0, 0, -1, -1)},
        {"negative duration", Direction::toProgram, state(2, -1, 0, -1, -1)},
        {"picture size half empty", Direction::toProgram, state(2, 10, 0, 0, 720)},
        {"picture size too large", Direction::toProgram, state(2, 10, 0, 9000, 720)},
        {"no slots", Direction::toProgram, pictures(0, 4096)},
        {"too many slots", Direction::toProgram, pictures(kMaxSlots + 1, 4096)},
        {"empty slots", Direction::toProgram, pictures(3, 0)},
        {"slots past the largest picture", Direction::toProgram,
         pictures(3, quint64(kMaxPictureSide) * kMaxPictureSide * 4 + 1)},
        {"frame without width", Direction::toProgram, frame(0, 180, 1280)},
        {"frame too tall", Direction::toProgram, frame(320, kMaxPictureSide + 1, 1280)},
        {"lines shorter than the picture", Direction::toProgram, frame(320, 180, 1276)},
        {"lines not whole pixels", Direction::toProgram, frame(320, 180, 1282)},
    };
    // decode gives an empty optional for a refusal; it neither throws nor returns a half-filled
    // message.
    for (const Case& c : cases)
        EXPECT_FALSE(decode(c.bytes, c.direction)) << c.what;
    // The same shapes within bounds pass.
    EXPECT_TRUE(decode(state(6, 0, 0, -1, -1), Direction::toProgram));
    // A size of -1 by -1, as in the state above, is what a default QSize holds and stands for no
    // picture size. A size with one side of 0 was refused in the table.
    EXPECT_TRUE(decode(frame(320, 180, 1280), Direction::toProgram));
    EXPECT_TRUE(decode(pictures(kMaxSlots, 4096), Direction::toProgram));
    EXPECT_TRUE(decode(play(16), Direction::toHost));
}

// What a side takes is exactly what the other would have sent for it: a message whose bytes
// do not come back from encoding what was decoded is refused. A flag is the byte 0 or 1.
TEST(MediaChannelMessages, WhatIsTakenEncodesBackToTheSameBytes) {
    struct Case {
        const char* what;
        Direction direction;
        QByteArray bytes;
        bool taken;
    };
    // The flags are raw bytes here, not bool as in the test before, because a bool could put only
    // 0 or 1 on the wire and the rows need 2 and 255.
    const auto state = [](quint8 hasVideo, quint8 playing) {
        return payload(Kind::state, [=](QDataStream& out) {
            out << quint64(3) << quint8(4) << qint64(120000) << qint64(6500) << hasVideo << playing << qint32(1280)
                << qint32(720);
        });
    };
    const auto watch = [](quint8 on) { return payload(Kind::watch, [=](QDataStream& out) { out << on; }); };
    // A stream a fuzzer found: one state message whose "playing" byte is 3.
    const QByteArray found = QByteArray::fromBase64(
        "AAAAACRAAAAAAAAAAAMEAAAAAAAB1MAAAAAAAAAZZAEDAAAFAAAAAtAAAAARQQAAAAEAAAEAAAAAAAAAAAMAAAAAADhAAAAAACFCAAAAAQAAAAIAAAUA"
        "AAACAAM=");
    // The slice starts at 5 because the stream has one byte in front of the four length bytes; the
    // 36 bytes after them are the message.
    const Case cases[] = {
        {"the stream a fuzzer found", Direction::toProgram, found.mid(5, 36), false},
        {"state, both flags set", Direction::toProgram, state(1, 1), true},
        {"state, both flags clear", Direction::toProgram, state(0, 0), true},
        {"state, a video flag of 2", Direction::toProgram, state(2, 0), false},
        {"state, a playing flag of 255", Direction::toProgram, state(1, 255), false},
        {"watch on", Direction::toHost, watch(1), true},
        {"watch off", Direction::toHost, watch(0), true},
        {"watch of 7", Direction::toHost, watch(7), false},
    };
    // This guards the slice above. A state message is 1 byte of kind, 8 of sequence number, 1 of
    // status, 8 and 8 of duration and position, 2 flags and 4 and 4 of size, which makes 36.
    ASSERT_EQ(qFromBigEndian<quint32>(found.constData() + 1), 36u);
    // A source whose address, written as the program writes it, reads as another address.
    const QByteArray source = QByteArray::fromBase64(
        "AQAAACIBAAAAAAAAAAEAAAAVZmlsIyMjIyMjIyMjZTovLy90bXAvbWF0Y2gubXA0AAAAIgEAAAAAIAAAIPz/BAAAABVmrq6urq6urq6urq6u"
        "rq6urq6urq6urq6urq6urq6urq6urq6urq6urq6urq6urq6urq5pcNnZ2dnZ2dkAAAAAACMoAAAAAg==");
    // Of these 34 bytes, 1 is the kind, 8 the sequence number and 4 the length of the address,
    // which leaves 21 for the address itself.
    ASSERT_EQ(qFromBigEndian<quint32>(source.constData() + 1), 34u);
    // Either outcome of the first decode is allowed. Only if the address is accepted must it come
    // through a second trip unchanged; otherwise the two sides could hold different addresses for
    // one message.
    if (const std::optional<Message> taken = decode(source.mid(5, 34), Direction::toHost)) {
        const std::optional<Message> again = decode(withoutLength(encode(*taken)), Direction::toHost);
        EXPECT_TRUE(again && again->url == taken->url) << taken->url.toEncoded().toStdString();
    }
    // The byte-for-byte rule must not refuse ordinary addresses. The second one has a query with
    // an escaped space, which would be lost if the address were written in its decoded form.
    for (const char* address : {"file:///tmp/match.mp4", "https://example.test/v/match.m3u8?sig=a%20b"}) {
        Message sent;
        sent.kind = Kind::setSource;
        sent.url = QUrl(QString::fromLatin1(address));
        const std::optional<Message> taken = decode(withoutLength(encode(sent)), Direction::toHost);
        EXPECT_TRUE(taken && taken->url == sent.url) << address;
    }
    for (const Case& c : cases) {
        const std::optional<Message> message = decode(c.bytes, c.direction);
        EXPECT_EQ(bool(message), c.taken) << c.what;
        if (message) {
            // Compared as hex so that a failure prints readable text instead of raw bytes. Refused
            // rows have nothing to encode and stop at the check above.
            EXPECT_EQ(withoutLength(encode(*message)).toHex(), c.bytes.toHex()) << c.what;
        }
    }
}

// A socket delivers bytes without message borders, so the Framer has to work for pieces smaller
// than the length field as well as for several messages in one read.
TEST(MediaChannelMessages, TheFramerCutsWholeMessagesAndStopsAtABadLength) {
    Message pause;
    pause.kind = Kind::pause;
    const QByteArray one = encode(pause);
    Framer framer;
    QByteArray got;
    // Bytes a few at a time: nothing until a whole message is there.
    framer.append(one.constData(), 3);
    // Three bytes are fewer than the four of the length, so not even the size of the message is
    // known yet.
    EXPECT_EQ(framer.next(&got), Framer::Next::more);
    framer.append(one.constData() + 3, one.size() - 3);
    // The rest of the first message and the whole second one are now in the buffer together. Each
    // call to next gives one message without its length, and the third call finds nothing left.
    framer.append(one.constData(), one.size());
    EXPECT_EQ(framer.next(&got), Framer::Next::message);
    EXPECT_EQ(got, withoutLength(one));
    EXPECT_EQ(framer.next(&got), Framer::Next::message);
    EXPECT_EQ(framer.next(&got), Framer::Next::more);

    // A length of 0 can't hold even the kind byte, and kMaxMessage + 1 is the first one over the
    // limit. The header alone is enough for the verdict; the Framer must not wait for a body of
    // that size.
    for (const quint32 length : {quint32(0), kMaxMessage + 1, quint32(0xffffffff)}) {
        Framer bad;
        char header[4];
        qToBigEndian(length, header);
        bad.append(header, 4);
        EXPECT_EQ(bad.next(&got), Framer::Next::broken) << length;
        // A valid message after a bad length must not revive the Framer. The stream has no marker
        // to find the next message by, so after a bad length nothing tells where one begins.
        bad.append(one.constData(), one.size());
        EXPECT_EQ(bad.next(&got), Framer::Next::broken) << "stays broken after " << length;
    }
}

// A picture the host announces is read only where it lies wholly inside its slot.
TEST(SharedPicturesBounds, APictureIsTakenOnlyWhereItFitsItsSlot) {
    struct Case {
        const char* what;
        quint32 slot, width, height, bytesPerLine, format;
        bool fits;
    };
    constexpr quint32 count = 3;
    // One slot holds exactly one picture of 320 by 180: 1280 bytes a line times 180 lines is
    // 230400. One more line gives 231680, and lines of 1284 bytes give 231120, so both are too
    // much.
    constexpr quint64 slotBytes = 320 * 4 * 180;
    const quint32 rgb = quint32(QImage::Format_RGB32);
    // With three slots the last index is 2. The wrapping row has 0x40000001 pixels of four bytes,
    // which is 0x100000004; cut to 32 bits that is 4 and would match the given line length, so the
    // check has to count in 64 bits. The RGB888 row would fit by size, 960 of 1280 bytes, and
    // fails by its format alone.
    const Case cases[] = {
        {"the last slot, filled", 2, 320, 180, 1280, rgb, true},
        {"premultiplied", 0, 320, 180, 1280, quint32(QImage::Format_ARGB32_Premultiplied), true},
        {"a slot past the last", 3, 320, 180, 1280, rgb, false},
        {"a slot far past", 0xffffffff, 320, 180, 1280, rgb, false},
        {"one line too many", 0, 320, 181, 1280, rgb, false},
        {"lines longer than the slot holds", 0, 320, 180, 1284, rgb, false},
        {"lines shorter than the picture", 0, 320, 180, 1276, rgb, false},
        {"lines that wrap past 32 bits", 0, 0x40000001, 1, 4, rgb, false},
        {"three bytes a pixel", 0, 320, 180, 1280, quint32(QImage::Format_RGB888), false},
        {"no such format", 0, 320, 180, 1280, 999, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SharedPictures::fits(count, slotBytes, c.slot, c.width, c.height, c.bytesPerLine, c.format),
                  c.fits)
            << c.what;
}

// Memory of its own with `bytes`, sealed against shrinking or not.
int memory(off_t bytes, bool sealed) {
    // Sealing has to be allowed when the memory is created, or F_ADD_SEALS fails later. The new
    // memory is empty until ftruncate gives it its size, and it then reads as zeros.
    const int fd = ::memfd_create("pictures-test", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0 || ::ftruncate(fd, bytes) != 0)
        return -1;
    // The seals come after ftruncate, because a sealed file could no longer be given its size.
    // They stay on the memory itself, so they hold for each descriptor to it, also in another
    // process.
    if (sealed)
        ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW);
    // The descriptor belongs to the caller; -1 means that the memory could not be made.
    return fd;
}

// A shared file that shrinks while it is mapped makes a read past its new end raise SIGBUS, which
// would kill the program in the middle of a paint. That is why the right size alone is not enough
// and the seals are asked for too.
TEST(SharedPicturesBounds, MemoryIsMappedOnlyAtItsAnnouncedSizeAndSealed) {
    // Three slots of 4096 bytes are 12288 bytes. The size must match exactly, so two and four
    // slots' worth of memory are both refused below.
    EXPECT_TRUE(SharedPictures::map(memory(3 * 4096, true), 1, 3, 4096));
    EXPECT_FALSE(SharedPictures::map(memory(2 * 4096, true), 1, 3, 4096)) << "smaller than announced";
    EXPECT_FALSE(SharedPictures::map(memory(4 * 4096, true), 1, 3, 4096)) << "larger than announced";
    EXPECT_FALSE(SharedPictures::map(memory(3 * 4096, false), 1, 3, 4096)) << "could shrink under a paint";
    EXPECT_FALSE(SharedPictures::map(-1, 1, 3, 4096));

    // A picture over the mapping keeps it while the picture lives.
    const int fd = memory(2 * 64, true);
    ASSERT_GE(fd, 0);
    // Only the first pixel is white. It goes to offset 64, where slot 1 of two 64-byte slots
    // begins; slot 0 stays black, so reading the wrong slot shows in the pixel check.
    const uchar white[64] = {0xff, 0xff, 0xff, 0xff};
    ASSERT_EQ(::pwrite(fd, white, 4, 64), 4);
    // The mapping gets a duplicate, so closing the test's own descriptor doesn't touch the one
    // handed over.
    auto pictures = SharedPictures::map(::dup(fd), 1, 2, 64);
    ::close(fd);
    ASSERT_TRUE(pictures);
    // A weak pointer watches the mapping without keeping it alive. Once the test drops its own
    // reference, the picture is the only thing that can hold it.
    std::weak_ptr<SharedPictures> mapping = pictures;
    // Four lines of 16 bytes fill the 64-byte slot exactly.
    auto picture = SharedPictures::picture(pictures, 1, 4, 4, 16, quint32(QImage::Format_RGB32), 0);
    pictures.reset();
    ASSERT_TRUE(picture);
    EXPECT_FALSE(mapping.expired());
    EXPECT_EQ(picture->image.pixel(0, 0), qRgb(255, 255, 255));
    picture.reset();
    EXPECT_TRUE(mapping.expired());
}

// Each end is built with the direction of the messages it receives, so the host's end is toHost
// although it sends towards the program.
TEST(MediaChannelEnds, ADescriptorTravelsWithItsMessageAndGarbageClosesTheChannel) {
    int ends[2];
    // The channels do the reading and writing in this one process, so both sides depend on the
    // same event loop, which spinUntil turns.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    MediaChannel host(ends[0], Direction::toHost);
    MediaChannel program(ends[1], Direction::toProgram);
    QList<Message> got;
    QObject::connect(&program, &MediaChannel::received, [&](const Message& m) { got.append(m); });
    Message pictures;
    pictures.kind = Kind::pictures;
    pictures.count = 3;
    pictures.slotBytes = 4096;
    const int fd = memory(3 * 4096, true);
    // The test closes its own descriptor right after sending. The one that arrives is a separate
    // descriptor to the same memory and has to work without it.
    ASSERT_TRUE(host.send(pictures, fd));
    ::close(fd);
    ASSERT_TRUE(testsupport::spinUntil([&] { return !got.isEmpty(); }));
    // takeDescriptor passes the descriptor on once; the second call has none left and gives -1.
    // The mapping in between proves that it is the sealed memory of the announced size.
    const int passed = program.takeDescriptor();
    ASSERT_GE(passed, 0);
    EXPECT_TRUE(SharedPictures::map(passed, 0, 3, 4096));
    EXPECT_EQ(program.takeDescriptor(), -1);

    // A message the program never sends, from the host's point of view: it closes.
    QSignalSpy closed(&host, &MediaChannel::closed);
    Message state;
    state.kind = Kind::state;
    // The sender doesn't check the direction, so send succeeds. It is the receiving end that
    // refuses the message and closes, since what follows on such a stream can't be relied on.
    ASSERT_TRUE(program.send(state));
    ASSERT_TRUE(testsupport::spinUntil([&] { return closed.count() == 1; }));
    EXPECT_FALSE(host.isOpen());
}

// A picture widget and a theater item fit the whole picture into their bounds on black.
TEST(VideoPicturePainters, TheWholePictureIsFittedOnBlack) {
    struct Case {
        QSize picture, bounds;
        QRect shown; // where the picture lies
    };
    // The picture is scaled by the smaller of the two side ratios and centred. For 160x90 in
    // 320x320 these are 2 and about 3.6, so it becomes 320x180 with (320 - 180) / 2 = 70 rows
    // above. For 90x160 in 320x160 the scale is 1, with (320 - 90) / 2 = 115 columns at the left.
    const Case cases[] = {
        {QSize(160, 90), QSize(320, 320), QRect(0, 70, 320, 180)}, // bands above and below
        {QSize(90, 160), QSize(320, 160), QRect(115, 0, 90, 160)}, // bands left and right
        {QSize(320, 180), QSize(160, 90), QRect(0, 0, 160, 90)},   // smaller than the picture
    };
    for (const Case& c : cases) {
        QImage white(c.picture, QImage::Format_RGB32);
        white.fill(Qt::white);
        VideoPicture picture{white, 0};
        VideoPictureWidget widget;
        widget.resize(c.bounds);
        widget.showPicture(picture);
        VideoPictureItem item;
        item.setSize(QSizeF(c.bounds));
        item.showPicture(picture);
        QImage itemShown(c.bounds, QImage::Format_RGB32);
        // Red is neither the picture nor the bands, so a part the item leaves unpainted shows up
        // as a wrong colour.
        itemShown.fill(Qt::red);
        {
            // The painter lives in a block of its own so that it has finished with the image
            // before the pixels are read.
            QPainter painter(&itemShown);
            item.paint(&painter, nullptr, nullptr);
        }
        // grab renders the widget into a pixmap without the widget being shown.
        const QImage widgetShown = widget.grab().toImage();
        for (const QImage& shown : {widgetShown, itemShown}) {
            const auto at = [&](QPoint p) { return QColor(shown.pixel(p)); };
            EXPECT_EQ(at(c.shown.center()), QColor(Qt::white))
                << c.bounds.width() << "x" << c.bounds.height();
            EXPECT_EQ(at(QPoint(0, 0)),
                      c.shown.topLeft() == QPoint(0, 0) ? QColor(Qt::white) : QColor(Qt::black));
            // Pixels count from 0, so in bounds of 320 by 320 the last one is (319, 319). It
            // belongs to the picture only where no band lies below or to the right, as in the
            // third case.
            const QPoint corner(c.bounds.width() - 1, c.bounds.height() - 1);
            EXPECT_EQ(at(corner), c.shown.contains(corner) ? QColor(Qt::white) : QColor(Qt::black));
            // Just above or left of the picture: black; its first pixel: the picture.
            if (c.shown.top() > 0) {
                // In the first case row 69 must still be black and row 70 white, so a picture that
                // is off by one row fails.
                EXPECT_EQ(at(QPoint(c.bounds.width() / 2, c.shown.top() - 1)), QColor(Qt::black));
            }
            if (c.shown.left() > 0) {
                EXPECT_EQ(at(QPoint(c.shown.left() - 1, c.bounds.height() / 2)), QColor(Qt::black));
            }
            EXPECT_EQ(at(c.shown.topLeft()), QColor(Qt::white));
        }
    }
}

// The host at its build path, its end of `ends` at descriptor 3, told `parent` is its parent.
void startHost(QProcess& host, int hostEnd, qint64 parent) {
    // The descriptor passed as hostEnd belongs to this function, which closes it once the child
    // has its copy. If the parent kept it open, the host's end would outlive the host and its
    // death would not show as a closed channel.
    host.setProgram(QStringLiteral(BC_MEDIA_HOST_PATH));
    host.setArguments({QStringLiteral("--parent"), QString::number(parent)});
    // This runs in the child between fork and exec, where only async-signal-safe calls are
    // allowed. The socket is close-on-exec: dup2 makes a copy without that flag, but dup2 of 3
    // onto 3 does nothing and would leave it set, so in that case the flag is cleared by hand.
    host.setChildProcessModifier([hostEnd] {
        if (hostEnd == 3)
            ::fcntl(hostEnd, F_SETFD, 0);
        else
            ::dup2(hostEnd, 3);
    });
    host.start();
    ::close(hostEnd);
}

// The host answers over its channel and ends when the channel closes; it serves no program
// but the parent it was told.
TEST(MediaHostEnds, TheHostEndsWithItsChannelAndServesOnlyItsParent) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    QProcess host;
    startHost(host, ends[1], ::getpid());
    ASSERT_TRUE(host.waitForStarted());
    // The host may already be running by now; whatever either side writes early waits in the
    // socket.
    MediaChannel channel(ends[0], Direction::toProgram);
    std::optional<Message> answer;
    QObject::connect(&channel, &MediaChannel::received, [&](const Message& m) {
        if (m.kind == Kind::state)
            answer = m;
    });
    Message pause;
    pause.kind = Kind::pause;
    pause.seq = 5;
    ASSERT_TRUE(channel.send(pause));
    ASSERT_TRUE(testsupport::spinUntil([&] { return answer.has_value(); }, std::chrono::seconds(20)));
    // The answer carries the number of the command it follows, so a report made before a command
    // can be told from one made after it.
    EXPECT_EQ(answer->seq, 5u);
    EXPECT_EQ(answer->status, quint8(MediaPlayerCore::Status::empty));
    // Closing the channel is the only request to end that the host gets here; it must leave by
    // itself with code 0, not by a signal.
    channel.close();
    ASSERT_TRUE(host.waitForFinished(10000));
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0);

    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    QProcess stranger;
    // The parent's id plus one is certainly not the id of the process that starts this host.
    startHost(stranger, ends[1], ::getpid() + 1);
    ::close(ends[0]);
    ASSERT_TRUE(stranger.waitForFinished(10000));
    // The other end was closed as well, which alone would end a host with code 0. Code 2 shows
    // that it left because of the parent check.
    EXPECT_EQ(stranger.exitCode(), 2);
}

// A second of a small movie in `dir`; empty when it could not be made.
QString shortMovie(const QTemporaryDir& dir) {
    const QString movie = dir.filePath("match.mp4");
    // The movie lies in the caller's directory and is deleted with it, so that directory must
    // outlive the player that reads it.
    return testsupport::makeVideo(movie, {160, 90, 1.0, 25, true, 0}) ? movie : QString();
}

// A player's events that count its failures into `failed`.
MediaPlayerCore::Events countingFailures(int& failed) {
    // The callback keeps a reference to the counter, so the counter must outlive the player. The
    // tests declare it first, which makes it go last.
    MediaPlayerCore::Events events;
    events.failed = [&failed] { ++failed; };
    return events;
}

// A player left without a source ends its host (here at once); its next source starts another.
TEST(MediaHostEnds, APlayerWithoutASourceEndsItsHost) {
    QTemporaryDir dir;
    const QString movie = shortMovie(dir);
    ASSERT_FALSE(movie.isEmpty());
    int failed = 0;
    // The idle time of 0 lets the host end as soon as the source is taken away, so the test
    // needn't wait for the usual period.
    HostedMediaPlayerCore core(QStringLiteral(BC_MEDIA_HOST_PATH), countingFailures(failed), std::chrono::milliseconds(0));
    const auto loaded = [&] {
        return testsupport::spinUntil([&] { return core.status() == MediaPlayerCore::Status::loaded; },
                                      std::chrono::seconds(20));
    };
    core.setSource(QUrl::fromLocalFile(movie));
    ASSERT_TRUE(loaded());
    const qint64 host = core.hostProcessId();
    // The id is checked before it is used with kill, because kill with id 0 addresses the whole
    // process group of the test.
    ASSERT_GT(host, 0);
    core.setSource(QUrl());
    EXPECT_EQ(core.status(), MediaPlayerCore::Status::empty);
    ASSERT_TRUE(testsupport::spinUntil([&] { return core.hostProcessId() == 0; }));
    // Signal 0 sends nothing and only asks whether the process exists. A child that has ended but
    // was not waited for still exists, so this also shows that the host was reaped.
    EXPECT_NE(::kill(pid_t(host), 0), 0) << "the host still runs";
    core.setSource(QUrl::fromLocalFile(movie));
    ASSERT_TRUE(loaded());
    EXPECT_GT(core.hostProcessId(), 0);
    EXPECT_NE(core.hostProcessId(), host);
    EXPECT_EQ(failed, 0);
}

// A host that can't start (none at the path, or a path that is not absolute: never one
// looked up in PATH) fails the source once, as a host that dies does.
TEST(MediaHostEnds, AHostThatCannotStartFailsItsSourceOnce) {
    for (const QString& program : {QStringLiteral("/nonexistent/brindlecot-media-host"),
                                   QStringLiteral("brindlecot-media-host"), QString()}) {
        int failed = 0;
        MediaPlayerCore::Events events;
        events.failed = [&] { ++failed; };
        HostedMediaPlayerCore core(program, events);
        // The movie need not exist: with no host running, nothing gets as far as opening it.
        core.setSource(QUrl::fromLocalFile(QStringLiteral("/tmp/match.mp4")));
        core.play(1.0);
        EXPECT_TRUE(testsupport::spinUntil([&] { return failed > 0; }, std::chrono::seconds(10)))
            << program.toStdString();
        // The wait ends at the first failure. Handling the pending events now gives a second
        // report, for instance one caused by play, the chance to arrive and be counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(failed, 1) << program.toStdString();
        EXPECT_EQ(core.status(), MediaPlayerCore::Status::invalid) << program.toStdString();
        EXPECT_FALSE(core.isPlaying());
        EXPECT_EQ(core.hostProcessId(), 0);
    }
}

// The processes this one runs (from every thread's list of children).
QList<qint64> childProcessesOfThis() {
    QList<qint64> children;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    // The kernel lists children by the thread that started them, so looking at the main thread
    // alone would miss a process started from another one.
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A thread can end between the listing and the open; its file then can't be read and is
        // passed over. A thread without children yields one empty part after the split, which the
        // inner check drops.
        QFile list(tasks.filePath(task + QStringLiteral("/children")));
        if (list.open(QIODevice::ReadOnly))
            for (const QByteArray& pid : list.readAll().simplified().split(' '))
                if (!pid.isEmpty())
                    children.append(pid.toLongLong());
    }
    return children;
}

// A stand-in for the host's preparation that writes down each run (its process and its
// priority) and ends only once the test lets it, by a line into its pipe.
struct HeldPreparation {
    // The directory comes before the paths because members are initialised in the order they are
    // declared and the paths are built from it. Its destructor removes the script, the list of
    // runs and the pipe.
    QTemporaryDir dir;
    QString program = dir.filePath(QStringLiteral("prepare.sh"));
    QString runs = dir.filePath(QStringLiteral("runs"));
    QString gate = dir.filePath(QStringLiteral("gate"));

    HeldPreparation() {
        QFile script(program);
        if (!script.open(QIODevice::WriteOnly))
            return;
        // Run with any other first argument the script ends with code 3 and leaves no line.
        // Otherwise it appends its process id and field 19 of its stat entry, the nice value, and
        // then blocks on the pipe. The line is written before the pipe is opened, so a line in the
        // file means that the script is running and held.
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "[ \"$1\" = --prepare ] || exit 3\n"
                                    "echo \"$$ $(cut -d' ' -f19 /proc/$$/stat)\" >> '%1'\n"
                                    "read line < '%2'\n")
                         .arg(runs, gate)
                         .toUtf8());
        // The script must be closed before it is run: closing flushes it, and Linux refuses to
        // execute a file that is still open for writing.
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ::mkfifo(QFile::encodeName(gate).constData(), 0600);
    }
    QStringList lines() const {
        QFile file(runs);
        // No file means that no run has got as far as its line, which is the normal state while a
        // test waits.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Opening a pipe for writing blocks until a reader has it open. Call this only after a line
    // has appeared in runs; with no script on its way to the pipe the test would hang here.
    void release() const {
        QFile fifo(gate);
        if (fifo.open(QIODevice::WriteOnly))
            fifo.write("go\n");
    }
};

// The preparation runs once, in a process of its own at the lowest priority; a player that
// needs its host meanwhile starts it only once the preparation has ended, and the host then
// plays.
TEST(MediaHostPreparationRuns, OnceAtTheLowestPriorityAndAHostWaitsForItsEnd) {
    HeldPreparation held;
    MediaHostPreparation preparation(held.program);
    EXPECT_FALSE(preparation.running());
    // The second call comes while the first run is still held. That it starts nothing is checked
    // at the end, by the single line in runs.
    preparation.start();
    preparation.start();
    ASSERT_TRUE(preparation.running());
    // running only tells that a process was asked for. The line proves that the script is at work
    // and will stay until it is released.
    ASSERT_TRUE(testsupport::spinUntil([&] { return !held.lines().isEmpty(); }, std::chrono::seconds(10)));

    QTemporaryDir dir;
    const QString movie = shortMovie(dir);
    ASSERT_FALSE(movie.isEmpty());
    int failed = 0;
    // The player keeps to the preparation by pointer, so the preparation is declared first and
    // outlives it.
    HostedMediaPlayerCore core(QStringLiteral(BC_MEDIA_HOST_PATH), countingFailures(failed),
                               HostedMediaPlayerCore::idleHost, &preparation);
    core.setSource(QUrl::fromLocalFile(movie));
    // Handling events here gives a host that doesn't wait the chance to start, so that the checks
    // below would notice it. The source already counts as loading although no process has it yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(core.waitsForPreparation());
    EXPECT_EQ(core.hostProcessId(), 0) << "a host started beside the preparation";
    EXPECT_EQ(core.status(), MediaPlayerCore::Status::loading);

    // Nothing else is asked of the player from here on: the end of the preparation must by itself
    // start the host and pass on the source set earlier.
    held.release();
    ASSERT_TRUE(testsupport::spinUntil([&] { return core.status() == MediaPlayerCore::Status::loaded; },
                                       std::chrono::seconds(20)));
    EXPECT_FALSE(preparation.running());
    EXPECT_FALSE(core.waitsForPreparation());
    EXPECT_GT(core.hostProcessId(), 0);
    EXPECT_EQ(failed, 0);
    // One run, not in this process, at priority 19; a later start runs none.
    preparation.start();
    EXPECT_FALSE(preparation.running());
    const QStringList runs = held.lines();
    ASSERT_EQ(runs.size(), 1) << runs.join(QLatin1Char('|')).toStdString();
    const QStringList fields = runs.first().split(QLatin1Char(' '));
    // The line is the process id, a space and the nice value. 19 is the weakest priority Linux
    // has, so the preparation gives way to other work.
    ASSERT_EQ(fields.size(), 2);
    EXPECT_NE(fields.at(0).toLongLong(), qint64(::getpid()));
    EXPECT_EQ(fields.at(1), QStringLiteral("19"));
}

// A player gone while its host waits for the preparation starts none afterwards, and one
// that asks for its host when no preparation runs starts it at once.
TEST(MediaHostPreparationRuns, AHostWaitingForItIsDroppedWithItsPlayer) {
    HeldPreparation held;
    MediaHostPreparation preparation(held.program);
    preparation.start();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !held.lines().isEmpty(); }, std::chrono::seconds(10)));
    {
        // The block destroys the player while it still waits, before the preparation is released.
        // A start left pending would then act for a player that is gone.
        HostedMediaPlayerCore core(QStringLiteral(BC_MEDIA_HOST_PATH), {}, HostedMediaPlayerCore::idleHost,
                                   &preparation);
        core.setSource(QUrl::fromLocalFile(QStringLiteral("/tmp/match.mp4")));
        EXPECT_TRUE(core.waitsForPreparation());
    }
    held.release();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !preparation.running(); }, std::chrono::seconds(10)));
    QCoreApplication::processEvents();
    // The preparation has ended and been reaped, so a child found now would be a host started for
    // the destroyed player.
    EXPECT_TRUE(childProcessesOfThis().isEmpty());
    HostedMediaPlayerCore later(QStringLiteral(BC_MEDIA_HOST_PATH), {}, HostedMediaPlayerCore::idleHost,
                                &preparation);
    later.setSource(QUrl::fromLocalFile(QStringLiteral("/tmp/match.mp4")));
    EXPECT_FALSE(later.waitsForPreparation());
    // The id is read without turning the event loop, which shows that setSource starts the host
    // itself when there is nothing to wait for.
    EXPECT_GT(later.hostProcessId(), 0);
}

// The host's preparation writes GStreamer's registry where there is none, and ends.
TEST(MediaHostPreparationRuns, TheHostsPreparationWritesTheRegistryAndEnds) {
    QTemporaryDir dir;
    const QString registry = dir.filePath(QStringLiteral("registry.bin"));
    const QByteArray before = qgetenv("GST_REGISTRY");
    // A child inherits the environment as it is when it starts, so the variable must be set before
    // start. It points into an empty directory, so the registry has to be created.
    qputenv("GST_REGISTRY", QFile::encodeName(registry));
    MediaHostPreparation preparation(QStringLiteral(BC_MEDIA_HOST_PATH));
    preparation.start();
    // The result is kept instead of asserted at once, because a failed ASSERT returns from the
    // test and would leave the changed variable to the tests after it.
    const bool ended = testsupport::spinUntil([&] { return !preparation.running(); }, std::chrono::seconds(60));
    // qgetenv gives a null array for a variable that is not set, which differs from one set to
    // nothing; the first is removed again, the second put back.
    if (before.isNull())
        qunsetenv("GST_REGISTRY");
    else
        qputenv("GST_REGISTRY", before);
    ASSERT_TRUE(ended);
    // QFileInfo gives size 0 for a missing file too, so this one check covers both a registry that
    // was not written and an empty one.
    EXPECT_GT(QFileInfo(registry).size(), 0);
}

// A player told a source is on its way starts its host at once; the source then goes to that
// host, and a host no source came for ends after the idle time.
TEST(MediaHostEnds, APreparedPlayerStartsItsHostBeforeTheSource) {
    QTemporaryDir dir;
    const QString movie = shortMovie(dir);
    ASSERT_FALSE(movie.isEmpty());
    HostedMediaPlayerCore core(QStringLiteral(BC_MEDIA_HOST_PATH), {});
    core.prepare();
    const qint64 host = core.hostProcessId();
    ASSERT_GT(host, 0);
    EXPECT_EQ(core.status(), MediaPlayerCore::Status::empty);
    // A second prepare must keep the host that is there. The unchanged id shows it, here and again
    // once the source has been loaded.
    core.prepare();
    EXPECT_EQ(core.hostProcessId(), host);
    core.setSource(QUrl::fromLocalFile(movie));
    ASSERT_TRUE(testsupport::spinUntil([&] { return core.status() == MediaPlayerCore::Status::loaded; },
                                       std::chrono::seconds(20)));
    EXPECT_EQ(core.hostProcessId(), host);

    // With an idle time of 0 the prepared host ends as soon as the event loop runs, as no source
    // follows. Its id is therefore read right after prepare, before any spinning.
    HostedMediaPlayerCore unused(QStringLiteral(BC_MEDIA_HOST_PATH), {}, std::chrono::milliseconds(0));
    unused.prepare();
    const qint64 idle = unused.hostProcessId();
    ASSERT_GT(idle, 0);
    ASSERT_TRUE(testsupport::spinUntil([&] { return unused.hostProcessId() == 0; }, std::chrono::seconds(10)));
    EXPECT_NE(::kill(pid_t(idle), 0), 0) << "the host still runs";
}

// The host's process for a player that was given `movie`, once it runs.
qint64 runningHost(MediaPlayerEngine& engine, const QString& movie) {
    // The wait's result is dropped on purpose: after a timeout the id is still returned, and the
    // caller checks the id and the status itself.
    engine.setSource(QUrl::fromLocalFile(movie));
    (void)testsupport::spinUntil([&] { return engine.status() == PlaybackEngine::Status::loaded; },
                                 std::chrono::seconds(20));
    return engine.hostProcessId();
}

// A host that ends under a player: the source turns invalid and the player says it failed,
// as when no host can run; a later source starts another host.
TEST(MediaHostEnds, AHostThatDiesFailsItsSource) {
    QTemporaryDir dir;
    const QString movie = dir.filePath("match.mp4");
    ASSERT_TRUE(testsupport::makeVideo(movie, {160, 90, 1.0, 25, true, 0}));
    MediaPlayerEngine engine;
    const qint64 host = runningHost(engine, movie);
    // This must hold before the kill below: an id of 0 would send SIGKILL to the test's own
    // process group.
    ASSERT_GT(host, 0);
    ASSERT_EQ(engine.status(), PlaybackEngine::Status::loaded);
    // The spy is attached after loading, so it counts only failures that come from the kill.
    QSignalSpy failed(&engine, &PlaybackEngine::failed);
    ASSERT_EQ(::kill(pid_t(host), SIGKILL), 0);
    ASSERT_TRUE(testsupport::spinUntil([&] { return failed.count() > 0; }, std::chrono::seconds(10)));
    EXPECT_EQ(engine.status(), PlaybackEngine::Status::invalid);
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_EQ(engine.hostProcessId(), 0);

    // The same engine is used again, so the failure must leave it able to start a new host; the
    // differing id shows that one was started.
    const qint64 next = runningHost(engine, movie);
    EXPECT_GT(next, 0);
    EXPECT_NE(next, host);
    EXPECT_EQ(engine.status(), PlaybackEngine::Status::loaded);
}

// The program shows the real player's pictures and maps no multimedia library for it: the
// decoding and everything it loads live in the host.
TEST(RealPlayback, ThePictureComesFromTheHostAndTheProgramMapsNoMultimediaLibrary) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    QTemporaryDir dir;
    const QString movie = dir.filePath("match.mp4");
    ASSERT_TRUE(testsupport::makeVideo(movie, {320, 180, 2.0, 25, true, 0}));
    VideoPictureWidget surface;
    surface.resize(320, 180);
    surface.show();
    {
        MediaPlayerEngine engine;
        engine.setVideoOutput(&surface);
        engine.setSource(QUrl::fromLocalFile(movie));
        engine.play(1.0);
        // A picture later than half a second proves that playback moves on; the first picture
        // alone could come from loading.
        ASSERT_TRUE(testsupport::spinUntil([&] { return surface.picture().timeUs > 500000; },
                                           std::chrono::seconds(15)))
            << "the surface shows the picture at " << surface.picture().timeUs << " us";
        EXPECT_EQ(surface.picture().image.size(), QSize(320, 180));
        EXPECT_EQ(engine.videoSize(), QSize(320, 180));
        // Paused, no picture comes; another surface shows the newest at once.
        engine.pause();
        EXPECT_FALSE(engine.isPlaying());
        VideoPictureWidget other;
        engine.setVideoOutput(&other);
        // The engine is paused, so the second surface can't have waited for a new picture; it must
        // have been given the newest one when it was attached.
        EXPECT_EQ(other.picture().timeUs, surface.picture().timeUs);
        EXPECT_EQ(other.picture().image.size(), QSize(320, 180));
        // A seek shows at once, and what the host reported before it took the seek does not
        // take it back.
        qint64 most = std::numeric_limits<qint64>::min();
        // The lowest possible value means that no position was reported yet, so a seek without
        // reports passes the limit below.
        QObject::connect(&engine, &PlaybackEngine::positionChanged,
                         [&] { most = std::max(most, engine.position()); });
        // Positions are in milliseconds and picture times in microseconds. Playback had passed 500
        // ms, so a late report from before the seek to 200 would be above the limit of 400 and
        // show in the highest value.
        engine.setPosition(200);
        EXPECT_EQ(engine.position(), 200);
        ASSERT_TRUE(testsupport::spinUntil(
            [&] { return other.picture().timeUs >= 0 && other.picture().timeUs < 400000; },
            std::chrono::seconds(10)))
            << "the surface shows the picture at " << other.picture().timeUs << " us";
        EXPECT_LT(most, 400) << "the positions reported since the seek";
        EXPECT_LT(engine.position(), 400);
        engine.play(1.0);
        EXPECT_TRUE(engine.isPlaying());
        // The second surface was declared after the engine and is destroyed before it, so the
        // still playing engine must let go of it first.
        engine.setVideoOutput(nullptr);
    }
    // Its player gone, the surface keeps the last picture.
    EXPECT_FALSE(surface.picture().isNull());
    // A phone's movie, stored turned, shows too.
    const QString phone = dir.filePath("phone.mp4");
    ASSERT_TRUE(testsupport::makeVideo(phone, {320, 180, 1.0, 25, false, 90}));
    {
        // Here the surface is declared before the engine and outlives it, so it needs no
        // detaching. It is never shown, and pictures must reach it all the same.
        VideoPictureWidget upright;
        MediaPlayerEngine engine;
        engine.setVideoOutput(&upright);
        engine.setSource(QUrl::fromLocalFile(phone));
        engine.play(1.0);
        ASSERT_TRUE(testsupport::spinUntil([&] { return upright.picture().timeUs > 200000; },
                                           std::chrono::seconds(15)))
            << "the surface shows the picture at " << upright.picture().timeUs << " us";
        const QSize shown = upright.picture().image.size();
        // Both orientations pass, because the turn may or may not already be applied to the image;
        // the test asks only that the whole picture arrives.
        EXPECT_TRUE(shown == QSize(320, 180) || shown == QSize(180, 320))
            << shown.width() << "x" << shown.height();
    }
    // This file lists what is mapped into the test's own process; the host has a list of its own.
    // It is read after both movies were played, so a library loaded only at playback would be in
    // it.
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    // The names are matched without a version, so another release of a library is found too.
    EXPECT_FALSE(mapped.contains("libQt6Multimedia"));
    EXPECT_FALSE(mapped.contains("libgst"));
    EXPECT_FALSE(mapped.contains("libavcodec"));
}

} // namespace
