#include "ui/widgets/ScreenFit.h"

#include <QScreen>
#include <QTest>
#include <QWidget>

using lumeno::ui::ScreenFit;

class TestScreenFit : public QObject
{
    Q_OBJECT
private slots:
    // The main window asks for 1200×760 and needs at least 760×480; it lies inside the
    // area the panels leave, frame and all, on every screen from 1024×600 up.
    void fitted_data()
    {
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("size");
        const QSize usual(1200, 760);
        const QMargins framed(4, 30, 4, 4);
        QTest::newRow("1366×768, panel on top") << usual << QRect(0, 24, 1366, 744) << framed << QSize(1200, 710);
        QTest::newRow("1366×768, no frame") << usual << QRect(0, 0, 1366, 768) << QMargins() << QSize(1200, 760);
        QTest::newRow("1024×600, panel below") << usual << QRect(0, 0, 1024, 560) << framed << QSize(1016, 526);
        QTest::newRow("1024×600, panel left") << usual << QRect(48, 0, 976, 600) << framed << QSize(968, 566);
        QTest::newRow("remembered from a larger screen")
            << QSize(1900, 1150) << QRect(0, 0, 1024, 600) << framed << QSize(1016, 566);
        QTest::newRow("large screen keeps the usual size")
            << usual << QRect(0, 0, 1920, 1050) << framed << QSize(1200, 760);
        QTest::newRow("second screen to the right") << usual << QRect(1920, 0, 1366, 740) << framed << QSize(1200, 706);
    }
    void fitted()
    {
        QFETCH(QSize, wanted);
        QFETCH(QRect, available);
        QFETCH(QMargins, frame);
        QFETCH(QSize, size);
        const QRect r = ScreenFit::fitted(wanted, QSize(760, 480), available, frame);
        QCOMPARE(r.size(), size);
        QVERIFY2(available.contains(r.marginsAdded(frame)),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        // Centred: the room left on either side differs by a pixel at most.
        const QRect outer = r.marginsAdded(frame);
        QVERIFY(qAbs((outer.left() - available.left()) - (available.right() - outer.right())) <= 1);
        QVERIFY(qAbs((outer.top() - available.top()) - (available.bottom() - outer.bottom())) <= 1);
    }

    // A window far larger than its screen is shrunk and placed inside it before it shows.
    void placesAWindowInsideItsScreen()
    {
        QWidget window;
        window.setMinimumSize(300, 200);
        window.resize(5000, 4000);
        window.move(-300, 2000);
        ScreenFit::placeInside(window);
        const QRect work = window.screen()->availableGeometry();
        // Before it is framed a window's position is that of its frame's corner.
        const QMargins frame = ScreenFit::assumedFrame();
        QVERIFY(work.contains(QRect(window.pos(), window.size().grownBy(frame))));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ScreenFit::placeInside(window);
        QVERIFY(work.contains(window.frameGeometry()));
    }
};

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
