// SPDX-License-Identifier: MIT
#include <zucolorscheme.h>

#include <QApplication>
#include <QTest>

// Feeds ZuColorScheme palettes of known colours and compares the brushes it hands back. A palette
// reaches the scheme in one of two ways: installed on the application, or passed as the third
// constructor argument. The application palette is the state the tests share, and cleanup() resets
// it after each data row. The _data functions supply rows that the tests of the same name fetch by
// column name; the metatype is declared because ColorSet values travel through those rows as
// variants.
Q_DECLARE_METATYPE(ZuColorScheme::ColorSet)

class TestZuColorScheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QApplication::setPalette(QPalette()); }
    void rolesFollowTheApplicationPalette_data();
    void rolesFollowTheApplicationPalette();
    void groupAndExplicitPalette();
    void stateColoursReadOnBackground_data();
    void stateColoursReadOnBackground();
    void searchHighlightStandsOutUnderReadableText_data();
    void searchHighlightStandsOutUnderReadableText();
};

void TestZuColorScheme::rolesFollowTheApplicationPalette_data()
{
    QTest::addColumn<ZuColorScheme::ColorSet>("set");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    QTest::newRow("view") << ZuColorScheme::View << QColor(1, 2, 3) << QColor(250, 250, 240);
    QTest::newRow("window") << ZuColorScheme::Window << QColor(4, 5, 6) << QColor(230, 230, 230);
    QTest::newRow("button") << ZuColorScheme::Button << QColor(7, 8, 9) << QColor(220, 220, 220);
    QTest::newRow("selection") << ZuColorScheme::Selection << QColor(255, 255, 254)
                               << QColor(0, 80, 160);
    QTest::newRow("tooltip") << ZuColorScheme::Tooltip << QColor(10, 11, 12)
                             << QColor(255, 255, 200);
}

void TestZuColorScheme::rolesFollowTheApplicationPalette()
{
    QFETCH(ZuColorScheme::ColorSet, set);
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    QPalette p;
    // No two roles share a colour, so a set that reads the wrong role fails: View answering with
    // WindowText would give (4, 5, 6) where the row wants (1, 2, 3).
    p.setColor(QPalette::Text, QColor(1, 2, 3));
    p.setColor(QPalette::Base, QColor(250, 250, 240));
    p.setColor(QPalette::WindowText, QColor(4, 5, 6));
    p.setColor(QPalette::Window, QColor(230, 230, 230));
    p.setColor(QPalette::ButtonText, QColor(7, 8, 9));
    p.setColor(QPalette::Button, QColor(220, 220, 220));
    p.setColor(QPalette::HighlightedText, QColor(255, 255, 254));
    p.setColor(QPalette::Highlight, QColor(0, 80, 160));
    p.setColor(QPalette::ToolTipText, QColor(10, 11, 12));
    p.setColor(QPalette::ToolTipBase, QColor(255, 255, 200));
    p.setColor(QPalette::Link, QColor(0, 0, 201));
    p.setColor(QPalette::LinkVisited, QColor(100, 0, 150));
    QApplication::setPalette(p);

    const ZuColorScheme scheme(QPalette::Active, set);
    QCOMPARE(scheme.foreground(ZuColorScheme::NormalText).color(), text);
    QCOMPARE(scheme.foreground().color(), text);
    // The casts pin the numbers behind the roles: 0 has to act as NormalText and 3 as the link
    // colour. Reordering the enum breaks these two lines even where the named roles still work.
    QCOMPARE(scheme.foreground(static_cast<ZuColorScheme::ForegroundRole>(0)).color(), text);
    QCOMPARE(scheme.foreground(static_cast<ZuColorScheme::ForegroundRole>(3)).color(),
             QColor(0, 0, 201));
    QCOMPARE(scheme.foreground(ZuColorScheme::VisitedText).color(), QColor(100, 0, 150));
    QCOMPARE(scheme.background().color(), background);
    // A default QBrush has the style NoBrush and paints nothing though it still has a colour, so
    // comparing colours alone would not notice it.
    QCOMPARE(scheme.foreground().style(), Qt::SolidPattern);
}

void TestZuColorScheme::groupAndExplicitPalette()
{
    QPalette app;
    app.setColor(QPalette::Active, QPalette::Text, Qt::black);
    app.setColor(QPalette::Disabled, QPalette::Text, Qt::gray);
    app.setColor(QPalette::Active, QPalette::Link, Qt::blue);
    QApplication::setPalette(app);
    QCOMPARE(ZuColorScheme(QPalette::Disabled).foreground().color(), QColor(Qt::gray));
    QCOMPARE(ZuColorScheme(QPalette::Active).foreground().color(), QColor(Qt::black));

    QPalette own;
    // Without a group argument setColor() fills all groups, so the Active lookup below finds this
    // green.
    own.setColor(QPalette::Link, Qt::darkGreen);
    const ZuColorScheme scheme(QPalette::Active, ZuColorScheme::View, own);
    // The application's active link is still blue here, so green can only come from the palette
    // passed in.
    QCOMPARE(scheme.foreground(ZuColorScheme::LinkText).color(), QColor(Qt::darkGreen));

    // A copy keeps the colours even after the application palette changes.
    const ZuColorScheme before(QPalette::Active);
    ZuColorScheme copy = before;
    app.setColor(QPalette::Active, QPalette::Link, Qt::red);
    QApplication::setPalette(app);
    QCOMPARE(copy.foreground(ZuColorScheme::LinkText).color(), QColor(Qt::blue));
    // A scheme made now sees red, which shows that the application palette did change and that the
    // blue above was kept by the copy.
    QCOMPARE(ZuColorScheme(QPalette::Active).foreground(ZuColorScheme::LinkText).color(),
             QColor(Qt::red));
}

void TestZuColorScheme::stateColoursReadOnBackground_data()
{
    QTest::addColumn<QColor>("base");
    QTest::newRow("light") << QColor(Qt::white);
    QTest::newRow("dark") << QColor(30, 30, 30);
}

void TestZuColorScheme::stateColoursReadOnBackground()
{
    QFETCH(QColor, base);
    QPalette p;
    p.setColor(QPalette::Base, base);
    const ZuColorScheme scheme(QPalette::Active, ZuColorScheme::View, p);
    for (auto role :
         {ZuColorScheme::NegativeText, ZuColorScheme::NeutralText, ZuColorScheme::PositiveText}) {
        const QColor c = scheme.foreground(role).color();
        // Lightness runs from 0 to 1. On white (1.0) a state colour must stay below 0.7; on the
        // dark base, 30/255 or about 0.12, it must lie above about 0.42.
        QVERIFY2(qAbs(c.lightnessF() - base.lightnessF()) > 0.3,
                 qPrintable(QStringLiteral("role %1 unreadable").arg(int(role))));
    }
    // One colour for all three roles could pass the contrast check, so negative and positive are
    // also compared with each other.
    QVERIFY(scheme.foreground(ZuColorScheme::NegativeText).color()
            != scheme.foreground(ZuColorScheme::PositiveText).color());
}

void TestZuColorScheme::searchHighlightStandsOutUnderReadableText_data()
{
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("text");
    QTest::newRow("light") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("dark") << QColor(30, 30, 30) << QColor(230, 230, 230);
}

void TestZuColorScheme::searchHighlightStandsOutUnderReadableText()
{
    QFETCH(QColor, base);
    QFETCH(QColor, text);
    QPalette p;
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::Text, text);
    const ZuColorScheme scheme(QPalette::Active, ZuColorScheme::View, p);
    const QColor marked = scheme.background(ZuColorScheme::SearchHighlight).color();
    QCOMPARE(scheme.background(ZuColorScheme::NormalBackground).color(), base);
    // Seen against the page, and the text still read on it.
    const auto distance = [](const QColor &a, const QColor &b) {
        // Sums the differences of the three channels, from 0 for equal colours to 3 for black
        // against white. Yellow on white gives 0 + 0 + 1 = 1.
        return qAbs(a.redF() - b.redF()) + qAbs(a.greenF() - b.greenF())
            + qAbs(a.blueF() - b.blueF());
    };
    QVERIFY2(distance(marked, base) > 0.5, qPrintable(marked.name()));
    // With black text the highlight needs a lightness above 0.35; with the light text, 230/255 or
    // about 0.9, it must stay below about 0.55.
    QVERIFY2(qAbs(marked.lightnessF() - text.lightnessF()) > 0.35, qPrintable(marked.name()));
}

QTEST_MAIN(TestZuColorScheme)
#include "tst_zucolorscheme.moc"
