// SPDX-License-Identifier: MIT
// The form designer plugin as the designer and QUiLoader see it, loaded from the build tree.
#include "formcheck.h"

#include <QBuffer>
#include <QDesignerCustomWidgetCollectionInterface>
#include <QDesignerCustomWidgetInterface>
#include <QDir>
#include <QFile>
#include <QPluginLoader>
#include <QUiLoader>

// Loads the one plugin library in the build directory, checks what its custom widget entries tell
// the designer, and then has QUiLoader make the same widgets by class name and from a form file.
// initTestCase() runs first and fills m_widgets, which entries() searches through entry(). The
// loader tests do not read that list: they point a new QUiLoader at the same directory, so the
// plugin is found and loaded the way an application would do it.
class TestDesignerPlugin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void entries_data();
    void entries();
    void loaderCreatesByClassName_data();
    void loaderCreatesByClassName();
    void loaderBuildsTheForm();

private:
    QDesignerCustomWidgetInterface *entry(const QString &className) const;
    // Filled once and deleted nowhere in this class. The pointers outlive the local QPluginLoader
    // of initTestCase(), because its destructor does not unload the library.
    QList<QDesignerCustomWidgetInterface *> m_widgets;
};

void TestDesignerPlugin::initTestCase()
{
    const QDir dir(QStringLiteral(PARLO_DESIGNER_PLUGIN_DIR));
    const QStringList files = dir.entryList(QDir::Files);
    // The directory must hold exactly one file: with none, first() below would have nothing to
    // return, and with several it would take whichever sorts first.
    QCOMPARE(files.size(), 1);
    QPluginLoader plugin(dir.filePath(files.first()));
    QVERIFY2(plugin.load(), qPrintable(plugin.errorString()));
    // The cast gives null when the plugin's root object does not implement the collection
    // interface. A failure in initTestCase() makes Qt Test skip the test functions, so none of
    // them runs on an empty list.
    auto *collection = qobject_cast<QDesignerCustomWidgetCollectionInterface *>(plugin.instance());
    QVERIFY(collection);
    m_widgets = collection->customWidgets();
}

QDesignerCustomWidgetInterface *TestDesignerPlugin::entry(const QString &className) const
{
    for (QDesignerCustomWidgetInterface *widget : m_widgets) {
        if (widget->name() == className) {
            return widget;
        }
    }
    // Null for an unknown name, which entries() reports with its own check.
    return nullptr;
}

void TestDesignerPlugin::entries_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("includeFile");
    QTest::addColumn<QString>("baseClass");
    QTest::addColumn<QString>("property");
    // base is the direct base class, compared with superClass() later: ZuRichTextEdit must derive
    // from ZuTextEdit, and naming QTextEdit there would fail.
    for (const auto &[name, include, base, property] :
         {std::tuple {"ZuTextEdit", "zutextedit.h", "QTextEdit", "checkSpellingEnabled"},
          std::tuple {"ZuRichTextEdit", "zurichtextedit.h", "ZuTextEdit", "checkSpellingEnabled"},
          std::tuple {"ZuRichTextWidget", "zurichtextwidget.h", "ZuRichTextEdit",
                      "richTextSupport"},
          std::tuple {"ZuPluralHandlingSpinBox", "zupluralhandlingspinbox.h", "QSpinBox",
                      "maximum"},
          std::tuple {"ZuHistoryComboBox", "zuhistorycombobox.h", "QComboBox", "maxCount"}}) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(include)
                            << QString::fromLatin1(base) << QString::fromLatin1(property);
    }
}

void TestDesignerPlugin::entries()
{
    QFETCH(QString, className);
    QFETCH(QString, includeFile);
    QFETCH(QString, baseClass);
    QFETCH(QString, property);
    // Five is the number of rows in entries_data(). Since a row looks up just its own class, a
    // sixth widget without a row would go unnoticed but for this check.
    QCOMPARE(m_widgets.size(), 5);
    QDesignerCustomWidgetInterface *widget = entry(className);
    QVERIFY(widget);
    QCOMPARE(widget->group(), QStringLiteral("Parlo"));
    QCOMPARE(widget->includeFile(), includeFile);
    QVERIFY(!widget->toolTip().isEmpty());
    QVERIFY(!widget->whatsThis().isEmpty());
    QVERIFY(!widget->icon().isNull());
    QVERIFY(!widget->isContainer());

    // The XML a new instance starts from names the class and a property it really has.
    const QString xml = widget->domXml();
    QVERIFY2(xml.contains(QStringLiteral("class=\"%1\"").arg(className)), qPrintable(xml));
    QVERIFY2(xml.contains(QStringLiteral("<property name=\"%1\">").arg(property)), qPrintable(xml));
    QWidget parent;
    QWidget *created = widget->createWidget(&parent);
    QVERIFY(created);
    // The parent on the stack deletes the created widget, so the test must not delete it as well.
    QCOMPARE(created->parentWidget(), &parent);
    // Asks the object itself for its class: an entry that made a QTextEdit for ZuTextEdit would
    // fail here.
    QCOMPARE(created->metaObject()->className(), className.toLatin1());
    QCOMPARE(created->metaObject()->superClass()->className(), baseClass.toLatin1());
    // Inherited properties count too, such as maximum, which comes from QSpinBox; -1 means there
    // is no such property.
    QVERIFY(created->metaObject()->indexOfProperty(property.toLatin1().constData()) >= 0);

    // The designer reads that XML as a form; so does QUiLoader.
    QUiLoader loader;
    // Drops the default paths first, so that a plugin installed on the machine cannot answer for
    // the one just built.
    loader.clearPluginPaths();
    loader.addPluginPath(QStringLiteral(PARLO_DESIGNER_PLUGIN_DIR));
    QBuffer buffer;
    buffer.setData(xml.toUtf8());
    // The loaded widget has no parent, so the unique_ptr has to delete it; on failure it is null
    // and errorString() gives the reason.
    std::unique_ptr<QWidget> fromXml(loader.load(&buffer));
    QVERIFY2(fromXml, qPrintable(loader.errorString()));
    QCOMPARE(fromXml->metaObject()->className(), className.toLatin1());
}

void TestDesignerPlugin::loaderCreatesByClassName_data()
{
    QTest::addColumn<QString>("className");
    for (const char *name : {"ZuTextEdit", "ZuRichTextEdit", "ZuRichTextWidget",
                             "ZuPluralHandlingSpinBox", "ZuHistoryComboBox"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

void TestDesignerPlugin::loaderCreatesByClassName()
{
    QFETCH(QString, className);
    QUiLoader loader;
    loader.clearPluginPaths();
    loader.addPluginPath(QStringLiteral(PARLO_DESIGNER_PLUGIN_DIR));
    QVERIFY(loader.availableWidgets().contains(className));
    QWidget parent;
    // The loader sets the object name from the third argument, and parent owns the result.
    QWidget *widget = loader.createWidget(className, &parent, QStringLiteral("made"));
    QVERIFY(widget);
    QCOMPARE(widget->metaObject()->className(), className.toLatin1());
    QCOMPARE(widget->objectName(), QStringLiteral("made"));
}

void TestDesignerPlugin::loaderBuildsTheForm()
{
    QUiLoader loader;
    loader.clearPluginPaths();
    loader.addPluginPath(QStringLiteral(PARLO_DESIGNER_PLUGIN_DIR));
    QFile file(QStringLiteral(PARLO_TEST_SOURCE_DIR "/parloform.ui"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    std::unique_ptr<QWidget> form(loader.load(&file));
    QVERIFY2(form, qPrintable(loader.errorString()));
    // The same check that the form compiled by uic has to pass, so both ways of building it must
    // give the same widgets.
    checkParloForm(form.get());
}

QTEST_MAIN(TestDesignerPlugin)
#include "tst_designerplugin.moc"
