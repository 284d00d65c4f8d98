// SPDX-License-Identifier: MIT
// Arbitrary text through setTextOrHtml() and the clean export: nothing crashes or hangs, the
// clean HTML reads back with all the text of QTextEdit's own HTML (NUL characters and lone
// surrogates as U+FFFD in both), and it holds no element that runs or embeds code.

#include "fuzzcommon.h"
#include "fuzzenv.h"

#include <zurichtextedit.h>

#include <QTextDocument>

#include <cstring>

namespace {

ZuRichTextEdit &fuzzEdit()
{
    fuzzApplication("fuzz_html");
    static auto *edit = new ZuRichTextEdit; // kept, like the application
    return *edit;
}

QString plainTextOf(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

QString withoutNonCharacters(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.unicode() == 0 || c.isSurrogate()) {
            text[i] = QChar::ReplacementCharacter;
        }
    }
    return text;
}

bool keepsLines(const QString &text, const QString &qtOwn)
{
    const QStringList lines = text.split(u'\n');
    qsizetype at = 0;
    for (const QString &line : qtOwn.split(u'\n')) {
        if (line.isEmpty()) {
            continue; // Qt's and the export's structure differ in where empty blocks fall
        }
        while (at < lines.size() && lines.at(at) != line) {
            ++at;
        }
        if (at == lines.size()) {
            return false;
        }
        ++at;
    }
    return true;
}

// Qt writes the title as it is, and its reader takes markup in it for the body's: the oracle
// reads Qt's HTML without it.
QString qtOwnHtml(const ZuRichTextEdit &edit)
{
    QString html = edit.toHtml();
    const qsizetype title = html.indexOf(u"<title>");
    if (title >= 0) {
        html.remove(title + 7, edit.documentTitle().size());
    }
    return html;
}

// Text is escaped, so any of these would be an element.
bool holdsCode(const QString &html)
{
    for (const char *element : {"<script", "<iframe", "<object", "<embed", "<svg", "<base"}) {
        if (html.contains(QLatin1String(element), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ZuRichTextEdit &edit = fuzzEdit();
    // Raw bytes as UTF-8 (markup, entities, anything), or as UTF-16 with lone surrogates.
    const bool wide = size > 0 && data[0] == 0xff;
    const QString text = wide
        ? QString(reinterpret_cast<const QChar *>(data + 1), (size - 1) / 2)
        : QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    edit.setTextOrHtml(text);
    const QString clean = edit.toCleanHtml();
    FUZZ_CHECK(clean == edit.toCleanHtml());
    // Qt's reader stops at a NUL, which the export writes as U+FFFD, so the oracle reads Qt's
    // own HTML with the same replacement. The export keeps text Qt's writer loses (a block with a
    // rule under it), so Qt's lines with text must come back in order, maybe with more between.
    FUZZ_CHECK(keepsLines(plainTextOf(clean), plainTextOf(withoutNonCharacters(qtOwnHtml(edit)))));
    FUZZ_CHECK(clean == withoutNonCharacters(clean));
    FUZZ_CHECK(!holdsCode(clean));
    FUZZ_CHECK(edit.textOrHtml()
               == (edit.textMode() == ZuRichTextEdit::Rich ? clean : edit.toPlainText()));
    return 0;
}
