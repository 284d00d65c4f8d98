// SPDX-License-Identifier: MIT
// The clean HTML export over a corpus of real documents, and its cost on a big one.
//
//   bench_cleanexport corpus [-v] FILE...   every file (.html or .html.gz) through
//       setTextOrHtml() and textOrHtml(): how many exports libxml2's HTML parser flags
//       (duplicated attributes, end tags without a start, anything else it reports), and how
//       many lose text when read back with setTextOrHtml(); -v names each file and fault
//   bench_cleanexport [megabytes...]       toCleanHtml() against toHtml() alone on a document
//       of that size made of the corpus-like pieces below (default: 5)
//
// The corpus is the HTML documentation of the installed packages:
//   find /usr/share/doc -name '*.html' -o -name '*.html.gz' | xargs bench_cleanexport corpus

#include "../benchcommon.h"

#include <zurichtextedit.h>

#include <QApplication>
#include <QFile>
#include <QMap>
#include <QStringDecoder>

#include <libxml/HTMLparser.h>
#include <libxml/xmlerror.h>

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace {

QByteArray readFile(const QString &path)
{
    if (!path.endsWith(QLatin1String(".gz"))) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QByteArray data;
    gzFile file = gzopen(QFile::encodeName(path).constData(), "rb");
    if (!file) {
        return data;
    }
    char buffer[1 << 16];
    for (int n; (n = gzread(file, buffer, sizeof buffer)) > 0;) {
        data.append(buffer, n);
    }
    gzclose(file);
    return data;
}

QString decode(const QByteArray &data)
{
    const auto encoding = QStringConverter::encodingForHtml(data);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder(data);
}

struct Faults
{
    int duplicatedAttributes = 0;
    int strayEndTags = 0;
    int other = 0;
    QStringList messages;
};

void collect(void *context, xmlErrorPtr error)
{
    auto *faults = static_cast<Faults *>(context);
    if (error->code == XML_ERR_ATTRIBUTE_REDEFINED) {
        ++faults->duplicatedAttributes;
    } else if (error->code == XML_ERR_TAG_NAME_MISMATCH) {
        ++faults->strayEndTags;
    } else {
        ++faults->other;
    }
    if (faults->messages.size() < 3) {
        faults->messages << QString::fromUtf8(error->message).trimmed();
    }
}

Faults libxmlFaults(const QString &html)
{
    Faults faults;
    const QByteArray utf8 = html.toUtf8();
    xmlSetStructuredErrorFunc(&faults, collect);
    htmlDocPtr doc = htmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NONET | XML_PARSE_HUGE);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (doc) {
        xmlFreeDoc(doc);
    } else {
        ++faults.other;
    }
    return faults;
}

int runCorpus(const QStringList &files, bool verbose)
{
    int read = 0;
    int flagged = 0;
    int duplicated = 0;
    int stray = 0;
    int other = 0;
    int lost = 0;
    for (const QString &path : files) {
        const QByteArray data = readFile(path);
        if (data.isEmpty()) {
            continue;
        }
        ++read;
        ZuRichTextEdit edit;
        edit.setTextOrHtml(decode(data));
        const QString clean = edit.textOrHtml();
        const Faults faults = libxmlFaults(clean);
        const bool bad = faults.duplicatedAttributes + faults.strayEndTags + faults.other > 0;
        flagged += bad ? 1 : 0;
        duplicated += faults.duplicatedAttributes > 0 ? 1 : 0;
        stray += faults.strayEndTags > 0 ? 1 : 0;
        other += faults.other > 0 ? 1 : 0;
        ZuRichTextEdit reopened;
        reopened.setTextOrHtml(clean);
        const QString before = edit.toPlainText();
        const QString after = reopened.toPlainText();
        const bool loses = after != before;
        lost += loses ? 1 : 0;
        QString where;
        if (loses) {
            qsizetype at = 0;
            while (at < before.size() && at < after.size() && before.at(at) == after.at(at)) {
                ++at;
            }
            where = QStringLiteral(" first difference at %1: \"%2\" read back as \"%3\"")
                        .arg(at)
                        .arg(before.mid(at, 30).replace(u'\n', u'|'))
                        .arg(after.mid(at, 30).replace(u'\n', u'|'));
        }
        if (verbose && (bad || loses)) {
            std::printf("%s:%s%s%s%s %s%s\n", qPrintable(path),
                        faults.duplicatedAttributes ? " duplicated-attribute" : "",
                        faults.strayEndTags ? " stray-end-tag" : "", faults.other ? " other" : "",
                        loses ? " loses-text" : "", qPrintable(faults.messages.join(u" | ")),
                        qPrintable(where));
        }
    }
    std::printf("%d files: libxml2 flags %d exports (%d duplicated attributes, %d stray end tags, "
                "%d other), %d round trips lose text\n",
                read, flagged, duplicated, stray, other, lost);
    return 0;
}

// About @p size characters in the shapes that documentation has: headed sections, paragraphs
// with links and code, nested lists, tables with empty cells, rules.
QString documentHtml(qsizetype size)
{
    static const QString section = QStringLiteral(
        "<h2>Section</h2><p>Some <b>text</b> with <a href=\"https://example.org/a?b=1&amp;c=2\">a "
        "link</a> and <code>code</code>, <i>italics</i> and <span style=\"color:#b00000\">colour"
        "</span>.</p><ul><li>item one<ul><li>inner a</li><li>inner b</li></ul></li><li>item two"
        "</li></ul><table border=\"1\"><tr><td>cell</td><td><p></p></td></tr></table><p></p>"
        "<hr/><ol><li>first</li><li>second<ol><li>deep</li></ol></li></ol>");
    QString html = QStringLiteral("<html><head><title>Big</title></head><body><h1>Title</h1>");
    while (html.size() < size) {
        html += section;
    }
    return html + QStringLiteral("</body></html>");
}

void runTiming(const QList<int> &megabytes)
{
    for (int mb : megabytes) {
        ZuRichTextEdit edit;
        edit.setTextOrHtml(documentHtml(qsizetype(mb) << 20));
        QString sink;
        const double library = timeIt(3, [&] { sink = edit.toCleanHtml(); });
        const double baseline = timeIt(3, [&] { sink = edit.toHtml(); });
        report(QStringLiteral("clean export %1 MB").arg(mb), library, baseline,
               QStringLiteral("%1 characters out").arg(sink.size()));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && args.first() == QLatin1String("corpus")) {
        args.removeFirst();
        const bool verbose = !args.isEmpty() && args.first() == QLatin1String("-v");
        if (verbose) {
            args.removeFirst();
        }
        return runCorpus(args, verbose);
    }
    QList<int> megabytes;
    for (const QString &arg : std::as_const(args)) {
        megabytes << arg.toInt();
    }
    runTiming(megabytes.isEmpty() ? QList<int> {5} : megabytes);
    return 0;
}
