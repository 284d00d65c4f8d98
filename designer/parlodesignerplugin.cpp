// SPDX-License-Identifier: MIT
// The widgets for the form designer's widget box: one collection with an entry per widget.
#include <zuhistorycombobox.h>
#include <zupluralhandlingspinbox.h>
#include <zurichtextedit.h>
#include <zurichtextwidget.h>
#include <zutextedit.h>

#include <QDesignerCustomWidgetCollectionInterface>
#include <QDesignerCustomWidgetInterface>
#include <QIcon>
#include <QObject>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <vector>

namespace {

// The widget box shows icons at 16 and 22 pixels; drawn on a 32-pixel grid and scaled down.
constexpr int IconSize = 32;

// Picks the drawing that makeIcon() paints for an entry. A new value needs its own case in the
// switch there, or the icon stays fully transparent.
enum class Glyph { Text, RichText, RichTextWithTools, SpinBox, HistoryComboBox };

// Draws a white sheet with evenly spaced text lines, the last one stopping at the middle like the
// end of a paragraph. With a page of (5, 3, 22, 26) and 5 lines, the step is (26 - 6) / 5 = 4, so
// the lines lie at y = 9, 13, 17, 21 and 25, inside the bottom edge at 29. It leaves its pen and
// brush set on the painter.
void drawPage(QPainter &p, const QRectF &page, int lines)
{
    p.setPen(QPen(QColor(0x55, 0x5d, 0x66), 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(page, 2, 2);
    const qreal step = (page.height() - 6) / lines;
    for (int i = 0; i < lines; ++i) {
        const qreal y = page.top() + 4 + step * (i + 0.5);
        const qreal right = i == lines - 1 ? page.center().x() : page.right() - 4;
        p.drawLine(QPointF(page.left() + 4, y), QPointF(right, y));
    }
}

// Draws an input box with a short stroke for its content. The stroke ends 13 units from the left
// edge: in a field starting at x = 2 it runs from 6 to 15, clear of the arrows that makeIcon()
// puts around x = 24.
void drawField(QPainter &p, const QRectF &field)
{
    p.setPen(QPen(QColor(0x55, 0x5d, 0x66), 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(field, 2, 2);
    p.drawLine(QPointF(field.left() + 4, field.center().y()),
               QPointF(field.left() + 13, field.center().y()));
}

// Fills a triangle 8 units wide whose base lies dy above the tip. As y grows downwards, a positive
// dy points the arrow down and a negative one points it up. fillPath() takes its own colour, so
// the painter's pen and brush neither matter nor change.
void drawArrow(QPainter &p, QPointF tip, qreal dy)
{
    QPainterPath arrow;
    arrow.moveTo(tip);
    arrow.lineTo(tip + QPointF(-4, -dy));
    arrow.lineTo(tip + QPointF(4, -dy));
    arrow.closeSubpath();
    p.fillPath(arrow, QColor(0x30, 0x60, 0xb0));
}

QIcon makeIcon(Glyph glyph)
{
    QPixmap pixmap(IconSize, IconSize);
    // A new pixmap starts with undefined content, so it has to be cleared before anything is drawn
    // on it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent(0x30, 0x60, 0xb0);
    switch (glyph) {
    case Glyph::Text:
        drawPage(p, QRectF(5, 3, 22, 26), 5);
        break;
    case Glyph::RichText:
    case Glyph::RichTextWithTools: {
        const bool tools = glyph == Glyph::RichTextWithTools;
        // With tools the sheet starts at y = 10 instead of 3, which leaves room above it for the
        // row of buttons; both sheets end at y = 29.
        const QRectF page = tools ? QRectF(5, 10, 22, 19) : QRectF(5, 3, 22, 26);
        drawPage(p, page, tools ? 3 : 5);
        // A bold first line in the accent colour: formatted text.
        p.setPen(QPen(accent, 3));
        p.drawLine(QPointF(page.left() + 4, page.top() + 4),
                   QPointF(page.right() - 7, page.top() + 4));
        if (tools) {
            p.setPen(Qt::NoPen);
            p.setBrush(accent);
            // Squares at x = 5, 13 and 21, each 6 wide, end at 27 and so span exactly the width of
            // the sheet below.
            for (int i = 0; i < 3; ++i) {
                p.drawRoundedRect(QRectF(5 + i * 8, 2, 6, 6), 1, 1);
            }
        }
        break;
    }
    case Glyph::SpinBox:
        drawField(p, QRectF(2, 8, 28, 16));
        // The up arrow has its base at y = 15 and the down arrow has its base at y = 17, mirrored
        // about the field's centre at 16.
        drawArrow(p, QPointF(24, 11), -4);
        drawArrow(p, QPointF(24, 21), 4);
        break;
    case Glyph::HistoryComboBox:
        drawField(p, QRectF(2, 4, 28, 14));
        drawArrow(p, QPointF(24, 13), 4);
        // The history: earlier entries below the field.
        p.setPen(QPen(QColor(0x55, 0x5d, 0x66), 1.5));
        p.drawLine(QPointF(6, 23), QPointF(22, 23));
        p.drawLine(QPointF(6, 28), QPointF(17, 28));
        break;
    }
    // The painter has to let go of the pixmap before the icon takes it over.
    p.end();
    return QIcon(pixmap);
}

// What the designer needs to know about one widget. The entries are brace-initialised by position,
// so the order of the fields here must match the lists in the ParloDesignerWidgets constructor.
struct WidgetEntry
{
    QString className;
    QString includeFile;
    QString toolTip;
    QString whatsThis;
    Glyph glyph;
    // The properties a new instance in a form starts with, as the designer's XML.
    QString properties;
    // Makes a new widget with the given parent.
    std::function<QWidget *(QWidget *)> create;
};

// Answers the designer's questions about one widget from its own copy of a WidgetEntry, so one
// class serves all widgets and they differ in data only.
class WidgetInterface : public QDesignerCustomWidgetInterface
{
public:
    explicit WidgetInterface(WidgetEntry entry)
        : m_entry(std::move(entry))
    { }

    QString name() const override { return m_entry.className; }
    QString group() const override { return QStringLiteral("Parlo"); }
    QString toolTip() const override { return m_entry.toolTip; }
    QString whatsThis() const override { return m_entry.whatsThis; }
    QString includeFile() const override { return m_entry.includeFile; }
    // Painted anew on each call; nothing is cached.
    QIcon icon() const override { return makeIcon(m_entry.glyph); }
    bool isContainer() const override { return false; }
    QWidget *createWidget(QWidget *parent) override { return m_entry.create(parent); }
    bool isInitialized() const override { return m_initialized; }
    // Nothing is registered with the form editor, so only the flag is kept.
    void initialize(QDesignerFormEditorInterface *) override { m_initialized = true; }

    QString domXml() const override
    {
        // Drops the two-letter prefix and lowers the next letter: "ZuTextEdit" gives "textEdit".
        // The class name must be longer than two characters, as the first character of the rest is
        // read without a check.
        QString objectName = m_entry.className.mid(2);
        objectName[0] = objectName.at(0).toLower();
        // The class attribute has to equal name(). Passing all three strings to one arg() call
        // fills the markers in a single pass, so a percent sign within the properties is not taken
        // for a marker.
        return QStringLiteral(
                   "<ui language=\"c++\"><widget class=\"%1\" name=\"%2\">%3</widget></ui>")
            .arg(m_entry.className, objectName, m_entry.properties);
    }

private:
    WidgetEntry m_entry;
    bool m_initialized = false;
};

// Gives one property element for WidgetEntry::properties; results can be joined with +. The name
// goes into the XML unescaped.
QString boolProperty(const char *name, bool value)
{
    return QStringLiteral("<property name=\"%1\"><bool>%2</bool></property>")
        .arg(QLatin1String(name), value ? QStringLiteral("true") : QStringLiteral("false"));
}

QString numberProperty(const char *name, int value)
{
    return QStringLiteral("<property name=\"%1\"><number>%2</number></property>")
        .arg(QLatin1String(name))
        .arg(value);
}

} // namespace

// The object the designer loads from the plugin. It builds one WidgetInterface per entry on
// construction and keeps them until it is destroyed. As Q_OBJECT stands in a source file, the moc
// output has to be included at the end.
class ParloDesignerWidgets : public QObject, public QDesignerCustomWidgetCollectionInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)

public:
    explicit ParloDesignerWidgets(QObject *parent = nullptr);
    ~ParloDesignerWidgets() override;

    QList<QDesignerCustomWidgetInterface *> customWidgets() const override { return m_widgets; }

private:
    // Owned here: the interfaces are no QObjects, so no parent would delete them.
    QList<QDesignerCustomWidgetInterface *> m_widgets;
};

ParloDesignerWidgets::ParloDesignerWidgets(QObject *parent)
    : QObject(parent)
{
    // Shared by the three text editors, so that each starts in a form with spell checking on.
    const QString spelling = boolProperty("checkSpellingEnabled", true);
    const std::vector<WidgetEntry> entries = {
        {QStringLiteral("ZuTextEdit"), QStringLiteral("zutextedit.h"),
         QStringLiteral("Plain-text editor with spell checking, find and replace"),
         QStringLiteral("A plain-text editor that marks misspelt words as you type, offers an "
                        "interactive spell check, find and replace and reading aloud."),
         Glyph::Text, spelling, [](QWidget *parent) { return new ZuTextEdit(parent); }},
        {QStringLiteral("ZuRichTextEdit"), QStringLiteral("zurichtextedit.h"),
         QStringLiteral("Rich-text editor with formatting slots and clean HTML"),
         QStringLiteral("The spell-checking editor with character and paragraph formatting, "
                        "headings, lists and links; it starts in plain mode."),
         Glyph::RichText, spelling, [](QWidget *parent) { return new ZuRichTextEdit(parent); }},
        {QStringLiteral("ZuRichTextWidget"), QStringLiteral("zurichtextwidget.h"),
         QStringLiteral("Rich-text editor that makes its formatting actions"),
         QStringLiteral("A rich-text editor that creates the formatting actions chosen by "
                        "richTextSupport for menus and tool bars and keeps them in step with "
                        "the cursor."),
         Glyph::RichTextWithTools,
         spelling
             + QStringLiteral("<property name=\"richTextSupport\"><set>"
                              "ZuRichTextWidget::FullTextFormattingSupport|"
                              "ZuRichTextWidget::FullListSupport|"
                              "ZuRichTextWidget::SupportAlignment|"
                              "ZuRichTextWidget::SupportHyperlinks</set></property>"),
         [](QWidget *parent) { return new ZuRichTextWidget(parent); }},
        {QStringLiteral("ZuPluralHandlingSpinBox"), QStringLiteral("zupluralhandlingspinbox.h"),
         QStringLiteral("Spin box whose unit follows the plural rules of the language"),
         QStringLiteral("A spin box whose suffix, set in code as a translatable singular and "
                        "plural, changes with the value (\"1 day\", \"2 days\")."),
         Glyph::SpinBox, numberProperty("minimum", 0) + numberProperty("maximum", 99),
         [](QWidget *parent) { return new ZuPluralHandlingSpinBox(parent); }},
        {QStringLiteral("ZuHistoryComboBox"), QStringLiteral("zuhistorycombobox.h"),
         QStringLiteral("Editable combo box that keeps a history of entries"),
         QStringLiteral("An editable combo box whose list holds the most recent entries first, "
                        "without repeats, as find fields do."),
         Glyph::HistoryComboBox, numberProperty("maxCount", 10),
         [](QWidget *parent) { return new ZuHistoryComboBox(parent); }},
    };
    // Each interface gets a copy of its entry, since the table ends with the constructor.
    for (const WidgetEntry &entry : entries) {
        m_widgets.append(new WidgetInterface(entry));
    }
}

ParloDesignerWidgets::~ParloDesignerWidgets()
{
    qDeleteAll(m_widgets);
}

#include "parlodesignerplugin.moc"
