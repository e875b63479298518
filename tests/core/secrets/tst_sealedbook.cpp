/*
 * Exercises sealing of books: plain files are sealed under a keyring, opened back, verified,
 * rewrapped and spoiled on disk, and each outcome is checked against a SealedBook::Failure value.
 * A key from BookKey::Generate is wrapped either by threeWays or by a single password slot, and
 * passed to Seal together with that keyring. The key is later recovered through ReadKeyring and
 * Unlock before Open. The spoil test relies on a fixed layout: 20 bytes, the serialized keyring,
 * 24 more bytes, then chunks of 1 << 20 plain bytes, each 17 bytes larger when sealed.
 */
#include "BookFiles.h"
#include "TestSupport.h"

#include "core/data/DataFile.h"
#include "core/data/Schema.h"
#include "core/secrets/Keyring.h"
#include "core/secrets/RecoveryCode.h"
#include "core/secrets/SealedBook.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace lumeno;
using namespace lumeno::test;

namespace {

using Way = Keyring::Way;
using Failure = SealedBook::Failure;

const QString kPassword = QStringLiteral("密码-Pass 42");
const QString kAnswer = QStringLiteral("我的猫叫 Mimi");

// QVERIFY and QCOMPARE here return only from this helper; a failure is still recorded, but the
// calling test goes on.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Each byte is drawn separately from the global generator, so the content differs on every run.
QByteArray randomBytes(qsizetype size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char(QRandomGenerator::global()->bounded(256));
    return b;
}

// One key is wrapped under the password, the answer and the normalized recovery code, so any of
// the three unlocks the same key. Unlock for the code must therefore be given the normalized form
// too.
Keyring threeWays(const BookKey &key, const QString &code)
{
    Keyring ring;
    ring.Add(Way::Password, kPassword, key);
    ring.Add(Way::Answer, kAnswer, key);
    ring.Add(Way::RecoveryCode, RecoveryCode::Normalize(code), key);
    ring.setQuestion(QStringLiteral("我最爱的人叫什么?"));
    return ring;
}

} // namespace

class TestSealedBook : public QObject
{
    Q_OBJECT
private slots:
    // Content of every size around the chunk boundary comes back byte for byte, and the
    // sealed file shows none of it.
    void sealAndOpenRoundTrip_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("empty") << qsizetype(0);
        QTest::newRow("small") << qsizetype(4096);
        QTest::newRow("one chunk") << qsizetype(1 << 20);
        QTest::newRow("one chunk and a byte") << qsizetype((1 << 20) + 1);
        QTest::newRow("three chunks and a half") << qsizetype((7 << 20) / 2);
    }
    void sealAndOpenRoundTrip()
    {
        QFETCH(qsizetype, size);
        QTemporaryDir dir;
        // The marker is appended after the random bytes, so even the "empty" row seals 25 bytes
        // and each row's length is its size plus 25. The marker gives the leak check on the sealed
        // file something to look for.
        const QByteArray plain = randomBytes(size) + QByteArrayLiteral("Konto-Girokasse 123456.78");
        writeAll(dir.filePath(QStringLiteral("plain")), plain);
        const BookKey key = BookKey::Generate();
        const Keyring ring = threeWays(key, RecoveryCode::Generate());
        const QString sealed = dir.filePath(QStringLiteral("sealed"));
        QCOMPARE(SealedBook::Seal(dir.filePath(QStringLiteral("plain")), sealed, ring, key), Failure::None);
        QCOMPARE(DataFile::formOf(sealed), DataFile::Form::Sealed);
        QVERIFY(!readAll(sealed).contains("Konto-Girokasse"));
        // The sealed file must be unreadable to group and others.
        QVERIFY(!(QFile::permissions(sealed) & (QFileDevice::ReadOther | QFileDevice::ReadGroup)));

        QCOMPARE(SealedBook::Verify(sealed, key), Failure::None);
        QCOMPARE(SealedBook::Open(sealed, dir.filePath(QStringLiteral("back")), key), Failure::None);
        QCOMPARE(readAll(dir.filePath(QStringLiteral("back"))), plain);
        // A freshly generated key is not the book's key, so the first chunk must fail with it and
        // open with the right one.
        QVERIFY(!SealedBook::FirstChunkOpens(sealed, BookKey::Generate()));
        QVERIFY(SealedBook::FirstChunkOpens(sealed, key));
    }

    // The three ways in open the same key; anything else, a slot's secret used for another
    // way and a code typed with other case and blanks included, is told apart.
    void waysIn_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<bool>("opens");
        QTest::newRow("password") << int(Way::Password) << kPassword << true;
        QTest::newRow("answer") << int(Way::Answer) << kAnswer << true;
        QTest::newRow("code") << int(Way::RecoveryCode) << QStringLiteral("code") << true;
        QTest::newRow("code lower case, blanks") << int(Way::RecoveryCode) << QStringLiteral("lower") << true;
        QTest::newRow("wrong password") << int(Way::Password) << QStringLiteral("密码-Pass 43") << false;
        QTest::newRow("password with a blank") << int(Way::Password) << kPassword + QLatin1Char(' ') << false;
        QTest::newRow("answer as password") << int(Way::Password) << kAnswer << false;
        QTest::newRow("password as answer") << int(Way::Answer) << kPassword << false;
        QTest::newRow("answer other case") << int(Way::Answer) << kAnswer.toUpper() << false;
    }
    void waysIn()
    {
        QFETCH(int, way);
        QFETCH(QString, secret);
        QFETCH(bool, opens);
        const QString code = RecoveryCode::Generate();
        // Each generated code is checked for its fixed length and for passing LooksLikeCode before
        // it is used.
        QCOMPARE(code.size(), 35);
        QVERIFY(RecoveryCode::LooksLikeCode(code));
        // The placeholders "code" and "lower" stand for the code generated in this run. "lower"
        // turns it into lower case, with every dash replaced by a blank and a blank in front,
        // which Normalize must fold back so the code still opens.
        if (secret == QLatin1String("code"))
            secret = code;
        else if (secret == QLatin1String("lower"))
            secret = QStringLiteral(" ") + code.toLower().replace(QLatin1Char('-'), QLatin1Char(' '));
        const BookKey key = BookKey::Generate();
        // The keyring is serialized and parsed back, so the unlock runs on what would be stored,
        // question included.
        const std::optional<Keyring> ring = Keyring::Parse(threeWays(key, code).Serialize());
        QVERIFY(ring);
        QCOMPARE(ring->question(), QStringLiteral("我最爱的人叫什么?"));
        // Only recovery codes are normalized before Unlock; the password and answer rows expect an
        // extra blank or other case to fail.
        if (Way(way) == Way::RecoveryCode)
            secret = RecoveryCode::Normalize(secret);
        const BookKey opened = ring->Unlock(Way(way), secret);
        // A null key means the slot refused the secret. When it opens, all BookKey::kSize bytes
        // must equal the original key.
        QCOMPARE(!opened.isNull(), opens);
        if (opens)
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(opened.data()), BookKey::kSize),
                     QByteArray(reinterpret_cast<const char *>(key.data()), BookKey::kSize));
    }

    // A sealed book spoiled on disk: a wrong password, a damaged file and one whose
    // content fails its check are each told as such, and the file is left as it was.
    void spoiledFilesAreToldApart_data()
    {
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<int>("failure");
        QTest::newRow("wrong password") << QStringLiteral("password") << int(Failure::WrongSecret);
        QTest::newRow("byte flipped in the content") << QStringLiteral("content") << int(Failure::Authentication);
        QTest::newRow("byte flipped in the last chunk") << QStringLiteral("last") << int(Failure::Authentication);
        QTest::newRow("cut at a chunk's end") << QStringLiteral("cut") << int(Failure::Damaged);
        QTest::newRow("cut in the keyring") << QStringLiteral("keyring") << int(Failure::Damaged);
        QTest::newRow("keyring garbled") << QStringLiteral("garbled") << int(Failure::Damaged);
        QTest::newRow("bytes added after the end") << QStringLiteral("added") << int(Failure::Authentication);
    }
    void spoiledFilesAreToldApart()
    {
        QFETCH(QString, spoil);
        QFETCH(int, failure);
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("data.dat"));
        QString error;
        QVERIFY(Schema::CreateDataFile(book, QStringLiteral("x"), &error));
        // The created book comes first, so the sealed file starts with a real data file followed
        // by 3 MiB of random bytes.
        writeAll(book, readAll(book) + randomBytes(3 << 20)); // several chunks
        const BookKey key = BookKey::Generate();
        Keyring ring;
        ring.Add(Way::Password, kPassword, key);
        const QString sealed = dir.filePath(QStringLiteral("sealed.dat"));
        QCOMPARE(SealedBook::Seal(book, sealed, ring, key), Failure::None);

        QByteArray bytes = readAll(sealed);
        // With these offsets, "content" flips a byte inside the first sealed chunk. "cut" keeps
        // exactly two whole chunks of 1048593 bytes each, so the file ends on a chunk boundary yet
        // lacks the rest, which must still be reported as Damaged.
        const qsizetype content = 20 + ring.Serialize().size() + 24;
        const qsizetype chunk = (1 << 20) + 17;
        // Byte 40 lies 20 bytes into the keyring, so "keyring" cuts it short. Both trailing bytes
        // and a flipped bit near the end of the last chunk are expected as Authentication, not
        // Damaged.
        if (spoil == QLatin1String("content"))
            bytes[content + 100] = char(bytes[content + 100] ^ 0x01);
        else if (spoil == QLatin1String("last"))
            bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 0x80);
        else if (spoil == QLatin1String("cut"))
            bytes.truncate(content + 2 * chunk);
        else if (spoil == QLatin1String("keyring"))
            bytes.truncate(40);
        else if (spoil == QLatin1String("garbled"))
            bytes[20] = '!'; // the keyring's opening brace
        else if (spoil == QLatin1String("added"))
            bytes += QByteArrayLiteral("more");
        // The spoiled bytes replace the sealed file and are kept, so the check below can show the
        // file was left as it was.
        writeAll(sealed, bytes);

        SealedBook::Failure read = Failure::None;
        const std::optional<Keyring> stored = SealedBook::ReadKeyring(sealed, &read);
        BookKey opened;
        if (stored)
            opened = stored->Unlock(Way::Password,
                                    spoil == QLatin1String("password") ? QStringLiteral("nope") : kPassword);
        // The failure is picked in order: a keyring that cannot be read gives ReadKeyring's
        // reason, a refused password gives WrongSecret, and otherwise Open decides.
        const Failure got = !stored           ? read
                            : opened.isNull() ? Failure::WrongSecret
                                              : SealedBook::Open(sealed, dir.filePath(QStringLiteral("out")), opened);
        QCOMPARE(int(got), failure);
        // No failure may leave an output file behind or alter the sealed file.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out"))));
        QCOMPARE(readAll(sealed), bytes);
        // describe must give a message for every failure reached here.
        QVERIFY(!SealedBook::describe(got, sealed).isEmpty());
    }

    // A new keyring in front of the same content: the content stays byte for byte, the new
    // password opens it and the old one no longer does.
    void rewrapKeepsTheContent()
    {
        QTemporaryDir dir;
        writeAll(dir.filePath(QStringLiteral("plain")), randomBytes(100000));
        const BookKey key = BookKey::Generate();
        Keyring ring;
        ring.Add(Way::Password, QStringLiteral("old"), key);
        const QString sealed = dir.filePath(QStringLiteral("sealed"));
        QCOMPARE(SealedBook::Seal(dir.filePath(QStringLiteral("plain")), sealed, ring, key), Failure::None);
        // The bytes before the rewrap are kept to compare the content part afterwards.
        const QByteArray before = readAll(sealed);
        // Adding a second Password slot is expected to replace the first, since "old" must no
        // longer open.
        ring.Add(Way::Password, QStringLiteral("new"), key);
        QCOMPARE(SealedBook::Rewrap(sealed, ring), Failure::None);
        const QByteArray after = readAll(sealed);
        // Only the tail is compared, because the keyring in front may change length. The 100000 +
        // 41 bytes cover the single chunk of 100000 bytes with its 17 extra bytes and the 24 bytes
        // before it, as counted in the spoil test.
        QCOMPARE(after.right(100000 + 41), before.right(100000 + 41));
        const std::optional<Keyring> stored = SealedBook::ReadKeyring(sealed);
        QVERIFY(stored);
        QVERIFY(stored->Unlock(Way::Password, QStringLiteral("old")).isNull());
        const BookKey opened = stored->Unlock(Way::Password, QStringLiteral("new"));
        QCOMPARE(SealedBook::Open(sealed, dir.filePath(QStringLiteral("back")), opened), Failure::None);
        QCOMPARE(readAll(dir.filePath(QStringLiteral("back"))), readAll(dir.filePath(QStringLiteral("plain"))));
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestSealedBook)
#include "tst_sealedbook.moc"
